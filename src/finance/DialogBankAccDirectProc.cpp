/*
 * Enters one deposit or withdrawal on an account and inserts or updates it. The constructor builds
 * the widgets with defaults for a new entry, OnInitDialog loads the accounts and copies a stored
 * record into the form, and OnConfirm turns the form back into an entry. The single amount box
 * stands for two fields, inmoneynum and outmoneynum, and the kind combo decides which one it is.
 * The record has to be set before the first show or the first OnConfirm.
 */
#include "finance/DialogBankAccDirectProc.h"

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

CDialogBankAccDirectProc::CDialogBankAccDirectProc(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("直接存取账户"));
    m_operator = g_currentUser.name;
    kindCombo = new QComboBox(this);
    // The order is part of the logic: index 0 (deposit) and index 1 (withdrawal) are the proctype
    // values that OnInitDialog and OnConfirm convert to and from.
    kindCombo->addItems({QStringLiteral("存入"), QStringLiteral("取出")});
    accountCombo = new QComboBox(this);
    amountEdit = new QLineEdit(this);
    dateEdit = MakeDatePicker(this, Today());
    summaryEdit = new QPlainTextEdit(this);
    summaryEdit->setFixedHeight(80);
    QPushButton* ok =
        FinishEditorForm(this, EditorRows(this, {{QStringLiteral("存取状态："), kindCombo},
                                                 {QStringLiteral("账户名称："), accountCombo},
                                                 {QStringLiteral("存取金额："), amountEdit},
                                                 {QStringLiteral("存取时间："), dateEdit},
                                                 {QStringLiteral("备注："), summaryEdit, true}}));
    connect(ok, &QPushButton::clicked, this, &CDialogBankAccDirectProc::OnConfirm);
    resize(420, sizeHint().height());
}

void CDialogBankAccDirectProc::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogBankAccDirectProc::OnInitDialog()
{
    m_initialised = true;
    m_accounts = LoadVisibleBankAccounts();
    if (record.bankproclistid <= 0) {
        FillAccountChoice(accountCombo, m_accounts);
        return;
    }
    FillAccountChoice(accountCombo, m_accounts, record.bankaccid, record.bankaccname);
    // A proctype other than 1 is shown as a deposit, and the amount below is taken by the same
    // test, so kind and figure agree.
    kindCombo->setCurrentIndex(record.proctype == 1 ? 1 : 0);
    m_shownAmount = KeptFigure(record.proctype == 1 ? record.outmoneynum : record.inmoneynum);
    amountEdit->setText(m_shownAmount.Text());
    // Keeps the person who entered the stored entry; OnConfirm writes m_operator back.
    m_operator = record.addpersion;
    dateEdit->setDate(StoredDayOrToday(record.proctime));
    summaryEdit->setPlainText(record.summary);
}

void CDialogBankAccDirectProc::OnConfirm()
{
    if (!m_initialised)
        OnInitDialog();
    const int accountId = ChosenAccountId(accountCombo);
    if (accountId <= 0) {
        ShowMessage(QStringLiteral("账户名称不能为空"));
        return;
    }
    if (amountEdit->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("存取金额不能为空"));
        return;
    }
    const TypedAmount amount = ReadTypedAmount(QStringLiteral("存取金额"), amountEdit->text(), m_shownAmount);
    if (!amount.ok)
        return;
    // Edits a copy, so the id and the fields without a widget survive and a failed store leaves
    // the record untouched.
    BankAccDetailInfo entry = record;
    entry.proctype = kindCombo->currentIndex() == 1 ? 1 : 0;
    // One side carries the amount and the other is set to zero. A withdrawal of 200 gives
    // inmoneynum 0 and outmoneynum 200; when a stored deposit is switched to a withdrawal, its old
    // inmoneynum is cleared as well.
    entry.inmoneynum = entry.proctype == 0 ? amount.value : 0.0;
    entry.outmoneynum = entry.proctype == 1 ? amount.value : 0.0;
    entry.bankaccid = accountId;
    entry.bankaccname = accountCombo->currentText();
    entry.fromrecord = 0;
    entry.addpersion = m_operator;
    entry.summary = summaryEdit->toPlainText();
    entry.proctime = PickerDayText(dateEdit);
    // The same test on the id as in OnInitDialog: an entry that was loaded into the form is
    // updated, a new one is inserted.
    const bool stored = entry.bankproclistid > 0 ? UpdateDirectEntry(entry) : InsertDirectEntry(entry);
    if (!stored) {
        ShowMessage(QStringLiteral("保存账户流水失败"));
        return;
    }
    record = entry;
    accept();
}
