/*
 * Edits one receivable plan, new or stored. OnInitDialog fills the controls from the preset
 * members or, on a modify, from the row read again from storage. While the form is open, compName,
 * orderText, tradeId and counterpartyId hold the state behind the controls: ReadControls pulls
 * typed text into them, and ShowOrderText puts the order back into the combo after a refill. OnOK
 * merges everything into a copy of `plan`, stores it, and takes it over only on success.
 */
#include "finance/DialogYingShou.h"

#include "common/DatePicker.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "finance/AccountChoice.h"
#include "finance/PlanStore.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

CDialogYingShou::CDialogYingShou(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("回款计划"));
    // Defaults for a new plan; a modify replaces both with the stored values, so the first creator
    // and day are kept.
    addTime = Today().toString(QStringLiteral("yyyy-MM-dd"));
    addPerson = g_currentUser.name;

    auto* company = new QWidget(this);
    compNameEdit = new QLineEdit(company);
    chooseButton = new CCounterpartyButton(QStringLiteral("选择客户"), company);
    auto* companyRow = new QHBoxLayout(company);
    companyRow->setContentsMargins(0, 0, 0, 0);
    companyRow->addWidget(compNameEdit, 1);
    companyRow->addWidget(chooseButton);

    amountEdit = new QLineEdit(QStringLiteral("0"), this);
    oweDateEdit = MakeDatePicker(this, Today());
    expectDateEdit = MakeDatePicker(this, Today());

    auto* finish = new QWidget(this);
    openRadio = new QRadioButton(QStringLiteral("没有收完"), finish);
    finishedRadio = new QRadioButton(QStringLiteral("收款完毕"), finish);
    auto* group = new QButtonGroup(finish);
    group->addButton(openRadio);
    group->addButton(finishedRadio);
    auto* finishRow = new QHBoxLayout(finish);
    finishRow->setContentsMargins(0, 0, 0, 0);
    finishRow->addWidget(openRadio);
    finishRow->addWidget(finishedRadio);
    finishRow->addStretch(1);

    responsibleCombo = new QComboBox(this);
    instalmentCombo = new QComboBox(this);
    orderCombo = new QComboBox(this);
    orderCombo->setEditable(true);
    // A typed order number stays plain text and does not become an entry of the list when Enter is
    // pressed.
    orderCombo->setInsertPolicy(QComboBox::NoInsert);
    summaryEdit = new QPlainTextEdit(this);
    summaryEdit->setFixedHeight(80);
    scheduleCheck = new QCheckBox(QStringLiteral("添加到日程中提醒"), this);

    QPushButton* ok =
        FinishEditorForm(this, EditorRows(this, {{QStringLiteral("公司名称："), company},
                                                 {QStringLiteral("应收金额："), amountEdit},
                                                 {QStringLiteral("欠款时间："), oweDateEdit},
                                                 {QStringLiteral("预计收款时间："), expectDateEdit},
                                                 {QStringLiteral("是否收款完毕："), finish},
                                                 {QStringLiteral("负责人："), responsibleCombo},
                                                 {QStringLiteral("回款期次："), instalmentCombo},
                                                 {QStringLiteral("对应销售订单："), orderCombo},
                                                 {QStringLiteral("备注："), summaryEdit, true},
                                                 {QString(), scheduleCheck}}));
    connect(ok, &QPushButton::clicked, this, &CDialogYingShou::OnOK);
    connect(chooseButton->mainButton, &QPushButton::clicked, this, &CDialogYingShou::OnChooseCustomer);
    connect(chooseButton->menuButton, &QToolButton::clicked, this, &CDialogYingShou::OnChooseDropDown);
    // Only a pick by the user arrives here; the setCurrentIndex calls in ShowOrderText leave
    // tradeId alone.
    connect(orderCombo, &QComboBox::activated, this, &CDialogYingShou::OnOrderSelChange);
    resize(460, sizeHint().height());
}

void CDialogYingShou::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

// Has no guard of its own: showEvent and OnOK test m_initialised first, because another run would
// reset the form to its starting values.
void CDialogYingShou::OnInitDialog()
{
    m_initialised = true;
    openRadio->setChecked(true);
    instalmentCombo->clear();
    instalmentCombo->addItems(InstalmentLabels());
    instalmentCombo->setCurrentIndex(0);
    QString responsible;
    // A preset order is offered before anything else is chosen; its number gets selected by
    // ShowOrderText at the end.
    if (tradeId > 0) {
        orders = LoadTransactionTitle(tradeId);
        FillOrderCombo();
    }
    if (isModify) {
        // Start from the stored row: the list's row does not carry every column.
        if (plan.yingshouid > 0) {
            const YingShouPlanInfo stored = LoadReceivablePlan(plan.yingshouid);
            // Only a row with the same id is taken over, so when the load brings back something
            // else the caller's row stays in use.
            if (stored.yingshouid == plan.yingshouid)
                plan = stored;
        }
        amountEdit->setText(Money::FromDouble(plan.yinshouprice).Text());
        tradeId = plan.tradeid;
        counterpartyId = plan.customerid;
        addPerson = plan.addpersion;
        compName = plan.compname;
        responsible = plan.responspersion;
        summaryEdit->setPlainText(plan.summary);
        SelectOrKeep(instalmentCombo, plan.yingshouplancount);
        orderText = plan.sellno;
        addTime = plan.addtime;
        expectDateEdit->setDate(StoredDayOrToday(plan.expectrecvtime));
        oweDateEdit->setDate(StoredDayOrToday(plan.owetime));
        (plan.isyingshoufinish == 1 ? finishedRadio : openRadio)->setChecked(true);
        // Amount and both dates are fixed once a plan is stored. OnOK accordingly skips reading
        // the amount on a modify and keeps the stored one.
        amountEdit->setEnabled(false);
        oweDateEdit->setEnabled(false);
        expectDateEdit->setEnabled(false);
    }
    FillResponsibleChoice(responsibleCombo, {}, true, responsible);
    compNameEdit->setText(compName);
    // Has to come last, when both the combo's entries and orderText are settled.
    ShowOrderText();
}

// Entry 0 is blank with id 0, meaning no order. Orders without a number are left out, since the
// user could not tell them apart.
void CDialogYingShou::FillOrderCombo()
{
    orderCombo->clear();
    orderCombo->addItem(QString(), 0);
    for (const TransactionBriefInfo& order : orders) {
        const QString number = order.sellno.trimmed();
        if (!number.isEmpty())
            orderCombo->addItem(number, order.transactionid);
    }
}

// Selects the first entry that begins with orderText, starting at 1 to skip the blank one. An
// empty orderText selects the blank entry, and a number that is not offered is shown as typed
// text.
void CDialogYingShou::ShowOrderText()
{
    if (!orderText.isEmpty())
        for (int i = 1; i < orderCombo->count(); ++i)
            if (orderCombo->itemText(i).startsWith(orderText)) {
                orderCombo->setCurrentIndex(i);
                return;
            }
    if (orderText.isEmpty() && orderCombo->count() > 0) {
        orderCombo->setCurrentIndex(0);
        return;
    }
    // The order of these two calls matters: setting the index to -1 clears the edit field, so the
    // text must be put in afterwards.
    orderCombo->setCurrentIndex(-1);
    orderCombo->setEditText(orderText);
}

void CDialogYingShou::OnOrderSelChange(int index)
{
    // The blank entry carries id 0, so picking it removes the link to an order.
    tradeId = index >= 0 ? orderCombo->itemData(index).toInt() : 0;
    orderText = orderCombo->itemText(index);
}

void CDialogYingShou::ReadControls()
{
    compName = compNameEdit->text();
    orderText = orderCombo->currentText();
}

void CDialogYingShou::ChooseBy(CounterpartyKind kind)
{
    const ChosenCounterparty chosen = ChooseCounterparty(kind);
    if (chosen.kind == CounterpartyKind::None)
        return;
    // Saves what was typed before the combo is refilled, since clearing it also empties its edit
    // field. The company name read here is then replaced by the chosen one.
    ReadControls();
    compName = chosen.name;
    counterpartyId = chosen.id;
    // For a customer the offered orders become his own; orderText survives the refill and is
    // matched against them by ShowOrderText.
    if (kind == CounterpartyKind::Customer) {
        orders = LoadTransactionsOfCustomer(chosen.id);
        FillOrderCombo();
    } else if (kind == CounterpartyKind::Supplier) {
        FillOrderCombo();
    }
    compNameEdit->setText(compName);
    // For a member the combo was not refilled, so its selection and text still stand.
    if (kind != CounterpartyKind::Member)
        ShowOrderText();
}

void CDialogYingShou::OnChooseCustomer()
{
    ChooseBy(CounterpartyKind::Customer);
}

void CDialogYingShou::OnChooseDropDown()
{
    ChooseBy(PickCounterpartyKind(chooseButton));
}

void CDialogYingShou::OnOK()
{
    if (!m_initialised)
        OnInitDialog();
    if (isModify && !g_currentUser.IsAdministrator() && !g_currentUser.rights.editReceivablePlans) {
        ShowMessage(QStringLiteral("你没有权限修改"));
        return;
    }
    ReadControls();
    // Starts from `plan` so that its id and the columns the form does not show are kept.
    YingShouPlanInfo edited = plan;
    if (!isModify) {
        // A figure that cannot be accepted ends the method with the dialog still open.
        const TypedAmount amount = ReadTypedAmount(QStringLiteral("应收金额"), amountEdit->text());
        if (!amount.ok)
            return;
        edited.yinshouprice = amount.value;
    }
    edited.sellno = orderText;
    edited.customerid = counterpartyId;
    edited.tradeid = tradeId;
    edited.addpersion = addPerson;
    edited.compname = compName;
    edited.responspersion = responsibleCombo->currentText();
    edited.summary = summaryEdit->toPlainText();
    edited.addtime = addTime;
    edited.expectrecvtime = PickerDayText(expectDateEdit);
    edited.owetime = PickerDayText(oweDateEdit);
    edited.isyingshoufinish = finishedRadio->isChecked() ? 1 : 0;
    // With no entry selected, the instalment already in the plan stays.
    if (instalmentCombo->currentIndex() >= 0)
        edited.yingshouplancount = instalmentCombo->currentText();
    addToSchedule = scheduleCheck->isChecked();
    // A failure leaves `plan` untouched and the dialog open, so the user can try again with the
    // input intact.
    if (!StoreReceivablePlan(edited, addToSchedule)) {
        ShowMessage(QStringLiteral("保存回款计划失败"));
        return;
    }
    plan = edited;
    accept();
}
