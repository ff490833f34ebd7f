#pragma once

#include "messaging/sms/SmsData.h"

#include <QDialog>

class CStripeListCtrl;

// "短信参数": picks one of the placeholders the sending replaces.
class CDialogMsgParam : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogMsgParam(QWidget* parent = nullptr);

    CStripeListCtrl* list = nullptr;
    int selectedRow = -1;
    SmsPlaceholderInfo chosen; // on IDOK

    void OnOK();
};
