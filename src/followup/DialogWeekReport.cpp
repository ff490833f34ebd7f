/*
 * Fixes the week variant of the shared report editor by handing it its kind and texts.
 */
#include "followup/DialogWeekReport.h"

CDialogWeekReport::CDialogWeekReport(QWidget* parent)
    : CWorkReportEditor(kWeekReport,
                        Texts{u"周报", u"周报时间：", u"今周总结：", u"下周计划：", u"联系客户：",
                              u"本周计划", u"本周统计", u"新增回复", u"删除回复", true, true},
                        parent)
{
}
