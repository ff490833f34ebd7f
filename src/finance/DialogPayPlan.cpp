/*
 * Enters or changes a payment plan toward a counterparty, optionally linked to a purchase.
 * OnInitDialog fills the form from the caller's presets or, with isModify set, from the stored
 * plan; the lookups then replace the counterparty, and OnConfirm gathers everything into a copy of
 * the plan and stores it. The chosen purchase lives in linkedPurchaseId beside the combo box, and
 * code that changes the box's selection has to keep the two in step. Presets must be in place
 * before the first show or OnConfirm.
 */
#include "finance/DialogPayPlan.h"

#include "common/DatePicker.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "finance/AccountChoice.h"
#include "finance/PlanStore.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

CDialogPayPlan::CDialogPayPlan(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("付款计划"));
    addPerson = g_currentUser.name;

    auto* counterparty = new QWidget(this);
    counterpartyEdit = new QLineEdit(counterparty);
    queryButton = new CCounterpartyButton(QStringLiteral("查询"), counterparty);
    auto* row = new QHBoxLayout(counterparty);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(counterpartyEdit, 1);
    row->addWidget(queryButton);

    purchaseCombo = new QComboBox(this);
    planDateEdit = MakeDatePicker(this, Today());
    // A new plan starts with the amount "0"; a stored one gets its own figure in OnInitDialog.
    amountEdit = new QLineEdit(QStringLiteral("0"), this);
    periodCombo = new QComboBox(this);
    responsibleCombo = new QComboBox(this);
    statusCombo = new QComboBox(this);
    summaryEdit = new QPlainTextEdit(this);
    summaryEdit->setFixedHeight(80);

    QPushButton* ok =
        FinishEditorForm(this, EditorRows(this, {{QStringLiteral("供应商(客户)："), counterparty},
                                                 {QStringLiteral("采购单："), purchaseCombo},
                                                 {QStringLiteral("计划付款时间："), planDateEdit},
                                                 {QStringLiteral("付款金额："), amountEdit},
                                                 {QStringLiteral("期次："), periodCombo},
                                                 {QStringLiteral("负责人："), responsibleCombo},
                                                 {QStringLiteral("状态："), statusCombo},
                                                 {QStringLiteral("备注："), summaryEdit, true}}));
    connect(ok, &QPushButton::clicked, this, &CDialogPayPlan::OnConfirm);
    // The main half of the button goes straight to suppliers, while the menu half asks for the
    // kind of counterparty first.
    connect(queryButton->mainButton, &QPushButton::clicked, this, &CDialogPayPlan::OnQuerySupplier);
    connect(queryButton->menuButton, &QToolButton::clicked, this, &CDialogPayPlan::OnLookupMenu);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // FillPurchases and ChooseBy set linkedPurchaseId themselves.
    connect(purchaseCombo, &QComboBox::activated, this, &CDialogPayPlan::OnPurchaseChanged);
    resize(440, sizeHint().height());
}

void CDialogPayPlan::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogPayPlan::FillPurchases()
{
    purchaseCombo->clear();
    int at = -1;
    for (const PurchaseInfo& p : purchases) {
        // The id travels as item data, since the linked purchase is found by id and the text shows
        // the number.
        purchaseCombo->addItem(p.purchaseno, p.purchaseid);
        // The first match wins if an id is listed twice.
        if (at < 0 && p.purchaseid == linkedPurchaseId)
            at = purchaseCombo->count() - 1;
    }
    // With purchases 7 and 9, a link to 9 selects index 1; a link to 5, or none, falls to index 0
    // and the link becomes 7. With no purchases the index stays -1 and the link keeps its value,
    // which OnConfirm relies on.
    if (at < 0 && purchaseCombo->count() > 0) {
        at = 0;
        linkedPurchaseId = purchaseCombo->itemData(0).toInt();
    }
    purchaseCombo->setCurrentIndex(at);
}

void CDialogPayPlan::OnInitDialog()
{
    m_initialised = true;
    // Cleared first because this method is public and has no guard of its own; a second call would
    // otherwise list the labels twice.
    periodCombo->clear();
    periodCombo->addItems(InstalmentLabels());
    statusCombo->clear();
    // The order matches paystatus: index 0 is unpaid, index 1 is paid.
    statusCombo->addItems({QStringLiteral("未付"), QStringLiteral("已付")});
    statusCombo->setCurrentIndex(0);
    QString responsible;
    if (isModify) {
        // Start from the stored row: the caller's copy (a list's row) may be older than the table.
        plan = StoredRowOf(plan);
        planDateEdit->setDate(StoredDayOrToday(plan.planpaytime));
        SelectOrKeep(periodCombo, plan.periode);
        // Kept for OnConfirm, which hands it to ReadTypedAmount along with the text of the edit.
        m_shownAmount = KeptFigure(plan.paymoney);
        amountEdit->setText(m_shownAmount.Text());
        responsible = plan.responpersion;
        // Overrides the current user set by the constructor, so changing a plan does not change
        // who entered it.
        addPerson = plan.addpersion;
        counterpartyId = plan.supplyerid;
        counterpartyName = plan.supplyer;
        linkedPurchaseId = plan.purchaseid;
        statusCombo->setCurrentIndex(plan.paystatus == 1 ? 1 : 0);
        summaryEdit->setPlainText(plan.summary);
    }
    // Has to follow the block above, which sets both ids for a stored plan. When both are known,
    // the loaded purchases replace any the caller preset; otherwise the preset list stays. A
    // stored plan without a purchase thus loads none, so FillPurchases does not link it to a
    // supplier's first purchase.
    if (linkedPurchaseId > 0 && counterpartyId > 0)
        purchases = LoadPurchasesOfCustomer(counterpartyId);
    FillPurchases();
    FillResponsibleChoice(responsibleCombo, {QStringLiteral("无")}, false, responsible);
    counterpartyEdit->setText(counterpartyName);
}

void CDialogPayPlan::OnPurchaseChanged(int index)
{
    // An index of -1 means no entry, and the link is then left alone.
    if (index >= 0)
        linkedPurchaseId = purchaseCombo->itemData(index).toInt();
}

void CDialogPayPlan::ChooseBy(CounterpartyKind kind)
{
    const ChosenCounterparty chosen = ChooseCounterparty(kind);
    // Nothing was chosen: name, id and purchases stay as they were.
    if (chosen.kind == CounterpartyKind::None)
        return;
    counterpartyName = chosen.name;
    counterpartyId = chosen.id;
    counterpartyEdit->setText(counterpartyName);
    if (kind != CounterpartyKind::Supplier)
        return;
    // FillPurchases is not used here because it would look for the old link first; a newly chosen
    // supplier starts at its first purchase.
    purchases = LoadPurchasesOfCustomer(chosen.id);
    purchaseCombo->clear();
    for (const PurchaseInfo& p : purchases)
        purchaseCombo->addItem(p.purchaseno, p.purchaseid);
    // Another supplier's purchase is never this one's: without purchases the plan names none.
    linkedPurchaseId = purchaseCombo->count() > 0 ? purchaseCombo->itemData(0).toInt() : 0;
    purchaseCombo->setCurrentIndex(purchaseCombo->count() > 0 ? 0 : -1);
}

void CDialogPayPlan::OnQuerySupplier()
{
    ChooseBy(CounterpartyKind::Supplier);
}

void CDialogPayPlan::OnLookupMenu()
{
    ChooseBy(PickCounterpartyKind(queryButton));
}

void CDialogPayPlan::OnConfirm()
{
    if (!m_initialised)
        OnInitDialog();
    const TypedAmount amount = ReadTypedAmount(QStringLiteral("付款金额"), amountEdit->text(), m_shownAmount);
    if (!amount.ok)
        return;
    // Read from the edit, since the user can type a name without using the lookup. Trimming serves
    // the emptiness test; the name is stored as typed.
    counterpartyName = counterpartyEdit->text();
    if (counterpartyName.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("供应商或客户不能为空"));
        return;
    }
    // For a stored plan this copies the row reloaded in OnInitDialog, so fields without a widget
    // keep the table's values and not those of the caller's older copy. The plan member is
    // replaced after a successful store, so a failed one can be tried again from the same state.
    PayPlanInfo edited = plan;
    edited.planpaytime = PickerDayText(planDateEdit);
    edited.periode = periodCombo->currentText();
    edited.paymoney = amount.value;
    edited.responpersion = responsibleCombo->currentText();
    edited.addpersion = addPerson;
    edited.supplyerid = counterpartyId;
    edited.supplyer = counterpartyName;
    edited.purchaseid = linkedPurchaseId;
    // A purchase the box does not list (no purchases loaded) keeps the number the plan held; a
    // plan that names no purchase has no number.
    if (purchaseCombo->currentIndex() >= 0)
        edited.purchasetitle = purchaseCombo->currentText();
    else if (linkedPurchaseId == 0)
        edited.purchasetitle.clear();
    // Any index other than 1 is stored as 0, the same mapping OnInitDialog uses to show the
    // status.
    edited.paystatus = statusCombo->currentIndex() == 1 ? 1 : 0;
    edited.summary = summaryEdit->toPlainText();
    if (!StorePayPlan(edited)) {
        ShowMessage(QStringLiteral("保存付款计划失败"));
        return;
    }
    plan = edited;
    accept();
}
