#pragma once

#include "platform/mail/MailTransport.h"

#include <QString>

#include <vector>

// One configured mailbox. The password is plain text in memory only; sendmail.ini keeps it
// enciphered (data/SettingsCipher.h).
struct MailAccountInfo
{
    QString address;
    QString password;
    QString smtpServer;
    QString pop3Server;
};

// config/sendmail.ini: section "SendMail" holds the mailboxes ("colcount", then "acc%d", "psw%d",
// "smtp%d", "pop3%d"), section "send" key "default" the default body template; section "Tls" key
// "cafile" names certificates to trust besides the system's, section "Limits" the connect and
// stall limits in seconds ("connecttimeout" 15, "stalltimeout" 60) and the largest message that
// is fetched in megabytes ("maxmessagemb" 50).
QString MailSettingsFile();

// The mailboxes in file order. A count larger than the stored mailboxes gives empty ones.
std::vector<MailAccountInfo> LoadMailAccounts(const QString& file);
// Rewrites section "SendMail" with the mailboxes (the count last); other sections stay. False
// when a password does not fit its stored form or the file cannot be written (the reason in
// `error`); the file is then left as it was.
bool SaveMailAccounts(const QString& file, const std::vector<MailAccountInfo>& accounts, QString* error);

QString LoadDefaultTemplatePath(const QString& file);
bool SaveDefaultTemplatePath(const QString& file, const QString& path);

// How mail travels, from the settings file.
struct MailTransferSettings
{
    QString caFile;
    int connectSeconds = 15;
    int stallSeconds = 60;
    qint64 maxMessageBytes = 50LL * 1024 * 1024;
};
MailTransferSettings LoadMailTransferSettings(const QString& file);

// The login of a mailbox on its SMTP server (the address up to its first "@") or POP3 server
// (the whole address).
MailConnectionSettings SmtpConnection(const MailAccountInfo& account, const MailTransferSettings& settings);
MailConnectionSettings Pop3Connection(const MailAccountInfo& account, const MailTransferSettings& settings);

// The folder of a mailbox's received pages: g_appDir/<address as one safe name>/RecvMail.
QString ReceivedMailFolder(const QString& address);
