/*
 * Shows the pay plans of one purchase in a list and lets the user add, change and delete them. The
 * vector `plans` is the working copy: row r of the list shows plans[r], so each change to the
 * vector is followed by FillList. The ids and names must be set before OnInitDialog, which loads
 * the plans when there is a purchase id. Adding and changing are stored by the plan editor, while
 * deleting runs its own SQL here.
 */
#include "purchase/DialogPayPlanList.h"

#include "common/hooks/FinanceDialogs.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "lists/ListTexts.h"
#include "lists/StripeListCtrl.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One text per column, in the order of the captions in the constructor; a column added or moved
// there must change here too. A paystatus other than 0 reads as done.
QStringList PlanTexts(const PayPlanInfo& p)
{
    return {p.supplyer,      p.purchasetitle,
            p.planpaytime,   Money::FromDouble(p.paymoney).Text(),
            p.periode,       p.paystatus != 0 ? QStringLiteral("完成") : QStringLiteral("未完成"),
            p.responpersion, p.addpersion,
            p.summary};
}

} // namespace

CDialogPayPlanList::CDialogPayPlanList(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("付款计划"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    addButton = new QPushButton(QStringLiteral("添加计划"), this);
    modifyButton = new QPushButton(QStringLiteral("修改计划"), this);
    deleteButton = new QPushButton(QStringLiteral("删除计划"), this);
    for (QPushButton* b : {addButton, modifyButton, deleteButton}) {
        // In a QDialog push buttons are auto-default, so Enter would otherwise press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    list = new CStripeListCtrl(this);
    list->SetSingleSelection(true);
    const QStringList captions = {
        QStringLiteral("供应商"),   QStringLiteral("采购单"), QStringLiteral("计划付款时间"),
        QStringLiteral("付款金额"), QStringLiteral("期次"),   QStringLiteral("状态"),
        QStringLiteral("负责人"),   QStringLiteral("添加人"), QStringLiteral("备注")};
    for (int i = 0; i < captions.size(); ++i)
        list->InsertColumn(i, captions[i], Qt::AlignLeft, 100);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                           LVS_EX_HEADERDRAGDROP);
    layout->addWidget(list, 1);
    connect(addButton, &QPushButton::clicked, this, &CDialogPayPlanList::OnAddPlan);
    connect(modifyButton, &QPushButton::clicked, this, &CDialogPayPlanList::OnModifyPlan);
    connect(deleteButton, &QPushButton::clicked, this, &CDialogPayPlanList::OnDeletePlan);
    resize(900, 420);
}

CDialogPayPlanList::~CDialogPayPlanList() = default;

// Checks the row against the vector, so callers may index `plans` with a result of 0 or more. With
// three plans, row 5 gives -1.
int CDialogPayPlanList::SelectedPlan() const
{
    const std::vector<int> rows = list->GetSelectedRows();
    const int row = rows.empty() ? -1 : rows.front();
    return row < static_cast<int>(plans.size()) ? row : -1;
}

void CDialogPayPlanList::OnInitDialog()
{
    // Without a purchase id nothing is queried, and the list shows the plans already put into the
    // vector.
    if (purchaseId > 0)
        LoadRecords(purchaseId);
    FillList();
}

bool CDialogPayPlanList::LoadRecords(int purchaseid)
{
    // With nobody logged in this counts as success and leaves `plans` as it was.
    if (!g_currentUser.loggedIn)
        return true;
    if (!QueryRowsWhere<PayPlanInfo>(QStringLiteral("purchaseid = ?"), {purchaseid}, &plans)) {
        ShowMessage(QStringLiteral("查询数据库planpay失败"));
        return false;
    }
    return true;
}

void CDialogPayPlanList::FillList()
{
    list->DeleteAllItems();
    for (size_t r = 0; r < plans.size(); ++r) {
        const QStringList texts = PlanTexts(plans[r]);
        const int row = list->InsertItem(static_cast<int>(r), texts.front());
        for (int c = 1; c < texts.size(); ++c)
            list->SetItemText(row, c, texts[c]);
    }
}

void CDialogPayPlanList::OnAddPlan()
{
    PayPlanInfo plan;
    plan.supplyerid = supplierId;
    plan.supplyer = supplierName;
    plan.purchaseid = purchaseId;
    plan.purchasetitle = purchaseTitle;
    if (!PayPlanDialog().Open(plan, false))
        return; // the editor stored the plan
    plans.push_back(plan);
    FillList();
}

void CDialogPayPlanList::OnModifyPlan()
{
    const int row = SelectedPlan();
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择需要修改的列"));
        return;
    }
    // The editor works on a copy, so a cancelled edit leaves the plan in the list unchanged.
    PayPlanInfo plan = plans[static_cast<size_t>(row)];
    if (!PayPlanDialog().Open(plan, true))
        return;
    plans[static_cast<size_t>(row)] = plan;
    FillList();
    // Refilling the list rebuilt its rows, so the changed plan is selected again.
    list->SelectOnly(row);
}

void CDialogPayPlanList::OnDeletePlan()
{
    const int row = SelectedPlan();
    if (row < 0) {
        ShowMessage(PleaseSelectText());
        return;
    }
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO, PromptCaption()) != IDYES)
        return;
    const int id = plans[static_cast<size_t>(row)].planpayid;
    // The row leaves the list after the database reports exactly 1; any other result keeps it
    // there.
    if (g_localDb.ExecSql(QStringLiteral("delete from planpay where planpayid = ?"), {id}) != 1) {
        ShowMessage(QStringLiteral("删除付款计划失败"));
        return;
    }
    plans.erase(plans.begin() + row);
    FillList();
}
