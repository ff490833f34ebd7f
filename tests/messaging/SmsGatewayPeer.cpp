/*
 * Runs a scripted SMS gateway as a child Python process and builds the JSON steps it plays. The
 * constructor writes the script to a temporary folder, starts the process and reads one line from
 * it to learn the port; an early return leaves the port at 0 and a reason in m_error. The child
 * logs requests to a file in the same folder, which is read again on each look.
 */
#include "SmsGatewayPeer.h"

#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/Socket.h"
#include "platform/TextCodec.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>

CSmsGatewayPeer::CSmsGatewayPeer(const QJsonArray& script)
{
    const QString scriptFile = m_dir.filePath(QStringLiteral("script.json"));
    QFile file(scriptFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(script).toJson()) < 0) {
        m_error = QStringLiteral("cannot write the script");
        return;
    }
    // Closing flushes the buffered script to disk, so the child reads it whole.
    file.close();
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments({SourceDir() + QStringLiteral("/tests/support/sms_gateway.py"),
                            QStringLiteral("--script"), scriptFile, QStringLiteral("--log"),
                            m_dir.filePath(QStringLiteral("requests.log"))});
    // Runs in the child between fork and exec; the kernel then kills the gateway if the test
    // process dies without reaching the destructor.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("/usr/bin/python3 did not start");
        return;
    }
    QByteArray line;
    // The ready line may come in parts, so they are joined up to the newline. The 20 seconds limit
    // each wait, not the whole loop, which also ends when the child exits.
    while (!line.contains('\n') && m_process.waitForReadyRead(20000))
        line += m_process.readAllStandardOutput();
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() != 2 || words[0] != "ready") {
        m_error = QStringLiteral("the gateway did not start: ") +
                  QString::fromUtf8(m_process.readAllStandardError());
        return;
    }
    // "ready 40123" gives port 40123; a second word that is no number gives 0, which Started()
    // reports as not started.
    m_port = quint16(words[1].toUInt());
}

CSmsGatewayPeer::~CSmsGatewayPeer()
{
    const qint64 pid = m_process.processId();
    // No process id means the child never started or has already ended, so there is nothing to
    // signal.
    if (pid <= 0)
        return;
    ::kill(pid_t(pid), SIGTERM);
    if (!m_process.waitForFinished(10000)) {
        ::kill(pid_t(pid), SIGKILL);
        m_process.waitForFinished(5000);
    }
}

QList<QByteArray> CSmsGatewayPeer::Requests() const
{
    QList<QByteArray> requests;
    QFile file(m_dir.filePath(QStringLiteral("requests.log")));
    if (!file.open(QIODevice::ReadOnly))
        return requests;
    // Each request is one line of hex, so line breaks inside a request cannot split it; the piece
    // after the last newline is empty and skipped.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            requests.append(QByteArray::fromHex(line));
    }
    return requests;
}

bool CSmsGatewayPeer::WaitForRequests(int count) const
{
    const QDeadlineTimer deadline(20000);
    while (Requests().size() < count) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

void CSmsGatewayPeer::UseInSettings() const
{
    const QString file = ConfigPath(QStringLiteral("smsgateway.ini"));
    WriteProfileString(file, QStringLiteral("Gateway"), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    WriteProfileInt(file, QStringLiteral("Gateway"), QStringLiteral("port"), m_port);
}

QJsonObject ReplyStep(const QByteArray& reply, int pieces, double delaySeconds)
{
    // Hex carries CR LF and GBK bytes through JSON unchanged.
    return {{QStringLiteral("reply_hex"), QString::fromLatin1(reply.toHex())},
            {QStringLiteral("pieces"), pieces},
            {QStringLiteral("delay"), delaySeconds}};
}

QJsonObject BalanceReply(int code, int balance)
{
    return ReplyStep("HTTP/1.0 200 OK\r\n\r\n<DES>result=" + QByteArray::number(code) +
                     "&balance=" + QByteArray::number(balance) + "</DES>");
}

QJsonObject SendReply(int code, const QString& description, double delaySeconds)
{
    return ReplyStep("HTTP/1.0 200 OK\r\n\r\n<DES>result=" + QByteArray::number(code) +
                         "&des=" + ToGbk(description) + "</DES>",
                     1, delaySeconds);
}

QJsonObject FlagStep(const char* flag)
{
    return {{QString::fromLatin1(flag), true}};
}

QJsonObject FloodStep(int bytes)
{
    return {{QStringLiteral("flood"), bytes}};
}

quint16 ClosedPort()
{
    // Port 0 lets the system choose a free port.
    CTcpListener listener;
    listener.Listen(QStringLiteral("127.0.0.1"), 0);
    return listener.Port(); // closed when the listener goes
}
