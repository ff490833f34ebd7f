/*
 * Adds no behaviour of its own: the base editor gets the month kind and its captions.
 */
#include "followup/DialogMonthReport1.h"

CDialogMonthReport1::CDialogMonthReport1(QWidget* parent)
    : CWorkReportEditor(kMonthReport,
                        Texts{u"月报", u"月报时间：", u"本月总结：", u"下月计划：", u"联系客户数：",
                              u"本月计划", u"本月统计", u"保存回复", u"删除回复", false, true},
                        parent)
{
}
