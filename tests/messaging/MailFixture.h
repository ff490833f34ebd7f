#pragma once

#include "data/SettingsCipher.h"
#include "messaging/mail/MailAccounts.h"
#include "support/FileServerPeer.h"
#include "support/Fixtures.h"
#include "support/MailServers.h"

#include <QColor>
#include <QString>

// A temporary program folder whose sendmail.ini the test fills.
class MailTest : public TempAppDirTest
{
protected:
    // Writes the mailboxes to sendmail.ini.
    static void UseAccounts(const std::vector<MailAccountInfo>& accounts);
    static void SetSetting(const QString& section, const QString& key, const QString& value);
    // A file in the test's folder with the given bytes.
    QString MakeFile(const QString& relative, const QByteArray& bytes) const;
};

// ... with the test mail servers running and their CA trusted (sendmail.ini [Tls] cafile).
class MailServerTest : public MailTest
{
protected:
    void SetUp() override;

    static CMailTestServers& Servers() { return MailTestServers(); }
    // A mailbox of the test servers reached over STARTTLS/STLS on 127.0.0.1.
    static MailAccountInfo ServerAccount(const QString& address);
};

// A small PNG picture, 8 by 8 pixels of one colour.
QByteArray PngBytes(const QColor& colour = Qt::red);
