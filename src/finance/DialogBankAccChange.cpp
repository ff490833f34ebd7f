/*
 * Enters one transfer between two accounts and hands it to StoreTransfer. The constructor builds
 * the widgets with defaults for a new transfer; OnInitDialog then loads the accounts and copies a
 * stored record into the form, and OnOK checks the form and writes it back into a copy of the
 * record. Both showEvent and OnOK run OnInitDialog if it has not run yet, so the record has to be
 * set before whichever comes first.
 */
#include "finance/DialogBankAccChange.h"

#include "common/DatePicker.h"
#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/ScopedLookups.h"
#include "finance/AccountChoice.h"
#include "finance/BankAccountStore.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CDialogBankAccChange::CDialogBankAccChange(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("转账信息"));
    m_operator = g_currentUser.name;
    outAccountCombo = new QComboBox(this);
    inAccountCombo = new QComboBox(this);
    amountEdit = new QLineEdit(this);
    dateEdit = MakeDatePicker(this, Today());
    summaryEdit = new QPlainTextEdit(this);
    summaryEdit->setFixedHeight(80);
    QPushButton* ok =
        FinishEditorForm(this, EditorRows(this, {{QStringLiteral("转出账户："), outAccountCombo},
                                                 {QStringLiteral("转入账户："), inAccountCombo},
                                                 {QStringLiteral("转账金额："), amountEdit},
                                                 {QStringLiteral("转账时间："), dateEdit},
                                                 {QStringLiteral("备注："), summaryEdit, true}}));
    connect(ok, &QPushButton::clicked, this, &CDialogBankAccChange::OnOK);
    resize(420, sizeHint().height());
}

void CDialogBankAccChange::showEvent(QShowEvent* event)
{
    // A later show of the same object skips the filling, so input already in the form is not
    // overwritten from the record.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogBankAccChange::OnInitDialog()
{
    m_initialised = true;
    m_accounts = LoadVisibleBankAccounts();
    // A new transfer keeps the constructor's defaults: today's date, the current user as operator
    // and an empty amount.
    if (record.bankaccchangeid <= 0) {
        FillAccountChoice(outAccountCombo, m_accounts);
        FillAccountChoice(inAccountCombo, m_accounts);
        return;
    }
    FillAccountChoice(outAccountCombo, m_accounts, record.outbankid, record.outbankaccname);
    FillAccountChoice(inAccountCombo, m_accounts, record.inbankid, record.inbankaccname);
    // The edit gets the text of this same figure, and OnOK passes both to ReadTypedAmount, so the
    // two have to be set together.
    m_shownAmount = KeptFigure(record.chanagemoney);
    amountEdit->setText(m_shownAmount.Text());
    m_operator = record.addpersion;
    dateEdit->setDate(StoredDayOrToday(record.proctime));
    summaryEdit->setPlainText(record.summary);
}

void CDialogBankAccChange::OnOK()
{
    // OnOK can be called on a dialog that was not shown; without this the combos would hold no
    // accounts and a stored transfer's values would not be in the form.
    if (!m_initialised)
        OnInitDialog();
    if (amountEdit->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("转账金额不能为空"));
        return;
    }
    const int outId = ChosenAccountId(outAccountCombo);
    const int inId = ChosenAccountId(inAccountCombo);
    if (outId <= 0) {
        ShowMessage(QStringLiteral("转出账户不能为空"));
        return;
    }
    if (inId <= 0) {
        ShowMessage(QStringLiteral("转入账户不能为空"));
        return;
    }
    // Compared after both ids are known to be above 0, so two missing choices (0 and 0) are
    // reported as a missing source account and not as equal accounts.
    if (outId == inId) {
        ShowMessage(QStringLiteral("转出账户与转入账户不能相同"));
        return;
    }
    const TypedAmount amount = ReadTypedAmount(QStringLiteral("转账金额"), amountEdit->text(), m_shownAmount);
    if (!amount.ok)
        return;
    // Starting from the record keeps its id and the fields the form does not show. The record
    // itself changes after a successful store, so a failed OK leaves it as it was.
    BankAccChangeInfo transfer = record;
    transfer.chanagemoney = amount.value;
    transfer.outbankid = outId;
    transfer.outbankaccname = outAccountCombo->currentText();
    transfer.inbankid = inId;
    transfer.inbankaccname = inAccountCombo->currentText();
    // For a stored transfer this is the person read from the record, so a change by another user
    // does not replace who entered it.
    transfer.addpersion = m_operator;
    transfer.proctime = PickerDayText(dateEdit);
    transfer.summary = summaryEdit->toPlainText();
    if (!StoreTransfer(transfer)) {
        ShowMessage(QStringLiteral("保存转账信息失败"));
        return;
    }
    record = transfer;
    accept();
}
