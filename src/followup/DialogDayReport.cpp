/*
 * Only picks the report kind and the captions; the editing itself is the work of
 * CWorkReportEditor.
 */
#include "followup/DialogDayReport.h"

CDialogDayReport::CDialogDayReport(QWidget* parent)
    : CWorkReportEditor(kDayReport,
                        Texts{u"日报", u"日报时间：", u"今日总结：", u"明日计划：", u"联系客户：",
                              u"本日计划", u"本日统计", u"新增回复/补充", u"删除回复/补充", false, false},
                        parent)
{
}
