#include "support/MailServers.h"

#include "platform/Socket.h"
#include "support/Fixtures.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <grp.h>
#include <pwd.h>

namespace {

// Under root the mail belongs to nobody: Dovecot refuses to serve mail as uid 0.
constexpr uid_t kNobodyUid = 65534;
constexpr gid_t kNogroupGid = 65534;

// Decides by the real user id, in three places that must agree: the Dovecot configuration, the
// owner given to the SMTP server, and Own.
bool IsRoot()
{
    return getuid() == 0;
}

// Runs a program to its end and returns an empty string on success, else a text to show. Both
// output channels are merged, so that the text holds what the program wrote to standard error too.
// A crash, an exit code other than 0 and a run of over 30 seconds count alike as failed.
QString Run(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return program + QStringLiteral(" did not start");
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
    return {};
}

// Listening on port 0 lets the system choose a free port, whose number is returned for Dovecot's
// configuration; 0 means that listening failed. The listener is local, so it is gone before the
// server that takes the port is started.
quint16 FreePort()
{
    CTcpListener listener;
    return listener.Listen(QStringLiteral("127.0.0.1"), 0) ? listener.Port() : 0;
}

// Replaces what the file held. A short write counts as failure, and the file is closed on return,
// so a server started afterwards reads the whole text.
bool WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// Starts a server that goes when the test executable goes, whatever way it ends.
void StartChild(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.setProgram(program);
    process.setArguments(arguments);
    // Runs in the child between fork and exec, and the setting outlasts the exec. Linux ties the
    // signal to the thread that forked, not to the whole process: the servers must be started from
    // a thread that lives as long as they are needed.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start();
}

// Asks first, so that Dovecot's master can end its own processes, and kills only after ten
// seconds. Waiting also reaps the child.
void StopChild(QProcess& process)
{
    const qint64 pid = process.processId();
    // The process id is 0 when nothing runs, as after a failed start. Passed on to kill, 0 would
    // signal the whole process group of the tests.
    if (pid <= 0)
        return;
    ::kill(pid_t(pid), SIGTERM);
    if (!process.waitForFinished(10000)) {
        ::kill(pid_t(pid), SIGKILL);
        process.waitForFinished(5000);
    }
}

// Only the connection counts: nothing is sent or read, so a true says nothing yet of TLS or of a
// login.
bool Listening(quint16 port)
{
    CTcpSocket socket;
    return socket.Connect(QStringLiteral("127.0.0.1"), port, 500) == CTcpSocket::ConnectResult::Ok;
}

// The one place that holds the shared instance, so that starting and stopping work on the same
// pointer. An instance not stopped before is destroyed with the statics at exit.
std::unique_ptr<CMailTestServers>& Servers()
{
    static std::unique_ptr<CMailTestServers> servers;
    return servers;
}

} // namespace

// These become the mailboxes and the logins of both servers. They are written into the user files
// without escaping, so an address or password must hold no colon, blank or line break, and the
// parts before the @ must differ, as SMTP gets only those.
const std::vector<MailTestUser>& CMailTestServers::Users()
{
    static const std::vector<MailTestUser> users = {
        {QStringLiteral("sender@pelto.test"), QStringLiteral("s3nd-Pass")},
        {QStringLiteral("c1@pelto.test"), QStringLiteral("c1-Pass")},
        {QStringLiteral("c2@pelto.test"), QStringLiteral("c2-Pass")},
        {QStringLiteral("box@pelto.test"), QStringLiteral("b0x-Pass")},
    };
    return users;
}

// Empty for an address that is not among the users.
QString CMailTestServers::PasswordOf(const QString& address)
{
    for (const MailTestUser& user : Users()) {
        if (user.address == address)
            return user.password;
    }
    return {};
}

CMailTestServers::CMailTestServers() : m_dir(QStringLiteral("/tmp/pelto-mail-XXXXXX"))
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        // The object stays usable for asking what went wrong. Its destructor then finds no process
        // to stop.
        return;
    }
    // the servers' own users (nobody, dovecot, dovenull) must reach the folder
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
    QDir(m_dir.path()).mkpath(QStringLiteral("mail"));
    // Must come before the mailboxes are made: under root, Dovecot works below this folder as
    // nobody.
    Own(m_dir.filePath(QStringLiteral("mail")));
    for (const MailTestUser& user : Users()) {
        if (!MakeMailbox(user.address)) {
            m_error = QStringLiteral("cannot make the mailbox of ") + user.address;
            return;
        }
    }
    // Both servers are given the certificate files, so these come first. When Dovecot fails, SMTP
    // is not tried and m_error keeps Dovecot's reason.
    if (MakeCertificates() && StartDovecot())
        StartSmtp();
}

// The body runs before the members are destroyed, so the folder with configuration, mail and logs
// is still there while the servers shut down.
CMailTestServers::~CMailTestServers()
{
    StopChild(m_smtp);
    StopChild(m_dovecot);
}

// Makes two authorities and one server certificate, signed by the first. The foreign authority
// signs nothing here, so a client that trusts it alone must refuse the servers.
bool CMailTestServers::MakeCertificates()
{
    const QString folder = m_dir.path();
    const QString openssl = QStringLiteral("openssl");
    // The keys are left without a passphrase (-nodes), since the servers start with nobody to type
    // one.
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const QStringList caExtensions = {
        QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
        QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")};
    WriteText(m_dir.filePath(QStringLiteral("server.ext")),
              "subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
              "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
    // The order matters: the last step needs the key and certificate of the first and the request
    // of the third. The names are relative, so each step must run in the temporary folder.
    const std::vector<QStringList> steps = {
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey + caExtensions +
            QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                        QStringLiteral("ca.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                        QStringLiteral("-subj"), QStringLiteral("/CN=Pelto Test CA")},
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey + caExtensions +
            QStringList{QStringLiteral("-keyout"), QStringLiteral("foreign.key"), QStringLiteral("-out"),
                        QStringLiteral("foreign.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                        QStringLiteral("-subj"), QStringLiteral("/CN=Pelto Foreign CA")},
        QStringList{QStringLiteral("req")} + ecKey +
            QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                        QStringLiteral("server.csr"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=localhost")},
        QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.crt"),
                    QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                    QStringLiteral("-out"), QStringLiteral("server.crt"), QStringLiteral("-days"),
                    QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
    };
    for (const QStringList& step : steps) {
        // Also clears m_error when the step succeeds, so it is empty again after the last one.
        m_error = Run(openssl, step, folder);
        if (!m_error.isEmpty())
            return false;
    }
    // Set only once every step has succeeded; the two start methods read the certificate and key
    // paths from here.
    m_caFile = m_dir.filePath(QStringLiteral("ca.crt"));
    m_foreignCaFile = m_dir.filePath(QStringLiteral("foreign.crt"));
    m_certFile = m_dir.filePath(QStringLiteral("server.crt"));
    m_keyFile = m_dir.filePath(QStringLiteral("server.key"));
    return true;
}

bool CMailTestServers::StartDovecot()
{
    const QString dovecot = QStringLiteral("/usr/sbin/dovecot");
    if (!QFileInfo::exists(dovecot)) {
        m_error = QStringLiteral("dovecot is not installed (scripts/deps installs dovecot-pop3d)");
        return false;
    }
    m_pop3Port = FreePort();
    m_pop3sPort = FreePort();
    const QString root = m_dir.path();
    QDir(root).mkpath(QStringLiteral("run"));
    QDir(root).mkpath(QStringLiteral("state"));

    // One line a user in the passwd-file format. The fields after the password stay empty, as the
    // static userdb in the configuration gives uid, gid and home for everyone.
    QByteArray users;
    for (const MailTestUser& user : Users())
        users += user.address.toUtf8() + ":{PLAIN}" + user.password.toUtf8() + "::::::\n";
    WriteText(m_dir.filePath(QStringLiteral("dovecot.users")), users);

    QByteArray owner;
    QByteArray uid = QByteArray::number(kNobodyUid);
    QByteArray gid = QByteArray::number(kNogroupGid);
    // Without root, Dovecot can neither change to its own users nor chroot, so its internal and
    // login users become the current one and the chroots are emptied. Under root, owner stays
    // empty and Dovecot's defaults hold.
    if (!IsRoot()) {
        // run every part as ourselves
        const QByteArray me = getpwuid(getuid())->pw_name;
        const QByteArray group = getgrgid(getgid())->gr_name;
        uid = QByteArray::number(getuid());
        gid = QByteArray::number(getgid());
        owner = "default_internal_user = " + me + "\ndefault_internal_group = " + group +
                "\ndefault_login_user = " + me +
                "\nservice pop3-login {\n  chroot =\n}\n"
                "service anvil {\n  chroot =\n}\n";
    }
    const QByteArray r = root.toUtf8();
    const QByteArray config = "base_dir = " + r +
                              "/run\n"
                              "state_dir = " +
                              r +
                              "/state\n"
                              "log_path = " +
                              r +
                              "/dovecot.log\n"
                              "protocols = pop3\n"
                              "listen = 127.0.0.1\n"
                              "ssl = required\n"
                              "ssl_cert = <" +
                              m_certFile.toUtf8() +
                              "\n"
                              "ssl_key = <" +
                              m_keyFile.toUtf8() +
                              "\n"
                              "disable_plaintext_auth = yes\n"
                              "auth_mechanisms = plain login\n"
                              "mail_fsync = never\n"
                              "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " +
                              r +
                              "/dovecot.users\n}\n"
                              "userdb {\n  driver = static\n  args = uid=" +
                              uid + " gid=" + gid + " home=" + r +
                              "/mail/%u\n}\n"
                              "mail_location = maildir:~/Maildir\n"
                              "service pop3-login {\n"
                              "  inet_listener pop3 {\n    port = " +
                              QByteArray::number(m_pop3Port) +
                              "\n  }\n"
                              "  inet_listener pop3s {\n    port = " +
                              QByteArray::number(m_pop3sPort) + "\n    ssl = yes\n  }\n}\n" + owner;
    const QString configFile = m_dir.filePath(QStringLiteral("dovecot.conf"));
    WriteText(configFile, config);
    // -F keeps the master in the foreground. Otherwise it would detach, the process would look
    // ended to the loop below, and StopChild would have no id to signal.
    StartChild(m_dovecot, dovecot, {QStringLiteral("-F"), QStringLiteral("-c"), configFile});
    if (!m_dovecot.waitForStarted(10000)) {
        m_error = QStringLiteral("dovecot did not start");
        return false;
    }
    // A started process does not listen yet, so both ports are tried every 50 ms for up to 20
    // seconds. A Dovecot that exits, as on a bad configuration, ends the wait at once.
    const QDeadlineTimer deadline(20000);
    while (!(Listening(m_pop3Port) && Listening(m_pop3sPort))) {
        if (deadline.hasExpired() || m_dovecot.state() == QProcess::NotRunning) {
            QFile log(m_dir.filePath(QStringLiteral("dovecot.log")));
            log.open(QIODevice::ReadOnly);
            // Faults in the configuration come on the output, later ones in the log file, so the
            // text takes in both.
            m_error = QStringLiteral("dovecot does not listen: ") + QString::fromUtf8(m_dovecot.readAll()) +
                      QString::fromUtf8(log.readAll());
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

bool CMailTestServers::StartSmtp()
{
    QString script = SourceDir() + QStringLiteral("/tests/support/mail_smtp_server.py");
    QByteArray users;
    for (const MailTestUser& user : Users())
        users += user.address.section(QLatin1Char('@'), 0, 0).toUtf8() + ' ' + user.password.toUtf8() + '\n';
    WriteText(m_dir.filePath(QStringLiteral("smtp.users")), users);
    QStringList arguments = {script,
                             QStringLiteral("--cert"),
                             m_certFile,
                             QStringLiteral("--key"),
                             m_keyFile,
                             QStringLiteral("--users"),
                             m_dir.filePath(QStringLiteral("smtp.users")),
                             QStringLiteral("--mail-root"),
                             m_dir.filePath(QStringLiteral("mail")),
                             QStringLiteral("--envelopes"),
                             m_dir.filePath(QStringLiteral("envelopes.log")),
                             QStringLiteral("--size-limit"),
                             QString::number(SmtpSizeLimit())};
    // Gives 65534:65534, the owner Own sets on the mailboxes.
    if (IsRoot())
        arguments << QStringLiteral("--owner") << QStringLiteral("%1:%2").arg(kNobodyUid).arg(kNogroupGid);
    // The ready line is read from standard output, so error output must not mix into it.
    m_smtp.setProcessChannelMode(QProcess::SeparateChannels);
    StartChild(m_smtp, QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_smtp.waitForStarted(10000)) {
        m_error = QStringLiteral("/usr/bin/python3 did not start");
        return false;
    }
    // The line may arrive in pieces, so reading goes on until its end. It stops early when the
    // process ends or stays silent for 20 seconds.
    QByteArray line;
    while (!line.contains('\n') && m_smtp.waitForReadyRead(20000))
        line += m_smtp.readAllStandardOutput();
    // A line "ready 40025 40465" gives SMTP port 40025 and SMTPS port 40465. These ports come from
    // the server, whereas Dovecot is told its own.
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() != 3 || words[0] != "ready") {
        // Lets a failing script finish, so that its whole error text can be read.
        m_smtp.waitForFinished(2000);
        m_error = QStringLiteral("the SMTP server did not start: ") +
                  QString::fromUtf8(m_smtp.readAllStandardError());
        return false;
    }
    m_smtpPort = quint16(words[1].toUInt());
    m_smtpsPort = quint16(words[2].toUInt());
    return true;
}

QString CMailTestServers::MaildirOf(const QString& address) const
{
    return m_dir.filePath(QStringLiteral("mail/") + address + QStringLiteral("/Maildir"));
}

// Does nothing unless run as root: otherwise the servers run as the current user, who owns the
// files already. A chown that fails is passed over.
void CMailTestServers::Own(const QString& path) const
{
    if (IsRoot() && ::chown(QFile::encodeName(path).constData(), kNobodyUid, kNogroupGid) != 0)
        return;
}

// mkpath makes the missing parents and accepts folders that exist, so this also works on a mailbox
// already made, as ClearMailbox needs.
bool CMailTestServers::MakeMailbox(const QString& address) const
{
    const QString maildir = MaildirOf(address);
    for (const char* sub : {"new", "cur", "tmp"}) {
        if (!QDir().mkpath(maildir + QLatin1Char('/') + QLatin1String(sub)))
            return false;
        Own(maildir + QLatin1Char('/') + QLatin1String(sub));
    }
    Own(maildir);
    // The folder above Maildir is the user's home for Dovecot. mkpath made it as the current user,
    // so it needs handing over like the rest.
    Own(QFileInfo(maildir).path());
    return true;
}

bool CMailTestServers::ClearMailbox(const QString& address) const
{
    const QString maildir = MaildirOf(address);
    for (const char* sub : {"new", "cur", "tmp"}) {
        QDir folder(maildir + QLatin1Char('/') + QLatin1String(sub));
        for (const QString& name : folder.entryList(QDir::Files))
            folder.remove(name);
    }
    // Dovecot's index of the mailbox goes too, so numbering starts afresh
    for (const QString& name : QDir(maildir).entryList({QStringLiteral("dovecot*")}, QDir::Files))
        QFile::remove(maildir + QLatin1Char('/') + name);
    // Puts back any folder that is missing and sets the owners again.
    return MakeMailbox(address);
}

// Delivers by writing straight into new, past SMTP, so no envelope is recorded. A name used before
// in new replaces that message.
bool CMailTestServers::PutMessage(const QString& address, const QString& name,
                                  const QByteArray& message) const
{
    const QString path = MaildirOf(address) + QStringLiteral("/new/") + name;
    if (!WriteText(path, message))
        return false;
    Own(path);
    return true;
}

std::vector<QByteArray> CMailTestServers::Messages(const QString& address) const
{
    std::vector<QByteArray> messages;
    // Dovecot moves a message from new to cur once it has seen it, so both are read. The order is
    // by file name within each folder, with all of cur first, and so need not be the order of
    // arrival.
    for (const char* sub : {"cur", "new"}) {
        const QString folder = MaildirOf(address) + QLatin1Char('/') + QLatin1String(sub);
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
            QFile file(folder + QLatin1Char('/') + name);
            if (file.open(QIODevice::ReadOnly))
                messages.push_back(file.readAll());
        }
    }
    return messages;
}

// One entry a line of the log; empty while no log exists, which is also the state ClearEnvelopes
// leaves.
QStringList CMailTestServers::Envelopes() const
{
    QFile file(m_dir.filePath(QStringLiteral("envelopes.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void CMailTestServers::ClearEnvelopes() const
{
    QFile::remove(m_dir.filePath(QStringLiteral("envelopes.log")));
}

// The first call starts the servers and waits for them. An instance whose start failed is kept
// too, so later calls return the same error without another try until it is stopped.
CMailTestServers& MailTestServers()
{
    std::unique_ptr<CMailTestServers>& servers = Servers();
    if (!servers)
        servers = std::make_unique<CMailTestServers>();
    return *servers;
}

// Ends both servers, and does nothing when there are none. References from MailTestServers are
// dead afterwards; its next call starts anew with another folder, certificates and ports.
void StopMailTestServers()
{
    Servers().reset();
}
