#pragma once

#include "common/hooks/MessagingDialogs.h"

#include <QDialog>

class QLineEdit;

// "收件人信息": one recipient of the mail window. The record is given in (a new one for add)
// and, on IDOK, holds the contact name, company and address typed; its status stays.
class CDialogRecvMailInfo : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogRecvMailInfo(QWidget* parent = nullptr);

    MailRecipientInfo recipient;

    QLineEdit* nameEdit = nullptr;
    QLineEdit* companyEdit = nullptr;
    QLineEdit* addressEdit = nullptr;

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;
};
