/*
 * Gives the shared period report view its week texts and layout file, turns a day into its
 * Monday-to-Sunday period, and captions it with first and last day joined by "~".
 */
#include "followup/WeekReportView.h"

CWeekReportView::CWeekReportView(QWidget* parent)
    : CPeriodReportView(
          QStringLiteral("reportweekview.ini"),
          {u"CWeekReportView", u"周报告", u"上一周", u"下一周", u"本周计划：", u"本周总结：", u"本周日程"},
          parent)
{
}

SchedulePeriod CWeekReportView::PeriodOf(const QDate& day) const
{
    return WeekPeriod(day);
}

QString CWeekReportView::PeriodCaption(const SchedulePeriod& period) const
{
    return period.first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("~") +
           period.last.toString(QStringLiteral("yyyy-MM-dd"));
}
