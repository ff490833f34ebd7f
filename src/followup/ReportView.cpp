/*
 * Shows the work reports of one type, day, week or month, for a chosen period and reporter, and
 * adds, changes and deletes them. m_reportType ties the parts together: it picks the column
 * captions, the rows to query and the editor dialog, and ApplyNavigation sets it before the others
 * use it. LoadRows puts the rows the user may see into m_reports and FillList makes list records
 * of them. After an editor is confirmed, ShowStored brings its report into the list without a new
 * query.
 */
#include "followup/ReportView.h"
#include "lists/ListTexts.h"

#include "common/CommandRegistry.h"
#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/ListConditions.h"
#include "data/RowTables.h"
#include "followup/ContactRecords.h"
#include "followup/DialogDayReport.h"
#include "followup/DialogMonthReport1.h"
#include "followup/DialogWeekReport.h"
#include "followup/WorkReports.h"
#include "lists/MessageRecordWorkReport.h"
#include "lists/MyReport.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

#include <memory>

namespace {

// Serves as the reporter filter's caption and as the value LoadRows compares with. If the two
// differed, "全部" would be searched for as a reporter's name.
const QString& ReportViewAllText()
{
    static const QString text = QStringLiteral("全部");
    return text;
}

QString ReportViewDay(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

CReportView::CReportView(QWidget* parent) : CListPage(parent)
{
    FilterDecl period = PeriodFilter(kPeriodFilter, {}, {}, PeriodFrom::MonthStart);
    period.label = QStringLiteral("报告时间");
    FilterDecl reporter = MembersFilter(kReporterFilter, {}, {});
    reporter.label = QStringLiteral("撰写人");
    reporter.allCaption = ReportViewAllText();
    reporter.memberStart = MemberStart::SelfOrFirst;
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CReportView");
    decl.layoutFile = QStringLiteral("memberreportview.ini");
    decl.strip = {FilterItem(std::move(period)), FilterItem(std::move(reporter)), QueryButton(),
                  WordWrapBox()};
    decl.buttons = {{QStringLiteral("添加"), ListCommand::Add, [this] { OnAddReport(); }},
                    {QStringLiteral("修改"), ListCommand::Modify, [this] { OnModifyReport(); }},
                    {QStringLiteral("删除"), ListCommand::Delete}};
    decl.defineColumns = [this] { return ColumnDefinitions(false); };
    decl.currentColumns = [this] { return ColumnDefinitions(true); };
    // Reports whether one row was deleted: a record of another type, or any result but 1, counts
    // as a failure.
    decl.remove.deleteOne = [](ReportRecord* record) {
        auto* row = dynamic_cast<CMessageRecordMemberReport*>(record);
        if (!row)
            return false;
        MemberReportInfo info;
        row->GetInfo(row->GetIndex(), &info);
        return DeleteMemberReport(info.memberreportid) == 1;
    };
    decl.remove.failedText = QStringLiteral("删除工作报告失败");
    Build(std::move(decl));
    List()->SetMultipleSelection(true);
    // A double click has selected its row (or cleared the selection) before it arrives.
    connect(List(), &ReportControl::itemDoubleClicked, this,
            [this](ReportRecord*, int) { RunCommand(ListCommand::Modify); });
}

// The type has to be set first, as the captions and the query both read it. A negative filter
// falls back to type 0.
void CReportView::ApplyNavigation(const NavigationEntry& entry)
{
    m_reportType = entry.filter >= 0 ? entry.filter : 0;
    if (entry.call == QStringLiteral("SetupColumns"))
        SetupColumns();
    OnQuery();
}

// The captions follow the report type: type 1 gives "本周总结" and "下周计划联系客户数". A type outside 0 to 2
// takes the words of type 0, which keeps the array index in range.
std::vector<ReportColumnInfo> CReportView::ColumnDefinitions(bool widths) const
{
    static const char16_t* const kPeriodWords[] = {u"本日", u"本周", u"本月"};
    static const char16_t* const kNextWords[] = {u"明日", u"下周", u"下月"};
    const int kind = m_reportType >= 0 && m_reportType <= 2 ? m_reportType : 0;
    const QString period = QString::fromUtf16(kPeriodWords[kind]);
    const QString next = QString::fromUtf16(kNextWords[kind]);
    const QString captions[] = {
        QStringLiteral("类别"),
        QStringLiteral("时间"),
        QStringLiteral("撰写人"),
        QStringLiteral("是否提交"),
        period + QStringLiteral("总结"),
        next + QStringLiteral("计划联系客户数"),
        next + QStringLiteral("计划发展新客户"),
        next + QStringLiteral("计划成交客户数"),
        next + QStringLiteral("计划成交金额"),
        next + QStringLiteral("其他计划"),
        QStringLiteral("添加时间"),
    };
    // Wide enough for the captions and the period texts; a saved layout wins.
    static constexpr int kWidths[] = {60, 230, 80, 70, 200, 130, 130, 130, 130, 200, 100};
    std::vector<ReportColumnInfo> defs;
    for (const QString& caption : captions) {
        ReportColumnInfo c;
        c.caption = caption;
        c.itemIndex = static_cast<int>(defs.size());
        // kWidths runs parallel to captions, eleven entries each. A caption added without a width
        // would read past the end here.
        if (widths)
            c.width = kWidths[c.itemIndex];
        defs.push_back(c);
    }
    return defs;
}

void CReportView::SetupColumns()
{
    MakeColumns();
}

// Without a login no query runs and the load still counts as successful. A failed query returns
// before m_reports is cleared, so the earlier rows stay.
bool CReportView::LoadRows()
{
    if (!g_currentUser.loggedIn)
        return true;
    const CStripFilter* period = Filter(kPeriodFilter);
    const CStripFilter* reporter = Filter(kReporterFilter);
    // A report belongs to the period by its begtime: a weekly report begun on 2024-04-29 falls
    // outside a period that starts on 2024-05-01.
    SqlCondition where = SqlCondition{QStringLiteral("reporttype = ?"), {m_reportType}} &&
                         DayRangeCondition(QStringLiteral("begtime"), ReportViewDay(period->FirstDay()),
                                           ReportViewDay(period->LastDay()));
    // "全部" names no reporter: the member's own reports and every submitted one (MaySeeReport).
    if (reporter->CurrentText() != ReportViewAllText())
        where = where && SqlCondition{QStringLiteral("addpersion = ?"), {reporter->CurrentText()}};
    std::vector<MemberReportInfo> rows;
    if (!QueryRowsWhere(where.sql, where.params, &rows)) {
        ShowMessage(ReportQueryFailedText());
        return false;
    }
    m_reports.clear();
    // Each row has to pass MaySeeReport, even when a reporter is named, so the choice of a name
    // does not widen what is shown.
    for (const MemberReportInfo& r : rows) {
        if (MaySeeReport(r))
            m_reports.push_back(r);
    }
    return true;
}

void CReportView::FillList()
{
    List()->ResetContent();
    for (const MemberReportInfo& r : m_reports)
        List()->AddRecord(new CMessageRecordMemberReport(r));
    List()->Populate();
}

void CReportView::RowsChanged()
{
    List()->Populate();
}

// The caller owns the new dialog; OnAddReport and OnModifyReport hold it in a unique_ptr. Types
// other than week and month get the day editor.
CWorkReportEditor* CReportView::NewEditor() const
{
    if (m_reportType == kWeekReport)
        return new CDialogWeekReport;
    if (m_reportType == kMonthReport)
        return new CDialogMonthReport1;
    return new CDialogDayReport;
}

// Looks for the record with the same memberreportid and gives it the new values. A report that is
// not found is appended to m_reports and to the list.
void CReportView::ShowStored(const MemberReportInfo& report)
{
    ReportRecords* records = List()->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* row = dynamic_cast<CMessageRecordMemberReport*>(records->GetAt(i));
        MemberReportInfo shown;
        if (row)
            row->GetInfo(row->GetIndex(), &shown);
        // row is tested again because without it shown holds default values, whose id must not
        // count as a match.
        if (row && shown.memberreportid == report.memberreportid) {
            row->SetInfo(row->GetIndex(), report);
            List()->Populate();
            return;
        }
    }
    m_reports.push_back(report);
    List()->AddRecord(new CMessageRecordMemberReport(report));
    List()->Populate();
}

void CReportView::OnAddReport()
{
    std::unique_ptr<CWorkReportEditor> editor(NewEditor());
    editor->OnInitDialog();
    if (ExecModal(editor.get()) == IDOK)
        ShowStored(editor->report);
}

void CReportView::OnModifyReport()
{
    // With several rows selected, the first one is edited.
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    auto* row = selected.empty() ? nullptr : dynamic_cast<CMessageRecordMemberReport*>(selected.front());
    if (!row) {
        ShowMessage(PleaseSelectText());
        return;
    }
    MemberReportInfo shown;
    row->GetInfo(row->GetIndex(), &shown);
    std::unique_ptr<CWorkReportEditor> editor(NewEditor());
    // The editor gets the result of StoredRowOf rather than the values shown in the list. It and
    // modifyMode are set before OnInitDialog, so they are in place when the dialog sets itself up;
    // OnAddReport leaves both at their defaults.
    editor->report = StoredRowOf(shown);
    editor->modifyMode = 1;
    editor->OnInitDialog();
    if (ExecModal(editor.get()) == IDOK)
        ShowStored(editor->report);
}

void RegisterWorkReportWindows()
{
    RegisterViewClass(QStringLiteral("CReportView"), [] {
        auto* view = new CReportView;
        view->OnInitialUpdate();
        return view;
    });
    // "添加工作报告": the main frame has selected "日报", which put this view into the working pane.
    RegisterCommand(ID_ADD_WORK_PLAN, [](QWidget* view) {
        // The cast gives null for another kind of view, and the command then does nothing.
        if (auto* reports = qobject_cast<CReportView*>(view))
            reports->OnAddReport();
    });
}
