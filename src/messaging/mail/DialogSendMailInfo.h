#pragma once

#include "messaging/mail/MailAccounts.h"

#include <QDialog>

#include <vector>

class CStripeListCtrl;
class QLineEdit;
class QPushButton;

// "邮箱设置": the mailboxes of sendmail.ini. Mailboxes are added and removed in the window and
// written to the file only by "确定" (the whole section at once); "取消" writes nothing.
class CDialogSendMailInfo : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSendMailInfo(QWidget* parent = nullptr);

    CStripeListCtrl* accountList = nullptr;
    QLineEdit* addressEdit = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QLineEdit* confirmEdit = nullptr;
    QLineEdit* smtpEdit = nullptr;
    QLineEdit* pop3Edit = nullptr;

    // The mailboxes; after IDOK what the file now holds.
    std::vector<MailAccountInfo> accounts;
    QString settingsFile;

    void OnInitDialog();
    void LoadMailAccounts();
    // Writes the mailboxes; false after telling the user why.
    bool SaveMailAccounts();
    void RefreshAccountList();
    void OnAddAccount();
    void OnDeleteAccount();
    void OnAutoSmtp();
    void OnAutoPop3();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillServer(QLineEdit* edit, const QString& prefix);
    bool m_initialised = false;
};
