#pragma once

#include "common/hooks/MessagingDialogs.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLineEdit;

// "发送短信登录": checks the SMS account against the gateway (its balance), remembers it in
// loginmessage.ini and hands the recipients to the mass-SMS window.
class CDialogLoginSendMessage : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogLoginSendMessage(QWidget* parent = nullptr);

    QString account;
    QString password;
    int balance = -1; // from the gateway, after a successful login
    std::vector<SmsRecipientInfo> recipients;

    QLineEdit* accountEdit = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QCheckBox* rememberCheck = nullptr;

    void OnLogin();
};

// The login, then the mass-SMS window with the recipients: what the customer list opens.
void OpenMassSms(const std::vector<SmsRecipientInfo>& recipients);
