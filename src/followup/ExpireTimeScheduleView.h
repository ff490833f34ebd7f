#pragma once

#include "followup/ScheduleListView.h"

// "逾期未完成日程/回访": the open schedules dated before today of every member the user may see,
// grouped by executor. A double click changes an entry, its link records the outcome; a finished
// entry leaves the list at the next load.
class CExpireTimeScheduleView final : public CScheduleListView
{
    Q_OBJECT

public:
    explicit CExpireTimeScheduleView(QWidget* parent = nullptr);

    const std::vector<TimeScheduleInfo>& Schedules() const { return m_schedules; }
    void OnListDblClk(ReportRecord* record);

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    void AfterScheduleResult(bool customerLinked) final override;

private:
    std::vector<TimeScheduleInfo> m_schedules;
};
