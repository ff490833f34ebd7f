#include "followup/ScheduleListView.h"

#include "common/hooks/CustomerDialogs.h"
#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/LocalDatabase.h"
#include "followup/ContactRecords.h"
#include "followup/DialogMonthReport.h"
#include "followup/DilaogTimeScheduleResult.h"
#include "followup/Schedules.h"
#include "lists/MessageRecordContact.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportRecords.h"

#include <QCloseEvent>

namespace {

constexpr int kContentItem = 1;
constexpr int kStatusItem = 3;

} // namespace

CScheduleListView::CScheduleListView(const QString& iniName, QWidget* parent) : QWidget(parent)
{
    iniPath = ConfigPath(iniName);
    list = new CMyReport(this);
    list->iniPath = iniPath;
}

std::vector<ReportColumnInfo> SetupScheduleColumns(CMyReport* list, bool dateShown)
{
    list->LoadColumnLayout();
    struct Def
    {
        const char16_t* caption;
        const char* field;
        int width;
    };
    static constexpr Def kDefs[] = {
        {u"日期", "scheduletime", 100},      {u"日程内容", "content", 300},
        {u"执行人", "procpersion", 100},     {u"完成状态", "finishstatus", 100},
        {u"执行结果", "contentresult", 100}, {u"点评", "comment", 100},
        {u"日程添加人", "addpersion", 100},
    };
    std::vector<ReportColumnInfo> defs;
    for (const Def& d : kDefs) {
        ReportColumnInfo c;
        c.caption = QString::fromUtf16(d.caption);
        c.fieldName = QLatin1String(d.field);
        c.itemIndex = static_cast<int>(defs.size());
        defs.push_back(c);
    }
    list->RebuildColumns(defs);
    for (ReportColumnInfo& c : defs)
        c.width = kDefs[c.itemIndex].width;
    defs[0].shown = dateShown ? 1 : 0;
    // Finished entries read blue, open ones red.
    list->SetItemMetricsHandler([](const ReportDrawArgs& args, ReportItemMetrics* metrics) {
        if (args.groupRow || !args.column || args.column->GetItemIndex() != kStatusItem || !args.item)
            return;
        const QString status = args.item->GetCaption();
        if (!status.isEmpty())
            metrics->foreground = status == QStringLiteral("已完成") ? QColor(0, 0, 255) : QColor(255, 0, 0);
    });
    return list->ApplyColumnLayout(defs);
}

void CScheduleListView::SetupScheduleList(bool dateShown)
{
    list->EnableMarkup(true);
    connect(list, &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* record, int, int) { OnScheduleLinkClick(record); });
    columns = SetupScheduleColumns(list, dateShown);
}

TimeScheduleInfo CScheduleListView::RecordSchedule(const ReportRecord* record) const
{
    TimeScheduleInfo s;
    if (const auto* r = dynamic_cast<const CMessageRecordTimeSchedule*>(record))
        r->GetInfo(r->GetIndex(), &s);
    return s;
}

ReportRecord* CScheduleListView::RecordAt(const QPoint& viewportPoint) const
{
    return list->HitTest(viewportPoint).record;
}

CMessageRecordTimeSchedule* CScheduleListView::AddScheduleRecord(const TimeScheduleInfo& schedule)
{
    auto* record = list->AddRecord(new CMessageRecordTimeSchedule(schedule));
    const QString markup = BuildSchedulePopupMarkup(schedule);
    if (!markup.isEmpty())
        record->GetItem(kContentItem)->SetCaption(markup);
    return record;
}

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
    list->Populate();
    list->viewport()->update();
}

std::optional<TimeScheduleInfo> CScheduleListView::AddScheduleOn(const QDate& day)
{
    CDialogMonthReport editor;
    editor.date = QDateTime(day, Now().time());
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return std::nullopt;
    TimeScheduleInfo added = editor.schedule;
    if (InsertTimeSchedule(added) != 1) {
        ShowMessage(ScheduleSaveFailedText());
        return std::nullopt;
    }
    added.timescheduleid = static_cast<int>(GetLastInsertId());
    return added;
}

bool CScheduleListView::ModifyScheduleRecord(ReportRecord* record)
{
    const TimeScheduleInfo stored = RecordSchedule(record);
    if (!CheckScheduleExecutor(stored.procpersion))
        return false;
    CDialogMonthReport editor;
    editor.schedule = stored;
    editor.modifyFlag = 1;
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return false;
    if (UpdateTimeSchedule(editor.schedule) != 1) {
        ShowMessage(ScheduleSaveFailedText());
        return false;
    }
    RewriteScheduleRecord(record, editor.schedule);
    return true;
}

bool CScheduleListView::AddOnBlankRow(ReportRecord* record)
{
    const TimeScheduleInfo blank = RecordSchedule(record);
    const std::optional<TimeScheduleInfo> added = AddScheduleOn(ParseStoredDate(blank.scheduletime.left(10)));
    if (!added)
        return false;
    RewriteScheduleRecord(record, *added);
    TimeScheduleInfo next;
    next.scheduletime = added->scheduletime;
    AddScheduleRecord(next);
    return true;
}

bool CScheduleListView::EditSelectedRow()
{
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    if (selected.empty()) {
        ShowMessage(PleaseSelectText());
        return false;
    }
    ReportRecord* record = selected.front();
    if (RecordSchedule(record).timescheduleid > 0)
        return ModifyScheduleRecord(record);
    return AddOnBlankRow(record);
}

void CScheduleListView::DeleteSelectedSchedules()
{
    if (!HasRight(&RightsInfo::deleteSchedule)) {
        ShowMessage(QStringLiteral("你没有权限删除"));
        return;
    }
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO, ConfirmCaption()) != IDYES)
        return;
    std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const TimeScheduleInfo s = RecordSchedule(*it);
        if (s.content.trimmed().isEmpty())
            continue; // a blank day row stands for a free slot
        if (!CheckScheduleExecutor(s.procpersion))
            break;
        if (DeleteTimeSchedule(s.timescheduleid) != 1) {
            ShowMessage(ScheduleDeleteFailedText());
            break;
        }
        list->GetRecords()->RemoveAt((*it)->GetIndex());
    }
    RepopulateList();
}

void CScheduleListView::ExportSchedules(const QString& sheetName)
{
    // Blank day rows are no data: a list of them alone exports nothing.
    bool any = false;
    for (int r = 0; r < list->GetRecords()->GetCount() && !any; ++r)
        any = !RecordSchedule(list->GetRecords()->GetAt(r)).content.trimmed().isEmpty();
    if (!any) {
        ShowMessage(NoDataText());
        return;
    }
    // Every column with a caption, the hidden date included.
    std::vector<ReportColumnInfo> all = columns;
    for (ReportColumnInfo& c : all)
        c.shown = 1;
    ExportListRecords(*list, all, sheetName, kContentItem);
}

void CScheduleListView::OnScheduleLinkClick(ReportRecord* record)
{
    if (!record || !dynamic_cast<CMessageRecordTimeSchedule*>(record))
        return;
    TimeScheduleInfo s = RecordSchedule(record);
    if (!CheckScheduleExecutor(s.procpersion))
        return;
    if (s.customerid < 1) {
        CDilaogTimeScheduleResult result;
        result.resultText = s.contentresult;
        result.OnInitDialog();
        if (ExecModal(&result) != IDOK)
            return;
        s.contentresult = result.resultText;
        s.finishstatus = result.isFinished;
        if (UpdateTimeSchedule(s) != 1) {
            ShowMessage(ScheduleSaveFailedText());
            return;
        }
        RewriteScheduleRecord(record, s);
        AfterScheduleResult(false);
        return;
    }
    const QString summary = CustomerEditorDialog().Open(s.customerid).trimmed();
    if (summary.isEmpty())
        return;
    s.finishstatus = 1;
    s.contentresult = summary;
    if (UpdateTimeSchedule(s) != 1) {
        ShowMessage(ScheduleSaveFailedText());
        return;
    }
    AfterScheduleResult(true);
}

void CScheduleListView::SaveColumnLayout()
{
    list->SaveColumnLayout(columns);
}

void CScheduleListView::closeEvent(QCloseEvent* event)
{
    SaveColumnLayout();
    QWidget::closeEvent(event);
}
