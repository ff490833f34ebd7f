/*
 * Supplies the calendar-month rules and texts to the shared period view, which does the loading
 * and editing.
 */
#include "followup/MonthReportView.h"

CMonthReportView::CMonthReportView(QWidget* parent)
    : CPeriodReportView(
          QStringLiteral("reportmonthview.ini"),
          {u"CMonthReportView", u"月报告", u"上一月", u"下一月", u"本月计划：", u"本月总结：", u"本月日程"},
          parent)
{
}

SchedulePeriod CMonthReportView::PeriodOf(const QDate& day) const
{
    return MonthPeriod(day);
}

QString CMonthReportView::PeriodCaption(const SchedulePeriod& period) const
{
    // February 2024 gives "第2月(2024-02-01~2024-02-29)": the month has no leading zero.
    return QStringLiteral("第%1月(%2~%3)")
        .arg(period.first.month())
        .arg(period.first.toString(QStringLiteral("yyyy-MM-dd")),
             period.last.toString(QStringLiteral("yyyy-MM-dd")));
}
