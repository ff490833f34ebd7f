#pragma once

#include "common/hooks/DialogHook.h"
#include "data/MessagingRows.h"

#include <QString>

#include <vector>

// Dialogs served by the messaging module.

// The send state a recipient starts with.
inline QString RecipientNotSentText()
{
    return QStringLiteral("未发送");
}

// One recipient of a mass SMS, handed from the customer list to the messaging module.
struct SmsRecipientInfo
{
    QString status = RecipientNotSentText();
    QString mobile;
    QString company;        // replaces "#单位名称#"
    QString content;        // the text sent to this recipient, made by the SMS dialog
    QString contactName;    // replaces "#联系人#"
    QString expressCompany; // replaces "#物流公司#"
    QString expressNumber;  // replaces "#物流单号#"
};

// One recipient of a mass e-mail, handed from the customer list to the messaging module.
struct MailRecipientInfo
{
    QString contactName;
    QString company;
    QString status = RecipientNotSentText();
    QString address;
};

// Mass SMS (the gateway login first) and mass e-mail to the given recipients, opened by the
// customer list. Nothing comes back.
DialogHook<void(const std::vector<SmsRecipientInfo>& recipients)>& MassSmsDialog();
DialogHook<void(const std::vector<MailRecipientInfo>& recipients)>& MassMailDialog();

// The attachments of a finance bill, opened by the payment and receipt editors once the bill is
// stored; billFolder is "PayRecord_<id>" or "ShouRecord_<id>", title the window's caption
// ("文档管理" when empty).
DialogHook<void(const QString& billFolder, const QString& title)>& BillFilesDialog();
// Downloads shared files of the file library ("下载文件"), opened by the audit page.
DialogHook<void(const std::vector<FileInfo>& files)>& DownloadFilesDialog();
