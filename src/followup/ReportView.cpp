#include "followup/ReportView.h"
#include "lists/ListTexts.h"

#include "common/CommandRegistry.h"
#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/RowTables.h"
#include "data/ScopedLookups.h"
#include "followup/ContactRecords.h"
#include "followup/DialogDayReport.h"
#include "followup/DialogMonthReport1.h"
#include "followup/DialogWeekReport.h"
#include "followup/WorkReports.h"
#include "lists/MessageRecordWorkReport.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

const QString& ReportViewAllText()
{
    static const QString text = QStringLiteral("全部");
    return text;
}

QString ReportViewDayText(const QDateTime& t)
{
    return t.date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

CReportView::CReportView(QWidget* parent) : QWidget(parent)
{
    endDate = Now();
    beginDate = QDateTime(QDate(endDate.date().year(), endDate.date().month(), 1), QTime(0, 0));
    iniPath = ConfigPath(QStringLiteral("memberreportview.ini"));

    auto* timeLabel = new QLabel(QStringLiteral("报告时间"), this);
    beginEdit = new QDateEdit(this);
    auto* toLabel = new QLabel(QStringLiteral("到"), this);
    endEdit = new QDateEdit(this);
    for (QDateEdit* e : {beginEdit, endEdit}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto* reporterLabel = new QLabel(QStringLiteral("撰写人"), this);
    reporterCombo = new QComboBox(this);
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    wrapCheck = new QCheckBox(QStringLiteral("自动换行"), this);
    list = new CMyReport(this);
    list->iniPath = iniPath;
    list->SetMultipleSelection(true);
    addButton = new QPushButton(QStringLiteral("添加"), this);
    modifyButton = new QPushButton(QStringLiteral("修改"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);

    timeLabel->setGeometry(10, 8, 56, 24);
    beginEdit->setGeometry(68, 8, 120, 24);
    toLabel->setGeometry(194, 8, 20, 24);
    endEdit->setGeometry(214, 8, 120, 24);
    reporterLabel->setGeometry(350, 8, 45, 24);
    reporterCombo->setGeometry(398, 8, 140, 24);
    queryButton->setGeometry(550, 7, 70, 26);
    wrapCheck->setGeometry(635, 8, 100, 24);
    for (QPushButton* b : {addButton, modifyButton, deleteButton})
        b->resize(80, 26);

    connect(queryButton, &QPushButton::clicked, this, &CReportView::OnQuery);
    connect(addButton, &QPushButton::clicked, this, &CReportView::OnAddReport);
    connect(modifyButton, &QPushButton::clicked, this, &CReportView::OnModifyReport);
    connect(deleteButton, &QPushButton::clicked, this, &CReportView::OnDeleteReport);
    connect(wrapCheck, &QCheckBox::clicked, this, &CReportView::OnWordWrap);
    connect(list, &ReportControl::itemClicked, this,
            [this](ReportRecord* record, int) { OnReportClick(record); });
    connect(list, &ReportControl::itemDoubleClicked, this, [this](ReportRecord* record, int) {
        OnReportClick(record);
        OnModifyReport();
    });
}

void CReportView::OnInitialUpdate()
{
    list->LoadColumnLayout();
    SetupColumns();
    reporterCombo->clear();
    reporterCombo->addItem(ReportViewAllText());
    std::vector<DeptMemberInfo> members;
    GetVisibleMembers(g_currentUser.rights.viewAllReports, g_currentUser.rights.viewDeptReports, &members);
    for (const DeptMemberInfo& m : members)
        reporterCombo->addItem(m.name);
    // The user's own name; "全部" when he is not among the members shown.
    const int own = reporterCombo->findText(g_currentUser.name, Qt::MatchStartsWith);
    reporterCombo->setCurrentIndex(own > 0 ? own : 0);
    beginEdit->setDate(beginDate.date());
    endEdit->setDate(endDate.date());
    initialised = 1;
    LayoutControls();
    LoadReports();
    FillReport();
}

void CReportView::ApplyNavigation(const NavigationEntry& entry)
{
    reportType = entry.filter >= 0 ? entry.filter : 0;
    if (entry.call == QStringLiteral("SetupColumns"))
        SetupColumns();
    OnQuery();
}

void CReportView::SetupColumns()
{
    static const char16_t* const kPeriodWords[] = {u"本日", u"本周", u"本月"};
    static const char16_t* const kNextWords[] = {u"明日", u"下周", u"下月"};
    const int kind = reportType >= 0 && reportType <= 2 ? reportType : 0;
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
        defs.push_back(c);
    }
    if (list->GetColumns()->GetCount() == 0)
        list->RebuildColumns(defs);
    for (ReportColumnInfo& c : defs)
        c.width = kWidths[c.itemIndex];
    columns = list->ApplyColumnLayout(defs);
}

void CReportView::TakeControls()
{
    beginDate = QDateTime(beginEdit->date(), QTime(0, 0));
    endDate = QDateTime(endEdit->date(), QTime(0, 0));
    filterText = reporterCombo->currentText();
    wordWrap = wrapCheck->isChecked() ? 1 : 0;
}

bool CReportView::LoadReports()
{
    TakeControls();
    if (!g_currentUser.loggedIn)
        return true;
    reports.clear();
    SqlCondition where{
        QStringLiteral("reporttype = ? and substr(begtime, 1, 10) >= ? and substr(begtime, 1, 10) <= ?"),
        {reportType, ReportViewDayText(beginDate), ReportViewDayText(endDate)}};
    if (filterText != ReportViewAllText())
        where = where && SqlCondition{QStringLiteral("addpersion = ?"), {filterText}};
    std::vector<MemberReportInfo> rows;
    if (!QueryRowsWhere(where.sql, where.params, &rows)) {
        ShowMessage(ReportQueryFailedText());
        return false;
    }
    for (const MemberReportInfo& r : rows) {
        if (MaySeeReport(r))
            reports.push_back(r);
    }
    return true;
}

void CReportView::FillReport()
{
    list->ResetContent();
    for (const MemberReportInfo& r : reports)
        list->AddRecord(new CMessageRecordMemberReport(r));
    list->Populate();
    selectedIndex = -1;
}

void CReportView::OnQuery()
{
    LoadReports();
    FillReport();
}

CWorkReportEditor* CReportView::NewEditor() const
{
    if (reportType == kWeekReport)
        return new CDialogWeekReport;
    if (reportType == kMonthReport)
        return new CDialogMonthReport1;
    return new CDialogDayReport;
}

void CReportView::StoreEdited(MemberReportInfo report)
{
    if (!StoreMemberReport(&report)) {
        ShowMessage(QStringLiteral("保存工作报告失败"));
        return;
    }
    ReportRecords* records = list->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* row = dynamic_cast<CMessageRecordMemberReport*>(records->GetAt(i));
        MemberReportInfo shown;
        if (row)
            row->GetInfo(row->GetIndex(), &shown);
        if (row && shown.memberreportid == report.memberreportid) {
            row->SetInfo(row->GetIndex(), report);
            list->Populate();
            return;
        }
    }
    reports.push_back(report);
    list->AddRecord(new CMessageRecordMemberReport(report));
    list->Populate();
}

void CReportView::OnAddReport()
{
    std::unique_ptr<CWorkReportEditor> editor(NewEditor());
    editor->OnInitDialog();
    if (ExecModal(editor.get()) == IDOK)
        StoreEdited(editor->report);
}

void CReportView::OnModifyReport()
{
    auto* row = selectedIndex >= 0
                    ? dynamic_cast<CMessageRecordMemberReport*>(list->GetRecords()->GetAt(selectedIndex))
                    : nullptr;
    if (!row) {
        ShowMessage(PleaseSelectText());
        return;
    }
    std::unique_ptr<CWorkReportEditor> editor(NewEditor());
    row->GetInfo(row->GetIndex(), &editor->report);
    editor->modifyMode = 1;
    editor->OnInitDialog();
    if (ExecModal(editor.get()) == IDOK)
        StoreEdited(editor->report);
}

void CReportView::OnDeleteReport()
{
    if (!HasRight(&RightsInfo::deleteSchedule)) {
        ShowMessage(QStringLiteral("您没有删除工作报告的权限"));
        return;
    }
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO, PromptCaption()) != IDYES)
        return;
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        auto* row = dynamic_cast<CMessageRecordMemberReport*>(*it);
        if (!row)
            continue;
        MemberReportInfo info;
        row->GetInfo(row->GetIndex(), &info);
        if (DeleteMemberReport(info.memberreportid) != 1) {
            ShowMessage(QStringLiteral("删除工作报告失败"));
            break;
        }
        list->GetRecords()->RemoveAt(row->GetIndex());
    }
    list->Populate();
    selectedIndex = -1;
}

void CReportView::OnWordWrap()
{
    TakeControls();
    list->SetWordWrap(wordWrap != 0);
}

void CReportView::OnReportClick(ReportRecord* record)
{
    selectedIndex = record ? record->GetIndex() : -1;
}

void CReportView::LayoutControls()
{
    if (!initialised)
        return;
    const int w = addButton->width();
    const int h = addButton->height();
    const int W = width();
    const int H = height();
    list->setGeometry(0, 40, std::max(0, W - w - 10), std::max(0, H - 50));
    addButton->move(W - w - 5, 50);
    modifyButton->move(W - w - 5, 60 + h);
    deleteButton->move(W - w - 5, 70 + 2 * h);
}

void CReportView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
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
        if (auto* reports = qobject_cast<CReportView*>(view))
            reports->OnAddReport();
    });
}
