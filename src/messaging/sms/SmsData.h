#pragma once

#include "common/hooks/MessagingDialogs.h"

#include <QString>

#include <vector>

// One msgmodel row: a reusable message text.
struct SmsTemplateInfo
{
    int msgmodelid = 0;
    QString modelname;
    QString modelcontent;
};

// One sendmessagerecord row; sendtime is "%Y-%m-%d %H:%M:%S", sendpersion the member who saved it.
struct SmsRecordInfo
{
    int sendmessagerecordid = 0;
    QString sendstatus;
    QString mobilephone;
    QString contactorname;
    QString compname;
    QString sendpersion;
    QString sendtime;
    QString sendcontent;
};

// A placeholder the sending replaces per recipient.
struct SmsPlaceholderInfo
{
    QString name;
    QString placeholder;
    QString description;
};
const std::vector<SmsPlaceholderInfo>& SmsPlaceholders();

// The text one recipient gets: every placeholder replaced by the recipient's value (in one pass,
// so a value that looks like a placeholder stays as it is), then "【" signature "】".
QString PrepareSmsText(const QString& message, const QString& signature, const SmsRecipientInfo& recipient);
// The name of the first placeholder ("联系人", "单位名称", ...) that the message takes in and whose
// value for the recipient cannot travel to the gateway ("<", ">" or a line break); empty when none.
QString SmsValueThatCannotTravel(const QString& message, const SmsRecipientInfo& recipient);

// The longest message in GBK bytes, placeholders unreplaced and the signature not counted.
constexpr int kSmsMaxMessageBytes = 400;

// msgmodel. The loader gives nothing (false) when the table cannot be read.
bool LoadSmsTemplates(std::vector<SmsTemplateInfo>* templates);
bool InsertSmsTemplate(SmsTemplateInfo* info); // sets the new id
bool UpdateSmsTemplate(const SmsTemplateInfo& info);
bool DeleteSmsTemplate(int id);

// The send records saved by one member, in saving order.
bool LoadSmsRecords(const QString& member, std::vector<SmsRecordInfo>* records);
// Stores one record per recipient, with the status given, the member, one time for all and each
// recipient's own message text, in one transaction: all or nothing.
bool SaveSmsRecords(const std::vector<SmsRecipientInfo>& recipients, const QString& status,
                    const QString& member);
// Deletes the records of the ids, all or nothing.
bool DeleteSmsRecords(const std::vector<int>& ids);

// The field of a record that the record query searches: 0 status, 1 mobile, 2 contact, 3 company,
// 4 sender, 5 time.
QString SmsRecordField(const SmsRecordInfo& record, int field);

// config/loginmessage.ini, section "BaseInfo": "Account" and "psw", both stored enciphered.
QString SmsLoginFile();
struct SmsLogin
{
    QString account;
    QString password;
};
SmsLogin LoadSmsLogin();
// Stores the account, and the password only when it is to be remembered (else its key goes).
// False with the reason in `error` when nothing could be stored.
bool SaveSmsLogin(const SmsLogin& login, bool rememberPassword, QString* error);
