#pragma once

#include "followup/ScheduleListView.h"

#include <QPoint>

class QLabel;

// "本日日程/回访": one executor's schedule entries of one day. The user moves day by day, picks the
// executor, adds, changes, deletes and finishes entries, and exports the day. A day without
// entries shows one blank row: double-clicking it adds an entry there.
class CDayReportView final : public CScheduleListView
{
    Q_OBJECT

public:
    explicit CDayReportView(QWidget* parent = nullptr);

    // The filter of the executor choice.
    static constexpr int kExecutorFilter = 1;

    const std::vector<TimeScheduleInfo>& Entries() const { return m_entries; }
    // The day shown, "%Y-%m-%d".
    const QString& DateText() const { return m_dateText; }
    QLabel* DateLabel() const { return m_dateLabel; }

    void RefreshList();
    void OnPrevDay();
    void OnNextDay();
    void OnExecutorChange();
    // The double click on a row: change its entry, or add one on a blank row.
    void OnRowDblClick(ReportRecord* record);
    // The right click: the popup menu at the point, then the chosen command.
    void OnRowRClick(ReportRecord* record, const QPoint& globalPos);
    // The popup commands: on the selected rows, or, for a group row, on the group's day.
    void RunMenuCommand(int command, const QDate& groupDay = {});
    void ExportDay();

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    void RowsChanged() final override;
    void AfterScheduleResult(bool customerLinked) final override;

private:
    void ShiftDay(int days);

    std::vector<TimeScheduleInfo> m_entries; // as loaded
    QString m_dateText;
    QLabel* m_dateLabel = nullptr;
};
