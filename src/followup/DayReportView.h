#pragma once

#include "followup/ScheduleListView.h"

#include <QPoint>

class QComboBox;
class QLabel;
class QPushButton;

// "本日日程/回访": one executor's schedule entries of one day. The user moves day by day, picks the
// executor, adds, changes, deletes and finishes entries, and exports the day. A day without
// entries shows one blank row: double-clicking it adds an entry there.
class CDayReportView : public CScheduleListView
{
    Q_OBJECT

public:
    explicit CDayReportView(QWidget* parent = nullptr);

    std::vector<TimeScheduleInfo> entries; // as loaded
    QString dateText;                      // the day shown, "%Y-%m-%d"
    QString executorName;

    QPushButton* prevButton = nullptr;
    QLabel* dateLabel = nullptr;
    QPushButton* nextButton = nullptr;
    QComboBox* executorCombo = nullptr;

    void OnInitialUpdate();
    bool LoadDay();
    void FillList();
    void RefreshList();
    void OnPrevDay();
    void OnNextDay();
    void OnExecutorChange();
    // The double click on a row: change its entry, or add one on a blank row.
    void OnRowDblClick(ReportRecord* record);
    // The right click: the popup menu at the point, then the chosen command.
    void OnRowRClick(ReportRecord* record, const QPoint& globalPos);
    // The popup commands: on the selected rows, or, for a group row, on the group's day.
    void RunCommand(int command, const QDate& groupDay = {});
    void ExportDay();

protected:
    void AfterScheduleResult(bool customerLinked) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void TakeControls();
    void ShowControls();
    void LayoutControls();
    void ShiftDay(int days);
};
