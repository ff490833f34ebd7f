#include "platform/mail/MailMime.h"

#include "platform/mail/MailModule.h"

// The messages are written and read by GMime in the mail module.

QString NewMailContentId(const QString& from)
{
    if (const MailModuleApi* api = MailModule())
        return api->newContentId(from);
    return QString(); // without the module no message is written either
}

bool WriteMailMessage(const OutgoingMail& mail, const QString& to, const QString& file, QString* error)
{
    if (const MailModuleApi* api = MailModule())
        return api->writeMessage(mail, to, file, error);
    if (error)
        *error = MailModuleMissingText();
    return false;
}

ParsedMail ParseMailMessage(const QByteArray& raw)
{
    if (const MailModuleApi* api = MailModule())
        return api->parseMessage(raw);
    return {};
}
