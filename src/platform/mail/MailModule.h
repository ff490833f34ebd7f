#pragma once

#include "platform/mail/MailMime.h"
#include "platform/mail/MailTransport.h"

// The mail transport (libcurl) and the message code (GMime) are a module of their own, opened
// when mail is first sent, fetched or read: the two libraries bring twenty more with them (TLS,
// Kerberos, LDAP…), and loading them cost every start of the program tens of milliseconds. The
// module hands over one table of functions; CSmtpSender, CPop3Session and the message functions
// call through it.

struct SmtpConnection;
struct Pop3Connection;

struct MailModuleApi
{
    int version;
    SmtpConnection* (*openSmtp)(const MailConnectionSettings& settings, const std::atomic_bool* cancel);
    MailResult (*send)(SmtpConnection* smtp, const QString& from, const QString& to,
                       const QString& messageFile);
    void (*closeSmtp)(SmtpConnection* smtp);
    Pop3Connection* (*openPop3)(const MailConnectionSettings& settings, const std::atomic_bool* cancel);
    MailResult (*list)(Pop3Connection* pop3, std::vector<Pop3Entry>* entries);
    MailResult (*headers)(Pop3Connection* pop3, int number, QByteArray* header);
    MailResult (*retrieve)(Pop3Connection* pop3, int number, qint64 maxBytes, QByteArray* message);
    MailResult (*remove)(Pop3Connection* pop3, int number);
    void (*closePop3)(Pop3Connection* pop3);
    QString (*newContentId)(const QString& from);
    bool (*writeMessage)(const OutgoingMail& mail, const QString& to, const QString& file, QString* error);
    ParsedMail (*parseMessage)(const QByteArray& raw);
};

// Raised whenever the table changes, so a module left over from another build is refused.
constexpr int kMailModuleVersion = 4;

// The module's one exported function returns its table.
#define PELTO_MAIL_MODULE_ENTRY "PeltoMailModule"

// The table; opened on the first call. Null when the module cannot be opened.
const MailModuleApi* MailModule();

// What to tell the user when it cannot.
QString MailModuleMissingText();
