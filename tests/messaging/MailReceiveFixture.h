#pragma once

#include "MailFixture.h"

#include "lists/StripeListCtrl.h"
#include "messaging/mail/DialogRecvEmail.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/prctl.h>

// A message's text with CRLF line ends, as a mailbox holds it.
inline QByteArray Crlf(QByteArray text)
{
    text.replace("\r\n", "\n");
    return text.replace("\n", "\r\n");
}

// The receive window on the mailbox "box@pelto.test" of the test servers, emptied first.
class MailReceiveTest : public MailServerTest
{
protected:
    static QString Box() { return QStringLiteral("box@pelto.test"); }

    void SetUp() override
    {
        MailServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(Servers().ClearMailbox(Box()));
        m_receiver.account = ServerAccount(Box());
        m_receiver.OnInitDialog();
    }

    void Put(const QString& name, const QByteArray& message)
    {
        ASSERT_TRUE(Servers().PutMessage(Box(), name, message));
    }

    void Receive()
    {
        m_receiver.OnReceive();
        ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 60000));
    }
    void Show(int row)
    {
        m_receiver.mailList->SelectOnly(row);
        ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 60000));
    }
    // "下载附件" into the folder, as the user picks it; the saving runs on the window's worker, and
    // its message follows once it has ended.
    void Download(const QString& folder)
    {
        PickerStub picker;
        picker.Push(folder);
        m_receiver.OnDownloadAttachments();
        ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 120000));
    }
    // Saves the listed parts of the letter shown with 下载附件 into `target` (made here): the names
    // its message says they were saved as, none when it saved nothing.
    QStringList SaveShownAttachments(const QString& target, MessageLog& log)
    {
        QDir().mkpath(target);
        log.Clear();
        Download(target);
        const QStringList lines = log.Last().split(QLatin1Char('\n'));
        return log.Last().startsWith(QStringLiteral("共")) ? lines.mid(1) : QStringList();
    }
    QStringList Subjects() const
    {
        QStringList subjects;
        for (const ReceivedMailInfo& mail : m_receiver.mails)
            subjects << mail.subject;
        return subjects;
    }

    CDialogRecvEmail m_receiver;
};

// tests/support/pop3_bare_server.py: a POP3 server without UIDL and TOP (unless asked with
// "--uidl-and-top"), serving the files of a folder, behind STLS with the test servers' certificate.
class CBarePop3Peer
{
public:
    explicit CBarePop3Peer(const QString& password, const QStringList& options = {})
    {
        m_folder = m_dir.filePath(QStringLiteral("messages"));
        QDir().mkpath(m_folder);
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments(QStringList{SourceDir() + QStringLiteral("/tests/support/pop3_bare_server.py"),
                                           QStringLiteral("--cert"), MailTestServers().CertFile(),
                                           QStringLiteral("--key"), MailTestServers().KeyFile(),
                                           QStringLiteral("--messages"), m_folder, QStringLiteral("--user"),
                                           QStringLiteral("box@pelto.test"), QStringLiteral("--password"),
                                           password} +
                               options);
        m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start();
        while (m_process.waitForStarted(10000) && !m_said.contains('\n') && m_process.waitForReadyRead(20000))
            m_said += m_process.readAllStandardOutput();
        const QList<QByteArray> words = m_said.left(m_said.indexOf('\n')).trimmed().split(' ');
        if (words.size() == 2 && words[0] == "ready")
            m_port = quint16(words[1].toUInt());
    }
    ~CBarePop3Peer()
    {
        if (m_process.processId() > 0)
            ::kill(pid_t(m_process.processId()), SIGTERM);
        m_process.waitForFinished(10000);
    }
    quint16 Port() const { return m_port; }
    QString Folder() const { return m_folder; }
    // The lines it printed so far ("RETR 1", "sent 1", ...).
    QList<QByteArray> Said()
    {
        m_said += m_process.readAllStandardOutput();
        QList<QByteArray> lines = m_said.split('\n');
        for (QByteArray& line : lines)
            line = line.trimmed();
        lines.removeAll(QByteArray());
        return lines;
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QProcess m_process;
    QByteArray m_said;
    quint16 m_port = 0;
};
