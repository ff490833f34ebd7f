#pragma once

#include "followup/PeriodReportView.h"

// "本月日程/回访": one member's calendar month with the month's plan and summary (planandsummary
// rows of timetype 2 dated on the month's first day, so that they never mix with the week rows of
// a week that starts on that day).
class CMonthReportView final : public CPeriodReportView
{
    Q_OBJECT

public:
    explicit CMonthReportView(QWidget* parent = nullptr);

    static constexpr int monthTimeType = 2;

    void OnPrevMonth() { OnPrevPeriod(); }
    void OnNextMonth() { OnNextPeriod(); }

protected:
    SchedulePeriod PeriodOf(const QDate& day) const final override;
    QString PeriodCaption(const SchedulePeriod& period) const final override;
    int PlanTimeType() const final override { return monthTimeType; }
};
