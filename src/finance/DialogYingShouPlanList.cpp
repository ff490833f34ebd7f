/*
 * Shows the receivable plans of one order in a dialog wrapped around a single list page. When
 * first shown, the dialog hands its transaction to the page, and the page uses that copy both to
 * select rows by tradeid and to preset a new plan's order and counterparty. Closing the dialog
 * saves the list layout.
 */
#include "finance/DialogYingShouPlanList.h"

#include "data/CurrentUser.h"
#include "data/RowTables.h"
#include "finance/DialogYingShou.h"
#include "finance/PlanStore.h"
#include "platform/Dialogs.h"

#include <QCloseEvent>
#include <QVBoxLayout>

COrderPlansPage::COrderPlansPage(QWidget* parent) : CReceivablePlanPage(parent)
{
    ListPageDecl decl = PlanDecl(QStringLiteral("yingshouplanlist.ini"));
    decl.strip = {WordWrapBox(), StatusLine()};
    decl.buttons = {{QStringLiteral("添加收款计划"), ListCommand::Add, [this] { OnAddPlan(); }},
                    {QStringLiteral("修改"), ListCommand::Modify, [this] { OnModifyPlan(); }},
                    {QStringLiteral("删除"), ListCommand::Delete, {}}};
    decl.loadOnOpen = true;
    Build(std::move(decl));
    ConnectList();
}

bool COrderPlansPage::LoadRows()
{
    // Without a login this counts as a successful load: no query, no message, and m_plans is not
    // restarted.
    if (!g_currentUser.loggedIn)
        return true;
    if (!LoadPlanRows({QStringLiteral("tradeid = ?"), {transaction.transactionid}}, m_plans.Start())) {
        ShowMessage(QStringLiteral("查询数据库 yingshou失败"));
        return false;
    }
    return true;
}

void COrderPlansPage::PresetNewPlan(CDialogYingShou& editor)
{
    // A company name of nothing but spaces counts as empty, and the contact's name takes its
    // place.
    editor.compName =
        transaction.compname.trimmed().isEmpty() ? transaction.contactorname : transaction.compname;
    editor.orderText = transaction.sellno;
    editor.counterpartyId = transaction.customerid;
    editor.tradeId = transaction.transactionid;
}

CDialogYingShouPlanList::CDialogYingShouPlanList(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("收款计划"));
    page = new COrderPlansPage(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page);
    resize(900, 480);
}

void CDialogYingShouPlanList::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogYingShouPlanList::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    // The copy has to come before OnInitialUpdate, since LoadRows binds the page's own
    // transactionid, not the dialog's.
    page->transaction = transaction;
    page->OnInitialUpdate();
}

void CDialogYingShouPlanList::closeEvent(QCloseEvent* event)
{
    page->SaveLayout();
    QDialog::closeEvent(event);
}
