/*
 * Fills, edits, deletes and exports the rows of a schedule list. BuildScheduleList completes the
 * page declaration with columns and delete rules, and OnOpening turns on markup and connects the
 * row link. Commands read a row through RecordSchedule, which gives what the cells hold, and go
 * through StoredSchedule before an edit or a result is written. After a successful write
 * RewriteScheduleRecord puts the new values into the same row, or AfterScheduleResult lets the
 * derived view refresh. Editing tells a blank day row by its id, while delete and export go by its
 * content.
 */
#include "followup/ScheduleListView.h"
#include "lists/ListTexts.h"

#include "common/hooks/CustomerDialogs.h"
#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "followup/ContactRecords.h"
#include "followup/DialogMonthReport.h"
#include "followup/DilaogTimeScheduleResult.h"
#include "followup/Schedules.h"
#include "lists/ExcelExport.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordContact.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportRecords.h"

namespace {

// These indexes are positions in kDefs below: the content is entry 1 and the status entry 3,
// counted from 0. Reordering kDefs means changing them too.
constexpr int kContentItem = 1;
constexpr int kStatusItem = 3;

} // namespace

namespace {

std::vector<ReportColumnInfo> ScheduleColumnDefinitions()
{
    struct Def
    {
        const char16_t* caption;
        const char* field;
    };
    static constexpr Def kDefs[] = {
        {u"日期", "scheduletime"},     {u"日程内容", "content"},       {u"执行人", "procpersion"},
        {u"完成状态", "finishstatus"}, {u"执行结果", "contentresult"}, {u"点评", "comment"},
        {u"日程添加人", "addpersion"},
    };
    std::vector<ReportColumnInfo> defs;
    // The item index is the number of definitions pushed so far, so the columns get 0 to 6 in the
    // order of kDefs.
    for (const Def& d : kDefs)
        defs.push_back(ListColumn(d.field, QString::fromUtf16(d.caption), static_cast<int>(defs.size())));
    return defs;
}

// The definitions the saved layout is applied to: the content wide, the date shown or not.
std::vector<ReportColumnInfo> ScheduleColumnsToApply(bool dateShown)
{
    std::vector<ReportColumnInfo> defs = ScheduleColumnDefinitions();
    defs[kContentItem].width = 300;
    // Entry 0 is the date. It stays defined when hidden, so the item indexes of the other columns
    // do not shift.
    defs[0].shown = dateShown ? 1 : 0;
    return defs;
}

// Finished entries read blue, open ones red.
void SetScheduleStatusColours(CMyReport* list)
{
    list->SetItemMetricsHandler([](const ReportDrawArgs& args, ReportItemMetrics* metrics) {
        // Group rows, other columns and rows without an item keep their normal colours.
        if (args.groupRow || !args.column || args.column->GetItemIndex() != kStatusItem || !args.item)
            return;
        const QString status = args.item->GetCaption();
        // The colour follows the status text shown, not the stored number. A row with an empty
        // status keeps the default colour, and every text other than the finished one turns red.
        if (!status.isEmpty())
            metrics->foreground = status == QStringLiteral("已完成") ? QColor(0, 0, 255) : QColor(255, 0, 0);
    });
}

} // namespace

// The saved layout is loaded first, then the columns are rebuilt from the plain definitions, and
// only then is the layout applied to definitions that carry the default width and the date's
// visibility.
std::vector<ReportColumnInfo> SetupScheduleColumns(CMyReport* list, bool dateShown)
{
    list->LoadColumnLayout();
    list->RebuildColumns(ScheduleColumnDefinitions());
    SetScheduleStatusColours(list);
    return list->ApplyColumnLayout(ScheduleColumnsToApply(dateShown));
}

CScheduleListView::CScheduleListView(QWidget* parent) : CListPage(parent) {}

void CScheduleListView::BuildScheduleList(ListPageDecl decl, const QString& iniName, bool dateShown)
{
    m_dateShown = dateShown;
    decl.layoutFile = iniName;
    decl.defineColumns = ScheduleColumnDefinitions;
    // Captures the flag by value, so the callback gives the same columns whenever the page asks
    // and needs nothing from the view.
    decl.currentColumns = [dateShown] { return ScheduleColumnsToApply(dateShown); };
    decl.remove.skip = [this](ReportRecord* record) {
        return RecordSchedule(record).content.trimmed().isEmpty(); // a blank day row is a free slot
    };
    decl.remove.deleteOne = [this](ReportRecord* record) {
        // deleteSchedule, tested by the page, is the one right a delete needs
        const TimeScheduleInfo s = RecordSchedule(record);
        // Any result other than 1 counts as a failed delete; the user is told and the page gets
        // false for this row.
        if (DeleteTimeSchedule(s.timescheduleid) != 1) {
            ShowMessage(ScheduleDeleteFailedText());
            return false;
        }
        return true;
    };
    // The declaration is moved away here, so every callback has to be set before this line.
    Build(std::move(decl));
}

void CScheduleListView::OnOpening()
{
    // The content cells hold markup built by BuildSchedulePopupMarkup, and the link inside them is
    // what raises hyperlinkClicked.
    List()->EnableMarkup(true);
    connect(List(), &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* record, int, int) { OnScheduleLinkClick(record); });
    SetScheduleStatusColours(List());
}

void CScheduleListView::RowsChanged()
{
    RepopulateList();
}

// A null record or one of another type gives a default schedule instead of failing, so callers can
// test the content or the id without checking the record first.
TimeScheduleInfo CScheduleListView::RecordSchedule(const ReportRecord* record) const
{
    TimeScheduleInfo s;
    if (const auto* r = dynamic_cast<const CMessageRecordTimeSchedule*>(record))
        r->GetInfo(r->GetIndex(), &s);
    return s;
}

TimeScheduleInfo CScheduleListView::StoredSchedule(const ReportRecord* record) const
{
    return StoredRowOf(RecordSchedule(record));
}

ReportRecord* CScheduleListView::RecordAt(const QPoint& viewportPoint) const
{
    return List()->HitTest(viewportPoint).record;
}

// A schedule with blank content produces no markup, so its content cell keeps the caption the
// record came with.
CMessageRecordTimeSchedule* CScheduleListView::AddScheduleRecord(const TimeScheduleInfo& schedule)
{
    auto* record = List()->AddRecord(new CMessageRecordTimeSchedule(schedule));
    const QString markup = BuildSchedulePopupMarkup(schedule);
    if (!markup.isEmpty())
        record->GetItem(kContentItem)->SetCaption(markup);
    return record;
}

// Keeps the record and its index and replaces the values, so a row changes in place. A record of
// another type is left alone.
void CScheduleListView::RewriteScheduleRecord(ReportRecord* record, const TimeScheduleInfo& schedule)
{
    auto* r = dynamic_cast<CMessageRecordTimeSchedule*>(record);
    if (!r)
        return;
    r->SetInfo(r->GetIndex(), schedule);
    const QString markup = BuildSchedulePopupMarkup(schedule);
    if (markup.isEmpty())
        r->GetItem(kContentItem)->ClearCaption();
    else
        r->GetItem(kContentItem)->SetCaption(markup);
}

void CScheduleListView::RepopulateList()
{
    List()->Populate();
    List()->viewport()->update();
}

std::optional<TimeScheduleInfo> CScheduleListView::AddScheduleOn(const QDate& day)
{
    CDialogMonthReport editor;
    // The entry gets the chosen day with the current time of day as its starting value.
    editor.date = QDateTime(day, Now().time());
    // The store callback is set before the dialog runs because saving happens inside OK; IDOK
    // therefore means the entry is already stored.
    editor.store = StoreTimeSchedule;
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return std::nullopt;
    return editor.schedule;
}

bool CScheduleListView::ModifyScheduleRecord(ReportRecord* record)
{
    // Changing an entry needs no right: the executors offered are the visible members.
    const TimeScheduleInfo stored = StoredSchedule(record);
    CDialogMonthReport editor;
    // The editor starts from the stored entry, not from the row, because the cells lack columns
    // such as the title, which would otherwise be saved empty.
    editor.schedule = stored;
    editor.modifyFlag = 1;
    editor.store = StoreTimeSchedule;
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return false;
    RewriteScheduleRecord(record, editor.schedule);
    return true;
}

bool CScheduleListView::AddOnBlankRow(ReportRecord* record)
{
    const TimeScheduleInfo blank = RecordSchedule(record);
    // The first ten characters are the date part, so a time after them does not disturb the
    // parsing.
    const std::optional<TimeScheduleInfo> added = AddScheduleOn(ParseStoredDate(blank.scheduletime.left(10)));
    if (!added)
        return false;
    RewriteScheduleRecord(record, *added);
    // Only the time is set, which leaves the content blank: the new row is again a free slot that
    // delete skips and a later edit can fill.
    TimeScheduleInfo next;
    next.scheduletime = added->scheduletime;
    AddScheduleRecord(next);
    return true;
}

bool CScheduleListView::EditSelectedRow()
{
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    if (selected.empty()) {
        ShowMessage(PleaseSelectText());
        return false;
    }
    // With several rows selected only the first one is edited.
    ReportRecord* record = selected.front();
    // A positive id marks a stored entry; a blank day row has none and goes to the add path.
    if (RecordSchedule(record).timescheduleid > 0)
        return ModifyScheduleRecord(record);
    return AddOnBlankRow(record);
}

void CScheduleListView::ExportSchedules(const QString& sheetName)
{
    // Blank day rows are no data: a list of them alone exports nothing.
    bool any = false;
    // The loop ends at the first row with content, since one is enough to allow the export.
    for (int r = 0; r < List()->GetRecords()->GetCount() && !any; ++r)
        any = !RecordSchedule(List()->GetRecords()->GetAt(r)).content.trimmed().isEmpty();
    if (!any) {
        ShowMessage(NoDataText());
        return;
    }
    // Every column with a caption, the hidden date included.
    std::vector<ReportColumnInfo> all = Columns();
    for (ReportColumnInfo& c : all)
        c.shown = 1;
    ExportListRecords(*List(), all, sheetName, kContentItem);
}

// Takes one of two paths by customerid: below 1 the result dialog supplies text and status,
// otherwise the summary from the customer editor does. Both write through StoreScheduleResult.
void CScheduleListView::OnScheduleLinkClick(ReportRecord* record)
{
    if (!record || !dynamic_cast<CMessageRecordTimeSchedule*>(record))
        return;
    // The result changes the entry's result and status only; the row shows the rest as stored.
    TimeScheduleInfo s = StoredSchedule(record);
    if (s.customerid < 1) {
        CDilaogTimeScheduleResult result;
        result.resultText = s.contentresult;
        // Works on a copy and assigns it to s only after the write succeeded. A failed store
        // leaves s as it was, and after IDOK s holds exactly the values to show in the row.
        result.store = [&s](const QString& text, int finished) {
            TimeScheduleInfo done = s;
            done.contentresult = text;
            done.finishstatus = finished;
            if (!StoreScheduleResult(done))
                return false;
            s = done;
            return true;
        };
        result.OnInitDialog();
        if (ExecModal(&result) != IDOK)
            return;
        RewriteScheduleRecord(record, s);
        AfterScheduleResult(false);
        return;
    }
    const QString summary = CustomerEditorDialog().Open(s.customerid).trimmed();
    // Without a contact summary there is no result, so the entry stays as it was.
    if (summary.isEmpty())
        return;
    s.finishstatus = 1;
    s.contentresult = summary;
    if (!StoreScheduleResult(s))
        return;
    // The row is not rewritten on this path; passing true tells the view that it has to reload.
    AfterScheduleResult(true);
}
