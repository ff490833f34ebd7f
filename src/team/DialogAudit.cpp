/*
 * Lets an auditor go through one or more audits and collects his decisions without writing them.
 * The caller sets audits, calls OnInitDialog and runs the dialog; choosing a row shows the audited
 * item on the page of its kind, with the earlier decisions below. Saving an opinion puts it into
 * decisions, keyed by auditid, and may be repeated until OK closes the dialog; the caller then
 * writes the decided entries. A second small dialog picks the further auditor, needed only when
 * the result asks for another audit.
 */
#include "team/DialogAudit.h"

#include "data/CurrentUser.h"
#include "lists/StripeListCtrl.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "team/AuditPages.h"
#include "team/DialogChoosers.h"
#include "team/ListSelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kDisplayWidth = 835;
constexpr int kDisplayHeight = 769;

} // namespace

CDialogAudit::CDialogAudit(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("审核"));
    auto* layout = new QVBoxLayout(this);
    m_items = new CStripeListCtrl(this);
    m_items->setMinimumHeight(120);
    layout->addWidget(m_items, 1);

    m_tabs = new QTabWidget(this);
    // The order is fixed by AuditKind: ShowItem takes kind - 1 as the index, so fees (3) are page
    // 2. The tab captions must keep the same order. The pages are made without a parent; addTab
    // gives them to the tab widget.
    m_pages = {new CAuditPageContactRecord, new CAuditPageFiles, new CAuditPageFees, new CAuditPageTranaction,
               new CAuditPagePurchase};
    const QStringList tabs{QStringLiteral("联系记录"), QStringLiteral("合同/文档"), QStringLiteral("费用"),
                           QStringLiteral("交易记录"), QStringLiteral("采购记录")};
    for (size_t i = 0; i < m_pages.size(); ++i)
        m_tabs->addTab(m_pages[i], tabs[static_cast<int>(i)]);
    layout->addWidget(m_tabs, 3);

    m_suggestionList = new CStripeListCtrl(this);
    m_suggestionList->setMinimumHeight(90);
    layout->addWidget(m_suggestionList, 1);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("审核意见："), this), 0, 0, Qt::AlignTop);
    m_opinion = new QPlainTextEdit(this);
    m_opinion->setMaximumHeight(70);
    grid->addWidget(m_opinion, 0, 1, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("审核结果"), this), 1, 0);
    m_result = new QComboBox(this);
    grid->addWidget(m_result, 1, 1);
    m_furtherBox = new QCheckBox(QStringLiteral("需要进一步审核"), this);
    // Always checked and disabled: it only shows that a further audit was chosen in the result
    // box, and appears and vanishes with it.
    m_furtherBox->setChecked(true);
    m_furtherBox->setEnabled(false);
    grid->addWidget(m_furtherBox, 1, 2);
    m_auditorLabel = new QLabel(QStringLiteral("审核人："), this);
    grid->addWidget(m_auditorLabel, 1, 3);
    m_auditorEdit = new QLineEdit(this);
    m_auditorEdit->setReadOnly(true);
    grid->addWidget(m_auditorEdit, 1, 4);
    m_auditorButton = new QPushButton(QStringLiteral("审核人"), this);
    grid->addWidget(m_auditorButton, 1, 5);
    // the decision and the buttons stay in view below the audits, which scroll
    auto* decision = new QVBoxLayout;
    decision->addLayout(grid);

    auto* bottom = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("保存审核意见"), this);
    bottom->addWidget(save);
    bottom->addWidget(new QLabel(QStringLiteral("注意：点击“确定”后便不能再对审核意见做修改"), this), 1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    decision->addLayout(bottom);
    layout->addLayout(decision);

    // The page shows the audit the list moved to, however it moved (a click, the keys).
    connect(m_items, &CListViewCtrl::chosenRowChanged, this, &CDialogAudit::OnItemChosen);
    // Keeps currentPage right when the user changes the tab by hand. That loads nothing; a page is
    // loaded only through ShowItem.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { currentPage = index; });
    connect(m_result, &QComboBox::currentIndexChanged, this, &CDialogAudit::OnResultChanged);
    connect(m_auditorButton, &QPushButton::clicked, this, &CDialogAudit::OnChooseAuditor);
    connect(save, &QPushButton::clicked, this, &CDialogAudit::OnSaveOpinion);
    connect(ok, &QPushButton::clicked, this, &CDialogAudit::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_scroller.Attach(this, decision);
    m_scroller.SetDisplaySize(kDisplayWidth, kDisplayHeight);
    // 855 by 700: wider than the display size by 20, but lower than its height of 769.
    resize(kDisplayWidth + 20, 700);
}

bool CDialogAudit::NextAuditorShown() const
{
    // isHidden asks for the field's own state; isVisible would also be false as long as the dialog
    // itself is not on screen.
    return !m_auditorEdit->isHidden();
}

// Call once, after audits is set and before the dialog runs: a second call would insert the
// columns again.
void CDialogAudit::OnInitDialog()
{
    const QStringList columns{QStringLiteral("此次是否审核"), QStringLiteral("审核类别"),
                              QStringLiteral("审核状态"),     QStringLiteral("提交人"),
                              QStringLiteral("审核人"),       QStringLiteral("提交时间")};
    for (int i = 0; i < columns.size(); ++i)
        m_items->InsertColumn(i, columns[i], Qt::AlignLeft, i == 0 ? 200 : 100);
    m_items->SetExtendedStyle(m_items->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP |
                              LVS_EX_FULLROWSELECT);
    const QStringList recorded{QStringLiteral("提交人"), QStringLiteral("已审核人"),
                               QStringLiteral("审核时间"), QStringLiteral("已审核意见")};
    for (int i = 0; i < recorded.size(); ++i)
        m_suggestionList->InsertColumn(i, recorded[i], Qt::AlignLeft, 100);
    m_suggestionList->SetExtendedStyle(m_suggestionList->GetExtendedStyle() | LVS_EX_GRIDLINES |
                                       LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
    {
        // Clearing and refilling the box changes its index, which would call OnResultChanged in
        // between. The controls are brought up to date once at the end instead.
        const QSignalBlocker block(m_result);
        m_result->clear();
        // The order matters: OnSaveOpinion stores the index + 1 as the status, and index 2 is the
        // choice that needs a further auditor.
        m_result->addItems({QStringLiteral("审核完成: 批准"), QStringLiteral("审核完成: 驳回"),
                            QStringLiteral("需进一步审核")});
        m_result->setCurrentIndex(0);
    }
    m_tabs->setCurrentIndex(0);
    decisions.clear();
    // Every audit starts with an undecided entry, so OnOK can count what is left and OnItemChosen
    // finds an entry with an empty opinion.
    for (const AuditInfo& a : audits) {
        AuditDecision d;
        d.suggestion.auditid = a.auditid;
        d.suggestion.submitpersion = a.submitpersion;
        d.suggestion.auditpersion = a.auditpersion;
        decisions[a.auditid] = d;
    }
    FillItemList();
    if (!audits.empty())
        ShowItem(audits.front().type, 0);
    UpdateNextAuditorControls();
}

void CDialogAudit::FillItemList()
{
    // The audits never change while the dialog is open: after the first fill only the decided
    // mark is rewritten, so the row the auditor selected stays selected.
    const bool filled = m_items->GetItemCount() == static_cast<int>(audits.size());
    // Without this a refill would add the audits below the old rows.
    if (!filled)
        m_items->DeleteAllItems();
    for (size_t i = 0; i < audits.size(); ++i) {
        const AuditInfo& a = audits[i];
        const bool decided = decisions.count(a.auditid) && decisions.at(a.auditid).decided;
        const QString mark = decided ? QStringLiteral("已审核") : QStringLiteral("未审核");
        if (filled) {
            m_items->SetItemText(static_cast<int>(i), 0, mark);
            continue;
        }
        const int row = m_items->InsertItem(static_cast<int>(i), mark);
        m_items->SetItemText(row, 1, AuditKindText(a.type));
        m_items->SetItemText(row, 2, AuditStatusText(a.status));
        m_items->SetItemText(row, 3, a.submitpersion);
        m_items->SetItemText(row, 4, a.auditpersion);
        m_items->SetItemText(row, 5, a.submittime);
    }
}

// Opens the page for the kind and loads the audited item into it by its typedbid, not by the
// auditid. A kind outside 1 to 5 or an index outside audits changes nothing, which keeps m_pages
// from being read out of range.
void CDialogAudit::ShowItem(int type, int index)
{
    if (type < 1 || type > 5 || index < 0 || index >= static_cast<int>(audits.size()))
        return;
    currentPage = type - 1;
    m_tabs->setCurrentIndex(currentPage);
    m_pages[static_cast<size_t>(currentPage)]->LoadAndShow(audits[static_cast<size_t>(index)].typedbid);
}

void CDialogAudit::OnItemChosen(int index)
{
    // Nothing chosen (a click beside the items): the page shows what it showed.
    if (index < 0 || index >= static_cast<int>(audits.size()))
        return;
    const AuditInfo& a = audits[static_cast<size_t>(index)];
    ShowItem(a.type, index);
    // Brings back what was saved for this audit in the dialog, or empty fields if nothing was.
    // Text typed for another audit but not saved is replaced.
    const AuditDecision& d = decisions[a.auditid];
    opinion = d.suggestion.suggest;
    nextAuditorName = d.nextAuditor;
    m_opinion->setPlainText(opinion);
    m_auditorEdit->setText(nextAuditorName);
    if (!LoadAuditSuggestions(a.auditid, suggestions))
        ShowMessage(QStringLiteral("查询数据库 auditsuggest失败"));
    FillAuditSuggestionList(m_suggestionList, suggestions);
}

void CDialogAudit::OnResultChanged(int index)
{
    // finalResult 0 means a further audit is needed, 1 that the audit ends with this decision,
    // whether approved or rejected.
    finalResult = index == 2 ? 0 : 1;
    UpdateNextAuditorControls();
}

void CDialogAudit::UpdateNextAuditorControls()
{
    const bool show = finalResult == 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_furtherBox, m_auditorLabel, m_auditorEdit, m_auditorButton})
        w->setVisible(show);
}

void CDialogAudit::OnChooseAuditor()
{
    CDialogAuditPersion chooser(this);
    chooser.OnInitDialog();
    if (ExecModal(&chooser) != IDOK)
        return;
    // Only kept in the dialog for now; OnSaveOpinion takes the name from the field into the
    // decision.
    nextAuditorName = chooser.auditPersion;
    m_auditorEdit->setText(nextAuditorName);
}

// Checks and stores the decision for the selected audit; nothing reaches the database here. Each
// refusal returns before decisions is touched, so an earlier saved decision stays. Saving again
// for the same audit replaces the earlier one.
void CDialogAudit::OnSaveOpinion()
{
    const int row = SelectedRowOf(m_items, audits.size());
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择需要审核的项"));
        return;
    }
    const AuditInfo& a = audits[static_cast<size_t>(row)];
    // Judged by the status the audit had when the list was loaded; WriteAuditDecisions checks
    // again when it writes.
    if (IsAuditFinished(a.status)) {
        ShowMessage(QStringLiteral("该审核项已经完成，不能再添加审核"));
        return;
    }
    // Upper and lower case do not count when the auditor is compared with the current member.
    if (a.auditpersion.compare(g_currentUser.name, Qt::CaseInsensitive) != 0) {
        ShowMessage(QStringLiteral("不是审核人，不能添加审核"));
        return;
    }
    opinion = m_opinion->toPlainText();
    nextAuditorName = m_auditorEdit->text();
    if (opinion.isEmpty()) {
        ShowMessage(QStringLiteral("审核意见不能为空"));
        return;
    }
    const int r = m_result->currentIndex();
    AuditDecision d;
    // Index 0 gives 1 (approve), 1 gives 2 (reject), 2 gives 3 (needs further audit).
    d.status = r + 1;
    if (r == 2) {
        finalResult = 0;
        if (nextAuditorName.isEmpty()) {
            ShowMessage(QStringLiteral("需要进一步审核，但是审核人为空"));
            return;
        }
        // Set for status 3 only; with the other results nextAuditor stays empty even if the hidden
        // field still holds a name.
        d.nextAuditor = nextAuditorName;
    } else {
        finalResult = 1;
    }
    d.suggestion.auditid = a.auditid;
    d.suggestion.submitpersion = a.submitpersion;
    d.suggestion.auditpersion = a.auditpersion;
    d.suggestion.suggest = opinion;
    // The time of saving the opinion, not of the later OK.
    d.suggestion.audittime = NowText();
    d.decided = 1;
    decisions[a.auditid] = d;
    // Only turns the mark of the row to decided; the selection stays.
    FillItemList();
    ShowMessage(QStringLiteral("保存完成"));
}

void CDialogAudit::OnOK()
{
    // With three audits and one saved, the user is asked about 2. If he agrees the dialog closes,
    // and only the saved decision is written; any other answer keeps it open.
    int undecided = 0;
    for (const auto& [id, d] : decisions)
        if (!d.decided)
            ++undecided;
    if (undecided > 0 &&
        ShowMessage(QStringLiteral("您还有%1个项没有审核确定需要保存退出吗？").arg(undecided), MB_OKCANCEL,
                    QStringLiteral("提示")) != IDOK)
        return;
    accept();
}

// ------------------------------------------------------------------------------ the chooser

CDialogAuditPersion::CDialogAuditPersion(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("审核人"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择审核人："), this));
    auditorList = new QComboBox(this);
    auditorList->setMinimumWidth(220);
    layout->addWidget(auditorList);
    layout->addLayout(OkCancelRow(this, QStringLiteral("确定"), [this] { OnOK(); }));
}

void CDialogAuditPersion::OnInitDialog()
{
    LoadAuditors();
}

void CDialogAuditPersion::LoadAuditors()
{
    auditorList->clear();
    QStringList names;
    // The :: reaches the function that reads the members; the method of the same name would hide
    // it. On failure the box stays empty.
    if (!::LoadAuditors(names)) {
        ShowMessage(QStringLiteral("查询数据库 members失败"));
        return;
    }
    auditorList->addItems(names);
    if (!names.isEmpty())
        auditorList->setCurrentIndex(0);
}

void CDialogAuditPersion::OnOK()
{
    // With an empty list the name is empty too. The chooser still closes with OK, and
    // OnSaveOpinion then refuses a further audit without an auditor.
    auditPersion = auditorList->currentText();
    accept();
}
