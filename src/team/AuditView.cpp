/*
 * Shows the current member's audits and lets him decide or delete them. A navigation entry sets
 * the filter and picks one of two loads, which fill m_audits.rows; moving in the list loads the
 * decisions of the chosen audit into the lower list. Auditing hands copies of the selected rows to
 * CDialogAudit, writes the decisions it collected and reloads. List row numbers serve as indexes
 * into m_audits.rows, so FillList has to follow whenever the rows were loaded anew.
 */
#include "team/AuditView.h"

#include "data/CurrentUser.h"
#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "team/DialogAudit.h"
#include "team/ListSelection.h"

#include <QCloseEvent>

namespace {

int CompareInts(int a, int b, bool flag)
{
    // Compared rather than subtracted, so large values cannot overflow. The flag reverses the
    // order: 1 against 3 gives -1, with the flag 1.
    const int cmp = a < b ? -1 : (b < a ? 1 : 0);
    return flag ? -cmp : cmp;
}

std::vector<PlainColumn<AuditInfo>> AuditColumns()
{
    using A = AuditInfo;
    // Kind and status show a text but sort by their number. Submitter and auditor bring no
    // comparison of their own.
    return {
        {QStringLiteral("审核类别"), [](const A& a) { return AuditKindText(a.type); },
         [](const A& a, const A& b, bool f) { return CompareInts(a.type, b.type, f); }},
        {QStringLiteral("审核状态"), [](const A& a) { return AuditStatusText(a.status); },
         [](const A& a, const A& b, bool f) { return CompareInts(a.status, b.status, f); }},
        {QStringLiteral("提交人"), [](const A& a) { return a.submitpersion; }},
        {QStringLiteral("审核人"), [](const A& a) { return a.auditpersion; }},
        {QStringLiteral("提交时间"), [](const A& a) { return a.submittime; },
         [](const A& a, const A& b, bool f) {
             // Compared as times, not as stored text. Against a valid time an unparsable one gives
             // -1, and 1 when f reverses the order, so it then comes last.
             const QDateTime x = ParseStoredDateTime(a.submittime), y = ParseStoredDateTime(b.submittime);
             // an unparsable time comes first
             const int cmp =
                 x.isValid() != y.isValid() ? (x.isValid() ? 1 : -1) : (x < y ? -1 : (y < x ? 1 : 0));
             return f ? -cmp : cmp;
         }},
    };
}

} // namespace

// Shared with CDialogAudit. The cells go in the order submitter, auditor, time, opinion; both
// callers must insert their columns in that order.
void FillAuditSuggestionList(CStripeListCtrl* list, const std::vector<AuditSuggestInfo>& rows)
{
    list->DeleteAllItems();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = list->InsertItem(static_cast<int>(i), rows[i].submitpersion);
        list->SetItemText(row, 1, rows[i].auditpersion);
        list->SetItemText(row, 2, rows[i].audittime);
        list->SetItemText(row, 3, rows[i].suggest);
    }
}

CAuditView::CAuditView(QWidget* parent)
    : CListPage(parent), m_audits(nullptr, ConfigPath(QStringLiteral("AuditView.ini")), AuditColumns())
{
    ListPageDecl decl;
    decl.listKind = ListKind::Plain;
    decl.buttons = {{QStringLiteral("审核"), ListCommand::None, [this] { OnAudit(); }},
                    {QStringLiteral("删除审核"), ListCommand::None, [this] { OnDeleteAudit(); }},
                    {QStringLiteral("批量审核"), ListCommand::None, [this] { OnBatchAudit(); }}};
    Build(std::move(decl));
    // m_audits was built without a list (nullptr) and gets the page's own here, before any rows
    // are filled in.
    m_audits.SetList(PlainList());
    m_suggestionList = new CStripeListCtrl(this);
    SetDetailWidget(m_suggestionList);
    // The decisions below are those of the audit the list moved to (a click, the keys, a sort);
    // after a refill none is chosen and none are shown.
    connect(PlainList(), &CListViewCtrl::chosenRowChanged, this, &CAuditView::ShowSuggestions);
    connect(PlainList(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            OnAudit();
    });
    // Last, when both lists and their connections exist.
    OnInitialUpdate();
}

void CAuditView::OnOpening()
{
    m_audits.Open();
    const QStringList captions{QStringLiteral("提交人"), QStringLiteral("审核人"), QStringLiteral("审核时间"),
                               QStringLiteral("审核意见")};
    // Each column is appended at the current count, so the order of the captions is the order of
    // the cells FillAuditSuggestionList writes.
    for (const QString& c : captions)
        m_suggestionList->InsertColumn(m_suggestionList->GetColumnCount(), c, Qt::AlignLeft, 100);
    m_suggestionList->SetExtendedStyle(m_suggestionList->GetExtendedStyle() | LVS_EX_FULLROWSELECT |
                                       LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP);
}

void CAuditView::closeEvent(QCloseEvent* event)
{
    m_audits.SaveSettings();
    CListPage::closeEvent(event);
}

void CAuditView::ApplyNavigation(const NavigationEntry& entry)
{
    // Set before the load, because both loads read filterMode.
    filterMode = entry.filter;
    if (entry.call == QStringLiteral("LoadToAudit"))
        LoadToAudit();
    else
        LoadSubmitted();
    FillList();
}

bool CAuditView::LoadSubmitted()
{
    // Remembered before the query, so that LoadRows repeats this list later even if the query
    // fails now. A failed query leaves the rows as they were.
    m_toAudit = false;
    if (!LoadSubmittedAudits(filterMode, m_audits.rows)) {
        ShowMessage(QStringLiteral("查询数据库 audit失败"));
        return false;
    }
    return true;
}

bool CAuditView::LoadToAudit()
{
    m_toAudit = true;
    if (!LoadAuditsToAudit(filterMode, m_audits.rows)) {
        ShowMessage(QStringLiteral("查询数据库 audit失败"));
        return false;
    }
    return true;
}

bool CAuditView::LoadRows()
{
    return m_toAudit ? LoadToAudit() : LoadSubmitted();
}

void CAuditView::FillList()
{
    m_audits.Fill();
}

void CAuditView::ShowSuggestions(int index)
{
    // -1, or an index the rows no longer have, empties the lower list instead of reading past the
    // end.
    if (index < 0 || index >= static_cast<int>(m_audits.rows.size()))
        m_suggestions.clear();
    else if (!LoadAuditSuggestions(m_audits.rows[static_cast<size_t>(index)].auditid, m_suggestions))
        ShowMessage(QStringLiteral("查询数据库 auditsuggest失败"));
    FillSuggestionList();
}

void CAuditView::FillSuggestionList()
{
    FillAuditSuggestionList(m_suggestionList, m_suggestions);
}

void CAuditView::OnAudit()
{
    const int row = SelectedRowOf(PlainList(), m_audits.rows.size());
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择"));
        return;
    }
    // The row is copied into the argument, so AuditThese may replace m_audits.rows while it still
    // holds the audit.
    AuditThese({m_audits.rows[static_cast<size_t>(row)]});
}

void CAuditView::OnBatchAudit()
{
    std::vector<AuditInfo> chosen;
    for (int row : PlainList()->GetSelectedRows())
        if (row >= 0 && row < static_cast<int>(m_audits.rows.size()))
            chosen.push_back(m_audits.rows[static_cast<size_t>(row)]);
    if (chosen.empty()) {
        ShowMessage(QStringLiteral("请选择要审核的列"));
        return;
    }
    AuditThese(chosen);
}

// Runs the dialog and writes what it collected. The audits must be set before OnInitDialog, which
// builds the list and the empty decisions from them. Whether the member may decide an audit is
// checked in the dialog when he saves an opinion.
void CAuditView::AuditThese(const std::vector<AuditInfo>& audits)
{
    CDialogAudit dialog(this);
    dialog.audits = audits;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    if (!WriteAuditDecisions(dialog.decisions))
        ShowMessage(QStringLiteral("保存审核失败"));
    // After OK the page goes over to the audits to be audited, even if it showed the submitted
    // ones, and also when the write failed.
    LoadToAudit();
    FillList();
}

void CAuditView::OnDeleteAudit()
{
    const std::vector<int> rows = PlainList()->GetSelectedRows();
    if (rows.empty()) {
        ShowMessage(QStringLiteral("请选择删除的审核"));
        return;
    }
    if (ShowMessage(QStringLiteral("您确定要删除？"), MB_YESNO | MB_ICONQUESTION, QStringLiteral("提示")) !=
        IDYES)
        return;
    // Each audit is deleted in its own transaction and the first failure ends the loop: if the
    // second of three is refused, the first stays deleted and the third is not tried. The rows are
    // reloaded only after the loop, so the selected indexes stay valid during it.
    for (int row : rows) {
        if (row < 0 || row >= static_cast<int>(m_audits.rows.size()))
            continue;
        QString refusal;
        if (!DeleteAuditWithHistory(m_audits.rows[static_cast<size_t>(row)].auditid, &refusal)) {
            ShowMessage(refusal.isEmpty() ? QStringLiteral("删除失败") : refusal);
            break;
        }
    }
    // also after a delete that stopped part-way, so no deleted row stays in the list
    LoadSubmitted();
    FillList();
    // The decisions shown may belong to an audit that was just deleted.
    m_suggestions.clear();
    FillSuggestionList();
}
