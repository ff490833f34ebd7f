#pragma once

#include "common/hooks/MessagingDialogs.h"

#include <QDialog>

class QLineEdit;

// "收信人信息": edits one recipient of the mass SMS (status and message text stay as they were).
class CDialogRecvMsgContactorInfo : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogRecvMsgContactorInfo(const SmsRecipientInfo& recipient = {}, QWidget* parent = nullptr);

    SmsRecipientInfo recipient;

    QLineEdit* contactEdit = nullptr;
    QLineEdit* companyEdit = nullptr;
    QLineEdit* mobileEdit = nullptr;
    QLineEdit* expressCompanyEdit = nullptr;
    QLineEdit* expressNumberEdit = nullptr;

    void OnOK();
};
