/*
 * Enters a deduction from an advance as an amount that must not be positive and must not exceed a
 * given limit in size. The caller's presets flow in at two moments: OnInitDialog copies the
 * information line and proposed amount into widgets, while OnConfirm reads the limit, the kind and
 * the store callback. OnConfirm builds a row from the form, offers it to the callback and keeps it
 * in the record on success.
 */
#include "finance/DialogDecPreRecvPay.h"

#include "common/DialogContentValue.h"
#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/ScopedLookups.h"
#include "finance/AccountChoice.h"
#include "finance/AdvanceStore.h"
#include "finance/CounterpartyChoice.h"
#include "finance/EditorParts.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CDialogDecPreRecvPay::CDialogDecPreRecvPay(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("直接抵扣预收预付款"));
    m_addPerson = g_currentUser.name;
    // Taken when the dialog is constructed and written to addtime, independent of the deduction
    // time, which the user can edit.
    m_addTime = NowText();

    infoLabel = new QLabel(this);
    amountEdit = new QLineEdit(this);
    payMethodCombo = new QComboBox(this);
    payMethodButton = DotsButton(this);
    accountCombo = new QComboBox(this);
    timeEdit = new QDateTimeEdit(Now(), this);
    timeEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    timeEdit->setCalendarPopup(true);
    handlerCombo = new QComboBox(this);
    summaryEdit = new QPlainTextEdit(this);
    summaryEdit->setFixedHeight(70);

    QPushButton* ok = FinishEditorForm(
        this,
        EditorRows(this, {{QString(), infoLabel},
                          {QStringLiteral("抵扣金额："), amountEdit},
                          {QStringLiteral("支付方式："), FieldWith(this, {payMethodCombo, payMethodButton})},
                          {QStringLiteral("对应账户："), accountCombo},
                          {QStringLiteral("抵扣时间："), timeEdit},
                          {QStringLiteral("经办人："), handlerCombo},
                          {QStringLiteral("备注："), summaryEdit, true}}));
    connect(ok, &QPushButton::clicked, this, &CDialogDecPreRecvPay::OnConfirm);
    connect(payMethodButton, &QPushButton::clicked, this, &CDialogDecPreRecvPay::OnEditPayMethods);
    resize(420, sizeHint().height());
}

void CDialogDecPreRecvPay::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogDecPreRecvPay::OnInitDialog()
{
    // Makes a second call harmless: refilling would reset the combos and put the proposed amount
    // over a typed one.
    if (m_initialised)
        return;
    m_initialised = true;
    FillAccountChoice(accountCombo, LoadVisibleBankAccounts());
    FillResponsibleChoice(handlerCombo, {QStringLiteral("无")}, false, QString());
    FillNames(payMethodCombo, CategoryNames(5, QStringLiteral("paymethod")));
    // Copied once, so infoText and amountText must be set before the first show or OnConfirm;
    // later changes to them do not reach the form.
    infoLabel->setText(infoText);
    amountEdit->setText(amountText);
}

void CDialogDecPreRecvPay::OnEditPayMethods()
{
    CDialogContentValue dialog(this);
    // Read before FillNames rebuilds the list, because the selection has to be restored
    // afterwards.
    const QString before = payMethodCombo->currentText();
    const auto edited = EditValues(&dialog, QStringLiteral("paymethod"), 5, QStringLiteral("付款方式"));
    // Refilled even when no value was chosen, since the list of methods may have been edited in
    // the dialog all the same. Then the value chosen there is selected, or else the earlier one.
    FillNames(payMethodCombo, CategoryNames(5, QStringLiteral("paymethod")));
    SelectOrKeep(payMethodCombo, edited ? dialog.chosenValue : before);
}

void CDialogDecPreRecvPay::OnConfirm()
{
    if (!m_initialised)
        OnInitDialog();
    if (amountEdit->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("抵扣金额不能为空"));
        return;
    }
    const TypedAmount typed = ReadTypedAmount(QStringLiteral("抵扣金额"), amountEdit->text());
    if (!typed.ok)
        return;
    // The sign and limit checks are made on Money values, so both sides are compared as amounts of
    // money and not as raw doubles.
    const Money amount = Money::FromDouble(typed.value);
    if (amount.Cents() > 0) {
        ShowMessage(QStringLiteral("直接抵扣应该为负"));
        return;
    }
    const Money limit = Money::FromDouble(deductibleLimit);
    // The amount is not positive here, so its negation is its size. With a limit of 100.00,
    // -100.00 passes, while -100.01 is refused because 100.01 is above 100.00.
    if (-amount > limit) {
        ShowMessage(QStringLiteral("抵扣的金额: %1, 大于可以抵扣的金额: %2, 不能抵扣")
                        .arg((-amount).Text(), limit.Text()));
        return;
    }
    PrePayShouInfo row = record;
    // The kind picks the field and the other one is zero; the sign is kept. With kind 1, -50 gives
    // preshoumoney 0 and prepaymoney -50.
    row.preshoumoney = kind == 0 ? amount.ToDouble() : 0.0;
    row.prepaymoney = kind == 0 ? 0.0 : amount.ToDouble();
    row.assbankid = ChosenAccountId(accountCombo);
    // The combo's text is taken over only together with a real account id; without one the name is
    // stored empty.
    row.assbankacc = row.assbankid > 0 ? accountCombo->currentText() : QString();
    row.inouttype = kind;
    row.addpersion = m_addPerson;
    row.owetime = timeEdit->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    row.paymethod = payMethodCombo->currentText();
    row.prepayshoutype = DirectDeductionCategory();
    row.responspersion = handlerCombo->currentText();
    row.summary = summaryEdit->toPlainText();
    row.addtime = m_addTime;
    // Without a callback the row is accepted unstored and the caller finds it in the record. The
    // callback gets the row by reference, so what it changes there, such as an id, reaches the
    // record. No message is shown here when it returns false.
    if (store && !store(row))
        return;
    record = row;
    accept();
}
