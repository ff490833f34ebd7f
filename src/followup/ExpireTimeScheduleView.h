#pragma once

#include "followup/ScheduleListView.h"

// "逾期未完成日程/回访": the open schedules dated before today of every member the user may see,
// grouped by executor. A double click changes an entry, its link records the outcome; a finished
// entry leaves the list at the next load.
class CExpireTimeScheduleView : public CScheduleListView
{
    Q_OBJECT

public:
    explicit CExpireTimeScheduleView(QWidget* parent = nullptr);

    std::vector<TimeScheduleInfo> schedules;

    void OnInitialUpdate();
    bool LoadSchedules();
    void FillList();
    void OnListDblClk(ReportRecord* record);

protected:
    void AfterScheduleResult(bool customerLinked) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutControls();
};
