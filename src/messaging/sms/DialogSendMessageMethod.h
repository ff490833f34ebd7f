#pragma once

#include "messaging/sms/SmsData.h"

#include <QDialog>

#include <vector>

class CStripeListCtrl;
class QComboBox;
class QLineEdit;

// "短信发送记录": the send records saved by the logged-in member; lists them by a condition,
// deletes them, and hands chosen ones back as recipients.
class CDialogSendMessageMethod : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSendMessageMethod(QWidget* parent = nullptr);

    std::vector<SmsRecordInfo> records; // all of the member's
    std::vector<SmsRecordInfo> shown;
    std::vector<SmsRecordInfo> chosen; // on IDOK

    QComboBox* fieldCombo = nullptr;
    QLineEdit* conditionEdit = nullptr;
    CStripeListCtrl* list = nullptr;

    void LoadRecords();
    void OnQuery();
    void OnAddToSendList();
    void OnDelete();

private:
    void ShowRecords(std::vector<SmsRecordInfo> rows);
};

// The recipients made from chosen records: status "未发送", nothing prepared.
std::vector<SmsRecipientInfo> RecipientsFromRecords(const std::vector<SmsRecordInfo>& records);
