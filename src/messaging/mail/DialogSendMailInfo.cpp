/*
 * Lets the user edit mail accounts in memory and write them to the settings file in one go. The
 * first show fills `accounts` from the file and draws it. Adding and deleting change that vector
 * first and then redraw the list from it, so a list row and a vector index are the same number.
 * The server fields can be filled from the domain of the typed address. The confirm button saves,
 * and the dialog closes through it only when saving succeeded.
 */
#include "messaging/mail/DialogSendMailInfo.h"

#include "data/SettingsCipher.h"
#include "lists/ListTexts.h"
#include "lists/StripeListCtrl.h"
#include "messaging/mail/MailTexts.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the widgets and connects the buttons but reads no file; the mailboxes are loaded on the
// first show. Widgets are created with this dialog as parent, so Qt deletes them with it.
CDialogSendMailInfo::CDialogSendMailInfo(QWidget* parent) : QDialog(parent), settingsFile(MailSettingsFile())
{
    setWindowTitle(QStringLiteral("邮箱设置"));
    auto* layout = new QVBoxLayout(this);
    accountList = new CStripeListCtrl(this);
    // OnDeleteAccount looks at the first selected row alone, which relies on there being one
    // selection.
    accountList->SetSingleSelection(true);
    accountList->setMinimumSize(620, 160);
    layout->addWidget(accountList);

    auto* form = new QGridLayout;
    addressEdit = new QLineEdit(this);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setEchoMode(QLineEdit::Password);
    confirmEdit = new QLineEdit(this);
    confirmEdit->setEchoMode(QLineEdit::Password);
    smtpEdit = new QLineEdit(this);
    pop3Edit = new QLineEdit(this);
    smtpEdit->setPlaceholderText(QStringLiteral("smtp.example.com 或 smtps://smtp.example.com:465"));
    pop3Edit->setPlaceholderText(QStringLiteral("pop.example.com 或 pop3s://pop.example.com:995"));
    auto* autoSmtp = new QPushButton(QStringLiteral("自动获取SMTP"), this);
    auto* autoPop3 = new QPushButton(QStringLiteral("自动获取POP3"), this);
    form->addWidget(new QLabel(QStringLiteral("电子邮件："), this), 0, 0);
    form->addWidget(addressEdit, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("电子邮件密码："), this), 1, 0);
    form->addWidget(passwordEdit, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("确认密码："), this), 2, 0);
    form->addWidget(confirmEdit, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("SMTP服务器："), this), 3, 0);
    form->addWidget(smtpEdit, 3, 1);
    form->addWidget(autoSmtp, 3, 2);
    form->addWidget(new QLabel(QStringLiteral("POP3服务器："), this), 4, 0);
    form->addWidget(pop3Edit, 4, 1);
    form->addWidget(autoPop3, 4, 2);
    form->setColumnStretch(1, 1);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("添加"), this);
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &CDialogSendMailInfo::OnAddAccount);
    connect(remove, &QPushButton::clicked, this, &CDialogSendMailInfo::OnDeleteAccount);
    connect(autoSmtp, &QPushButton::clicked, this, &CDialogSendMailInfo::OnAutoSmtp);
    connect(autoPop3, &QPushButton::clicked, this, &CDialogSendMailInfo::OnAutoPop3);
    connect(ok, &QPushButton::clicked, this, &CDialogSendMailInfo::OnOK);
    // Cancel goes straight to reject, past SaveMailAccounts, so changes made to `accounts` never
    // reach the file this way.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDialogSendMailInfo::showEvent(QShowEvent* event)
{
    // Runs before the base handler, so columns and rows are in place when the window first
    // appears.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogSendMailInfo::OnInitDialog()
{
    // A show event can come more than once for one dialog. Without this guard the columns would be
    // inserted again and a reload would throw away mailboxes that were added but not yet saved.
    if (m_initialised)
        return;
    m_initialised = true;
    accountList->InsertColumn(0, QStringLiteral("邮箱"), Qt::AlignLeft, 200);
    accountList->InsertColumn(1, QStringLiteral("Smtp服务器"), Qt::AlignLeft, 200);
    accountList->InsertColumn(2, QStringLiteral("Pop3服务器"), Qt::AlignLeft, 200);
    accountList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    LoadMailAccounts();
    RefreshAccountList();
}

void CDialogSendMailInfo::LoadMailAccounts()
{
    // The leading :: picks the free function. Without it the name would resolve to this member,
    // which takes no arguments.
    accounts = ::LoadMailAccounts(settingsFile);
}

bool CDialogSendMailInfo::SaveMailAccounts()
{
    QString error;
    if (::SaveMailAccounts(settingsFile, accounts, &error))
        return true;
    ShowMessage(error);
    return false;
}

// Rebuilds every row from `accounts`, in vector order. Call it after each change to the vector, or
// OnDeleteAccount would erase by a stale row number. The password is not shown.
void CDialogSendMailInfo::RefreshAccountList()
{
    accountList->DeleteAllItems();
    for (size_t i = 0; i < accounts.size(); ++i) {
        const int row = accountList->InsertItem(int(i), accounts[i].address);
        accountList->SetItemText(row, 1, accounts[i].smtpServer);
        accountList->SetItemText(row, 2, accounts[i].pop3Server);
    }
}

// Checks the fields one after another and stops at the first that fails, with one message and
// `accounts` untouched. Each field is written back trimmed, so the user sees the text that is
// stored. The address is not compared with the listed ones: adding it twice gives two rows.
void CDialogSendMailInfo::OnAddAccount()
{
    MailAccountInfo account;
    account.address = addressEdit->text().trimmed();
    addressEdit->setText(account.address);
    if (account.address.isEmpty()) {
        ShowMessage(QStringLiteral("电子邮件不能为空"));
        return;
    }
    if (!account.address.contains(QLatin1Char('@'))) {
        ShowMessage(MailAddressFormatText());
        return;
    }
    account.password = passwordEdit->text().trimmed();
    passwordEdit->setText(account.password);
    if (account.password.isEmpty()) {
        ShowMessage(QStringLiteral("密码不能为空"));
        return;
    }
    // the confirmation must match exactly, letter case included
    if (account.password != confirmEdit->text().trimmed()) {
        ShowMessage(QStringLiteral("密码与密码确认不一致"));
        return;
    }
    // Tested here so that a password too long for its stored form is reported while it is being
    // entered. Otherwise it would surface on confirm, where one such password makes
    // SaveMailAccounts refuse the whole list.
    if (!SecretFits(account.password)) {
        ShowMessage(SecretTooLongMessage());
        return;
    }
    account.smtpServer = smtpEdit->text().trimmed();
    smtpEdit->setText(account.smtpServer);
    if (account.smtpServer.isEmpty()) {
        ShowMessage(QStringLiteral("Smtp服务器不能为空"));
        return;
    }
    account.pop3Server = pop3Edit->text().trimmed();
    pop3Edit->setText(account.pop3Server);
    if (account.pop3Server.isEmpty()) {
        ShowMessage(QStringLiteral("Pop3服务器不能为空"));
        return;
    }
    // Parsing serves as a check here; the account keeps the server text as typed, including any
    // scheme or port.
    if (!ParseMailServer(account.smtpServer, MailProtocol::Smtp)) {
        ShowMessage(ServerAddressText(QStringLiteral("Smtp"), account.smtpServer));
        return;
    }
    if (!ParseMailServer(account.pop3Server, MailProtocol::Pop3)) {
        ShowMessage(ServerAddressText(QStringLiteral("Pop3"), account.pop3Server));
        return;
    }
    accounts.push_back(account);
    RefreshAccountList();
}

void CDialogSendMailInfo::OnDeleteAccount()
{
    const std::vector<int> rows = accountList->GetSelectedRows();
    // The empty test must come first, since front() on an empty vector is undefined. The bound
    // test keeps erase() inside the vector.
    if (rows.empty() || rows.front() >= int(accounts.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // Later mailboxes move down by one, so the rows have to be redrawn before the next deletion.
    accounts.erase(accounts.begin() + rows.front());
    RefreshAccountList();
}

void CDialogSendMailInfo::FillServer(QLineEdit* edit, const QString& prefix)
{
    const QString address = addressEdit->text().trimmed();
    addressEdit->setText(address);
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (address.isEmpty() || at < 0) {
        ShowMessage(MailAddressFormatText());
        return;
    }
    edit->setText(prefix + address.mid(at + 1));
}

void CDialogSendMailInfo::OnAutoSmtp()
{
    FillServer(smtpEdit, QStringLiteral("smtp."));
}

void CDialogSendMailInfo::OnAutoPop3()
{
    FillServer(pop3Edit, QStringLiteral("pop."));
}

void CDialogSendMailInfo::OnOK()
{
    // After a failed save the dialog stays open with the list intact, so the user can change it or
    // try again.
    if (SaveMailAccounts())
        accept();
}
