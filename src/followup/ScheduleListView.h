#pragma once

#include "common/listpage/ListPage.h"
#include "data/FollowupRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class CMessageRecordTimeSchedule;
class CMyReport;
class ReportRecord;

// The schedule list's seven columns on the list: "日期" (hidden unless dateShown), "日程内容",
// "执行人", "完成状态", "执行结果", "点评", "日程添加人", the saved layout applied, the status read
// blue when finished and red when open. Returns the columns as applied.
std::vector<ReportColumnInfo> SetupScheduleColumns(CMyReport* list, bool dateShown);

// What the day, week, month and overdue schedule views share: a list page of schedules with its
// seven columns, the markup of each row with its link "添加执行结果", the status colours, and the
// commands on one entry (add, change, finish, delete). Each view saves through the same writes,
// which keep an entry's source (type, typeid), and says how it refreshes after a change.
class CScheduleListView : public CListPage
{
    Q_OBJECT

public:
    // Popup menu commands of the schedule lists.
    enum Command
    {
        ID_ADD_SCHEDULE = 32958,
        ID_MODIFY_SCHEDULE = 32959,
        ID_DELETE_SCHEDULE = 32960,
        ID_EXPORT_SCHEDULES = 32895,
    };

    // The schedule a row of the list shows: the columns its cells show (no title), as they were
    // when the row was filled.
    TimeScheduleInfo RecordSchedule(const ReportRecord* record) const;
    // The schedule of a row as stored now, every column: what a command on the row starts from.
    TimeScheduleInfo StoredSchedule(const ReportRecord* record) const;
    // The record of the list's row at a position of its viewport; null over a group row or
    // empty space.
    ReportRecord* RecordAt(const QPoint& viewportPoint) const;

    // The result entry behind a row's link "添加执行结果": the result dialog for an entry linked to
    // no customer, otherwise the customer editor, whose contact summary finishes the entry.
    void OnScheduleLinkClick(ReportRecord* record);

protected:
    explicit CScheduleListView(QWidget* parent);

    // Completes the view's declaration with what every schedule list has (the layout file, the
    // columns, the delete of the selected entries) and builds the page.
    void BuildScheduleList(ListPageDecl decl, const QString& iniName, bool dateShown);
    // The markup, its link and the status colours; a view that overrides it calls it first.
    void OnOpening() override;

    // A row for the schedule at the end of the list's records (shown after the next populate),
    // its content cell showing the markup.
    CMessageRecordTimeSchedule* AddScheduleRecord(const TimeScheduleInfo& schedule);
    // Rewrites a row from the schedule, markup included.
    void RewriteScheduleRecord(ReportRecord* record, const TimeScheduleInfo& schedule);

    // The entry editor on a new entry of the day, which stores the entry inside its OK; the
    // stored entry (with its id), or nothing after Cancel.
    std::optional<TimeScheduleInfo> AddScheduleOn(const QDate& day);
    // The entry editor on the row's stored entry, which stores the change inside its OK; true
    // when it did and the row was rewritten.
    bool ModifyScheduleRecord(ReportRecord* record);
    // Adds an entry on the day of a blank row: the row shows the stored entry and a new blank row
    // of the same day follows it. True when an entry was added.
    bool AddOnBlankRow(ReportRecord* record);
    // The list's double-click: modifies the selected entry, or adds one on a selected blank row
    // ("请选择" with nothing selected). True when the list changed.
    bool EditSelectedRow();
    // Exports the records in their order; rows without content are left out. "没有数据" when no
    // row has content.
    void ExportSchedules(const QString& sheetName);

    // Called after the link stored a result. customerLinked: the entry was finished through the
    // customer editor (the views reload); otherwise only the row changed.
    virtual void AfterScheduleResult(bool customerLinked) = 0;
    // Lays the rows out again (populate) and redraws.
    void RepopulateList();
    void RowsChanged() override;

private:
    bool m_dateShown = false;
};
