#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// Real mail servers on 127.0.0.1 for the mail tests: Dovecot's POP3 server (dovecot -F with a
// configuration made here: STLS and POP3S listeners, passwd-file users, Maildirs in a temporary
// folder) and an SMTP server (tests/support/mail_smtp_server.py on Debian's python3 with
// aiosmtpd: STARTTLS and implicit TLS listeners, AUTH required, a size limit, delivering into
// the same Maildirs). Certificates come from openssl: a test CA that signed the servers'
// certificate (for 127.0.0.1 and localhost) and a foreign CA that signed nothing.
// Both servers are started by process id and stopped by it.

struct MailTestUser
{
    QString address;
    QString password;
};

class CMailTestServers
{
public:
    CMailTestServers();
    ~CMailTestServers(); // stops both servers by their process ids

    bool Started() const { return m_error.isEmpty(); }
    QString Error() const { return m_error; }

    quint16 SmtpPort() const { return m_smtpPort; }   // STARTTLS required
    quint16 SmtpsPort() const { return m_smtpsPort; } // TLS from the start
    quint16 Pop3Port() const { return m_pop3Port; }   // STLS required
    quint16 Pop3sPort() const { return m_pop3sPort; } // TLS from the start
    QString CaFile() const { return m_caFile; }
    QString ForeignCaFile() const { return m_foreignCaFile; }
    // The servers' certificate (for localhost and 127.0.0.1, signed by CaFile) and its key, for
    // other peers of the tests.
    QString CertFile() const { return m_certFile; }
    QString KeyFile() const { return m_keyFile; }
    // Bytes over which the SMTP server refuses a message.
    static qint64 SmtpSizeLimit() { return 256 * 1024; }

    // The mailboxes: "sender@pelto.test", "c1@pelto.test", "c2@pelto.test", "box@pelto.test".
    // The SMTP login is the address's part before "@"; the POP3 login the whole address.
    static const std::vector<MailTestUser>& Users();
    static QString PasswordOf(const QString& address);

    // Empties a mailbox; puts one message file into it, as a delivery would.
    bool ClearMailbox(const QString& address) const;
    bool PutMessage(const QString& address, const QString& name, const QByteArray& message) const;
    // The messages in a mailbox, in name order.
    std::vector<QByteArray> Messages(const QString& address) const;
    // One line "<from> -> <recipients>" per message the SMTP server accepted.
    QStringList Envelopes() const;
    void ClearEnvelopes() const;

private:
    bool MakeCertificates();
    bool StartDovecot();
    bool StartSmtp();
    bool MakeMailbox(const QString& address) const;
    QString MaildirOf(const QString& address) const;
    void Own(const QString& path) const;

    QTemporaryDir m_dir;
    QString m_error;
    QString m_caFile;
    QString m_foreignCaFile;
    QString m_certFile;
    QString m_keyFile;
    QProcess m_dovecot;
    QProcess m_smtp;
    quint16 m_smtpPort = 0;
    quint16 m_smtpsPort = 0;
    quint16 m_pop3Port = 0;
    quint16 m_pop3sPort = 0;
};

// The servers of this test executable, started on first use and kept until StopMailTestServers.
CMailTestServers& MailTestServers();
void StopMailTestServers();

// In a test: fails under CI=true when the servers did not start, else skips the test.
#define REQUIRE_MAIL_SERVERS()                                                                               \
    do {                                                                                                     \
        if (!MailTestServers().Started()) {                                                                  \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                                         \
                FAIL() << "mail servers did not start: " << MailTestServers().Error().toStdString();         \
            GTEST_SKIP() << "mail servers did not start: " << MailTestServers().Error().toStdString();       \
        }                                                                                                    \
    } while (false)
