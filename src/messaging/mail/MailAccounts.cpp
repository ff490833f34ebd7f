/*
 * Stores mailboxes and transfer limits in an ini file and turns them into connection settings.
 * Accounts are kept as numbered keys under a count, with the password enciphered on the way out
 * and deciphered on the way in. For a transfer, one account and the shared limits are combined
 * into the settings for either its SMTP or its POP3 server.
 */
#include "messaging/mail/MailAccounts.h"

#include "data/SettingsCipher.h"
#include "messaging/mail/MailTexts.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/mail/SafeFileName.h"

#include <QDir>
#include <QFile>

namespace {

const QString kAccountSection = QStringLiteral("SendMail");
const QString kSendSection = QStringLiteral("send");

// Builds the numbered key of one mailbox, counting from 0: "acc" and 2 give "acc2". Loading and
// saving both use it, so their names cannot drift apart.
QString Key(const char* name, int index)
{
    return QLatin1String(name) + QString::number(index);
}

} // namespace

QString MailSettingsFile()
{
    return ConfigPath(QStringLiteral("sendmail.ini"));
}

std::vector<MailAccountInfo> LoadMailAccounts(const QString& file)
{
    std::vector<MailAccountInfo> accounts;
    const int count = GetProfileInt(file, kAccountSection, QStringLiteral("colcount"), 0);
    // The stored count alone decides how many mailboxes are read; a zero or negative count gives
    // an empty list.
    for (int i = 0; i < count; ++i) {
        MailAccountInfo account;
        account.address = GetProfileString(file, kAccountSection, Key("acc", i));
        account.password = DecipherSetting(GetProfileString(file, kAccountSection, Key("psw", i)));
        account.smtpServer = GetProfileString(file, kAccountSection, Key("smtp", i));
        account.pop3Server = GetProfileString(file, kAccountSection, Key("pop3", i));
        accounts.push_back(account);
    }
    return accounts;
}

// `error` must not be null, because each failure path writes through it. On success it is not
// touched.
bool SaveMailAccounts(const QString& file, const std::vector<MailAccountInfo>& accounts, QString* error)
{
    // every password is enciphered before anything is written, so a refusal leaves the file whole
    std::vector<QString> stored;
    for (const MailAccountInfo& account : accounts) {
        const std::optional<QString> cipher = EncipherSetting(account.password);
        if (!cipher) {
            *error = SecretTooLongMessage();
            return false;
        }
        stored.push_back(*cipher);
    }
    // Removing the section first drops keys of mailboxes that no longer exist: going from three to
    // two would otherwise leave "acc2" behind. A failed removal is accepted when there is no file
    // yet, as on the first save.
    bool ok = DeleteProfileSection(file, kAccountSection) || !QFile::exists(file);
    // `ok` in the condition ends the loop at the first failed write, and the count is then not
    // written either.
    for (size_t i = 0; ok && i < accounts.size(); ++i) {
        const int n = int(i);
        ok = WriteProfileString(file, kAccountSection, Key("acc", n), accounts[i].address) &&
             WriteProfileString(file, kAccountSection, Key("psw", n), stored[i]) &&
             WriteProfileString(file, kAccountSection, Key("smtp", n), accounts[i].smtpServer) &&
             WriteProfileString(file, kAccountSection, Key("pop3", n), accounts[i].pop3Server);
    }
    ok = ok && WriteProfileInt(file, kAccountSection, QStringLiteral("colcount"), int(accounts.size()));
    if (!ok)
        *error = SettingsNotSavedText(file);
    return ok;
}

QString LoadDefaultTemplatePath(const QString& file)
{
    return GetProfileString(file, kSendSection, QStringLiteral("default"));
}

bool SaveDefaultTemplatePath(const QString& file, const QString& path)
{
    return WriteProfileString(file, kSendSection, QStringLiteral("default"), path);
}

MailTransferSettings LoadMailTransferSettings(const QString& file)
{
    MailTransferSettings settings;
    settings.caFile = GetProfileString(file, QStringLiteral("Tls"), QStringLiteral("cafile"));
    const QString limits = QStringLiteral("Limits");
    // The struct's own default serves when the key is absent, and qMax raises zero or negative
    // values to one second.
    settings.connectSeconds =
        qMax(1, GetProfileInt(file, limits, QStringLiteral("connecttimeout"), settings.connectSeconds));
    settings.stallSeconds =
        qMax(1, GetProfileInt(file, limits, QStringLiteral("stalltimeout"), settings.stallSeconds));
    const int megabytes = GetProfileInt(file, limits, QStringLiteral("maxmessagemb"), 50);
    // Widened to 64 bits before multiplying: 50 gives 52428800, but 2048 megabytes would already
    // overflow a 32-bit int. At least one megabyte is allowed.
    settings.maxMessageBytes = qint64(qMax(1, megabytes)) * 1024 * 1024;
    return settings;
}

namespace {

// Fills what both protocols share; the callers differ only in the server and the user name they
// pass. The password is the same for both.
MailConnectionSettings Connection(const QString& server, const QString& user, const MailAccountInfo& account,
                                  const MailTransferSettings& settings)
{
    MailConnectionSettings c;
    c.server = server;
    c.user = user;
    c.password = account.password;
    c.caFile = settings.caFile;
    c.connectSeconds = settings.connectSeconds;
    c.stallSeconds = settings.stallSeconds;
    return c;
}

} // namespace

MailConnectionSettings SmtpConnection(const MailAccountInfo& account, const MailTransferSettings& settings)
{
    const qsizetype at = account.address.indexOf(QLatin1Char('@'));
    return Connection(account.smtpServer, at >= 0 ? account.address.left(at) : account.address, account,
                      settings);
}

MailConnectionSettings Pop3Connection(const MailAccountInfo& account, const MailTransferSettings& settings)
{
    return Connection(account.pop3Server, account.address, account, settings);
}

QString ReceivedMailFolder(const QString& address)
{
    // The folder part is added after the address has been made a safe name, so its slash remains a
    // path separator.
    return AppPath(SafeFileComponent(address, QStringLiteral("mailbox")) + QStringLiteral("/RecvMail"));
}
