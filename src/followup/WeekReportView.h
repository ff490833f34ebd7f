#pragma once

#include "followup/PeriodReportView.h"

// "本周日程/回访": one member's week, Monday to Sunday, with the week's plan and summary
// (planandsummary rows of timetype 1 dated on the Monday).
class CWeekReportView final : public CPeriodReportView
{
    Q_OBJECT

public:
    explicit CWeekReportView(QWidget* parent = nullptr);

    static constexpr int weekTimeType = 1;

    void OnPrevWeek() { OnPrevPeriod(); }
    void OnNextWeek() { OnNextPeriod(); }

protected:
    SchedulePeriod PeriodOf(const QDate& day) const final override;
    QString PeriodCaption(const SchedulePeriod& period) const final override;
    int PlanTimeType() const final override { return weekTimeType; }
};
