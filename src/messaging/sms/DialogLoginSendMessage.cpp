/*
 * Asks for the SMS account, proves it by querying its balance and opens the mass-SMS window with
 * the result. OnLogin checks the input first and asks the gateway last, and it accepts the dialog
 * only when the answer has code 0. OpenMassSms goes on only after such a login and copies its
 * account, password, balance and recipients over.
 */
#include "messaging/sms/DialogLoginSendMessage.h"

#include "messaging/mail/MailTexts.h"
#include "messaging/sms/DialogSendMessage.h"
#include "messaging/sms/SmsData.h"
#include "messaging/sms/SmsGatewayClient.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

CDialogLoginSendMessage::CDialogLoginSendMessage(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("发送短信登录"));
    auto* form = new QFormLayout(this);
    const SmsLogin stored = LoadSmsLogin();
    accountEdit = new QLineEdit(stored.account, this);
    accountEdit->setMinimumWidth(220);
    passwordEdit = new QLineEdit(stored.password, this);
    passwordEdit->setEchoMode(QLineEdit::Password);
    rememberCheck = new QCheckBox(QStringLiteral("记住密码"), this);
    rememberCheck->setChecked(!stored.password.isEmpty());
    form->addRow(QStringLiteral("发送短信账号："), accountEdit);
    form->addRow(QStringLiteral("发送短信密码："), passwordEdit);
    form->addRow(QString(), rememberCheck);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("登录"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogLoginSendMessage::OnLogin);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CDialogLoginSendMessage::OnLogin()
{
    account = accountEdit->text().trimmed();
    password = passwordEdit->text();
    if (account.isEmpty()) {
        ShowMessage(QStringLiteral("账号名称不能为空"));
        return;
    }
    if (password.isEmpty()) {
        ShowMessage(QStringLiteral("密码不能为空"));
        return;
    }
    if (!IsSmsFieldSendable(account) || !IsSmsFieldSendable(password)) {
        ShowMessage(SmsFieldRefusedText());
        return;
    }
    // The override cursor is a stack in Qt: it is restored right after the query, before any
    // message box and on every path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CSmsBalanceResult result = CSmsGatewayClient().QueryBalance(account, password);
    QApplication::restoreOverrideCursor();
    if (result.code != 0) {
        ShowMessage(QStringLiteral("连接失败，请检查网络设置"));
        return;
    }
    balance = result.balance;
    QString error;
    // A failed save is reported but does not undo the login, since the gateway has already
    // answered for the account.
    if (!SaveSmsLogin({account, password}, rememberCheck->isChecked(), &error))
        ShowMessage(error.isEmpty() ? SettingsNotSavedText(SmsLoginFile()) : error);
    accept();
}

void OpenMassSms(const std::vector<SmsRecipientInfo>& recipients)
{
    CDialogLoginSendMessage login;
    login.recipients = recipients;
    if (ExecModal(&login) != IDOK)
        return;
    CDialogSendMessage dialog;
    // These fields are set before the window runs, because its first show derives the unsent list
    // from current and displays remaining.
    dialog.current = login.recipients;
    dialog.account = login.account;
    dialog.password = login.password;
    dialog.remaining = login.balance;
    ExecModal(&dialog);
}
