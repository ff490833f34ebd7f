/*
 * Shows the schedule of one day and keeps that day as text in m_dateText. The day buttons and the
 * executor filter lead to Reload; LoadRows then queries into m_entries, and FillList turns the
 * entries into list records. A single add or change works on the records in the list and needs
 * only RefreshList, which redraws without a query, so m_entries stays as last loaded. Double
 * clicks go straight to the edit of the selected row, while right clicks build a menu whose
 * command ends in RunMenuCommand.
 */
#include "followup/DayReportView.h"

#include "data/CurrentUser.h"
#include "followup/ContactRecords.h"
#include "followup/Schedules.h"
#include "lists/MessageRecordContact.h"
#include "lists/MyReport.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

CDayReportView::CDayReportView(QWidget* parent) : CScheduleListView(parent)
{
    // Set before the strip is built, because the label's factory below measures this text.
    m_dateText = TodayText();
    FilterDecl executor = MembersFilter(kExecutorFilter, {}, {});
    executor.label = QStringLiteral("执行人");
    executor.memberStart = MemberStart::SelfOrFirst;
    executor.picked = [this] { OnExecutorChange(); };
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CDayReportView");
    decl.strip = {StripButton({QStringLiteral("上一天"), ListCommand::None, [this] { OnPrevDay(); }}),
                  FilterItem(CustomFilter(0,
                                          [this](QWidget* host) {
                                              m_dateLabel = new QLabel(host);
                                              m_dateLabel->setAlignment(Qt::AlignCenter);
                                              // Every date has the same ten-character form, so the
                                              // width of the first one plus 24 pixels also fits
                                              // the later ones and the label hardly changes size
                                              // from day to day.
                                              m_dateLabel->setMinimumWidth(
                                                  m_dateLabel->fontMetrics().horizontalAdvance(m_dateText) +
                                                  24);
                                              return m_dateLabel;
                                          })),
                  StripButton({QStringLiteral("下一天"), ListCommand::None, [this] { OnNextDay(); }}),
                  FilterItem(std::move(executor))};
    BuildScheduleList(std::move(decl), QStringLiteral("reportdayview.ini"), false);
    connect(List(), &ReportControl::itemDoubleClicked, this, [this](ReportRecord* record, int item) {
        if (item >= 0)
            OnRowDblClick(record);
    });
    // Passed on even when the record is null: OnRowRClick still serves a click on a group row.
    connect(List(), &ReportControl::itemRightClicked, this,
            [this](ReportRecord* record, int, const QPoint& globalPos) { OnRowRClick(record, globalPos); });
}

void CDayReportView::OnOpening()
{
    CScheduleListView::OnOpening();
    // Needs at least one declared column. The base's opening runs first, so these list settings
    // are applied on top of it.
    List()->SetSortColumn(Columns()[0].column, true);
    List()->SetWordWrap(true);
    List()->SetGridColor(QColor(153, 153, 153));
    List()->SetHighlightColors(QColor(144, 196, 255), QColor());
    m_dateLabel->setText(m_dateText);
}

// Without a login this counts as a successful load and leaves m_entries untouched. The day is
// passed as both ends of the period, so exactly one day is queried. A failed query is reported
// here and returns false.
bool CDayReportView::LoadRows()
{
    if (!g_currentUser.loggedIn)
        return true;
    const QDate day = ParseStoredDate(m_dateText);
    if (!LoadExecutorSchedules(Filter(kExecutorFilter)->CurrentText(), day, day, &m_entries)) {
        ShowMessage(ScheduleQueryFailedText());
        return false;
    }
    return true;
}

void CDayReportView::FillList()
{
    // Cleared before the date is checked, so an unreadable date leaves an empty list and not the
    // rows of the previous day.
    List()->ResetContent();
    const QDate day = ParseStoredDate(m_dateText);
    if (!day.isValid()) {
        ShowMessage(QStringLiteral("时间格式不正确"));
        return;
    }
    // A copy, so that the blank row added below never shows up in Entries().
    std::vector<TimeScheduleInfo> rows = m_entries;
    if (rows.empty()) {
        TimeScheduleInfo blank;
        // The blank row carries the day, because the add command in RunMenuCommand takes its date
        // from the record's scheduletime.
        blank.scheduletime = m_dateText;
        rows.push_back(blank);
    }
    for (const TimeScheduleInfo& s : rows)
        AddScheduleRecord(s);
    RepopulateList();
    // The first column the user sees says how to add.
    for (ReportColumn* column : List()->GetColumns()->GetDisplayOrder()) {
        if (!column->IsVisible())
            continue;
        // The caption is rebuilt from the declared one and not from the column's current caption;
        // otherwise each fill would append the hint once more.
        for (const ReportColumnInfo& c : Columns())
            if (c.column == column)
                column->SetCaption(c.caption + RightClickAddHint());
        break;
    }
    m_dateLabel->setText(m_dateText);
}

void CDayReportView::RefreshList()
{
    RepopulateList();
    m_dateLabel->setText(m_dateText);
}

void CDayReportView::RowsChanged()
{
    RefreshList();
}

// m_dateText must change before Reload, since LoadRows reads the day from it. Month ends are
// handled by addDays: 2024-03-01 moved by -1 becomes 2024-02-29. An unreadable date counts from
// today, so the previous-day button then gives yesterday.
void CDayReportView::ShiftDay(int days)
{
    QDate day = ParseStoredDate(m_dateText);
    if (!day.isValid())
        day = Today();
    m_dateText = day.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    m_dateLabel->setText(m_dateText);
    Reload();
}

void CDayReportView::OnPrevDay()
{
    ShiftDay(-1);
}

void CDayReportView::OnNextDay()
{
    ShiftDay(1);
}

void CDayReportView::OnExecutorChange()
{
    Reload();
}

void CDayReportView::OnRowDblClick(ReportRecord*)
{
    if (EditSelectedRow())
        RefreshList();
}

// With a record, groupDay stays invalid, and RunMenuCommand then works on the selection. Without
// one, only a group row whose caption starts with a date gets a menu: from "2024-05-06 ..." the
// first ten characters give the day.
void CDayReportView::OnRowRClick(ReportRecord* record, const QPoint& globalPos)
{
    const QPoint point = List()->viewport()->mapFromGlobal(globalPos);
    const ReportHitInfo hit = List()->HitTest(point);
    QDate groupDay;
    if (!record) {
        if (!hit.groupRow)
            return;
        groupDay = ParseStoredDate(List()->indexAt(point).data().toString().left(10));
        if (!groupDay.isValid())
            return;
    }
    QMenu menu(this);
    auto add = [&menu](int command, const char16_t* text) {
        menu.addAction(QString::fromUtf16(text))->setData(command);
    };
    add(ID_ADD_SCHEDULE, u"添加日程");
    if (record) {
        add(ID_MODIFY_SCHEDULE, u"修改日程");
        add(ID_DELETE_SCHEDULE, u"删除日程");
    }
    add(ID_EXPORT_SCHEDULES, u"导出到Excel");
    const QAction* chosen = ExecMenu(&menu, globalPos);
    if (chosen)
        RunMenuCommand(chosen->data().toInt(), groupDay);
}

// The order of the branches matters: export needs no selection, and an add on a group's day must
// return even when cancelled, or it would go on to the selected record. What is left uses the
// first selected record only.
void CDayReportView::RunMenuCommand(int command, const QDate& groupDay)
{
    if (command == ID_EXPORT_SCHEDULES) {
        ExportDay();
        return;
    }
    if (command == ID_ADD_SCHEDULE && groupDay.isValid()) {
        if (const std::optional<TimeScheduleInfo> added = AddScheduleOn(groupDay)) {
            AddScheduleRecord(*added);
            RefreshList();
        }
        return;
    }
    if (command == ID_DELETE_SCHEDULE) {
        RunCommand(ListCommand::Delete);
        return;
    }
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    if (selected.empty())
        return;
    ReportRecord* record = selected.front();
    const TimeScheduleInfo s = RecordSchedule(record);
    if (command == ID_ADD_SCHEDULE) {
        // The new entry falls on the selected row's day: "2024-05-06 09:30:00" is cut to
        // "2024-05-06".
        if (const std::optional<TimeScheduleInfo> added =
                AddScheduleOn(ParseStoredDate(s.scheduletime.left(10)))) {
            AddScheduleRecord(*added);
            RefreshList();
        }
    } else if (command == ID_MODIFY_SCHEDULE) {
        // A blank row has nothing stored to change: the command adds an entry there.
        if (s.timescheduleid > 0) {
            if (ModifyScheduleRecord(record))
                RefreshList();
        } else {
            if (AddOnBlankRow(record))
                RefreshList();
        }
    }
}

void CDayReportView::ExportDay()
{
    ExportSchedules(QStringLiteral("本日日程"));
}

// An entry linked to a customer is read again from the database; for others the records already in
// the list are redrawn.
void CDayReportView::AfterScheduleResult(bool customerLinked)
{
    if (customerLinked) {
        Reload();
    } else {
        RefreshList();
    }
}
