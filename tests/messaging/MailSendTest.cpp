/*
 * Sends mail through the send window to the test servers, reads it back through the receive
 * window, and checks what the user, the mailboxes and the disk end up with. The fixture empties
 * both customers' mailboxes and the envelope record before a test, so exact counts hold. Each
 * window works asynchronously: a test starts an action, waits until the window is idle again, and
 * only then looks at lists, files or logged messages. The two failure tests run a table of cases,
 * each of which spoils one thing in an otherwise working account or setting.
 */
#include "MailFixture.h"

#include "lists/StripeListCtrl.h"
#include "messaging/mail/DialogRecvEmail.h"
#include "messaging/mail/DialogSendMail.h"
#include "messaging/mail/MailHtmlEdit.h"
#include "messaging/mail/MailPage.h"
#include "support/PeerSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

const QString kSender = u"sender@pelto.test"_s;
const QString kFirst = u"c1@pelto.test"_s;
const QString kSecond = u"c2@pelto.test"_s;

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// with the expected bytes.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MailSendTest : public MailServerTest
{
protected:
    void SetUp() override
    {
        MailServerTest::SetUp();
        // A skip or a failed ASSERT in the base SetUp returns only from that function, so it has
        // to be asked for here before the servers are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const QString& box : {kFirst, kSecond})
            ASSERT_TRUE(Servers().ClearMailbox(box));
        Servers().ClearEnvelopes();
    }

    // Sends from the window as the user would and waits for the one message it ends with.
    static void SendAndWait(CDialogSendMail& d)
    {
        d.OnSend();
        // A timeout here returns from this helper only; the calling test goes on and fails at its
        // own checks.
        ASSERT_TRUE(WaitUntil([&] { return !d.IsSending(); }, 60000));
    }

    // The order matters: the first customer is row 0 of the recipient list and the first expected
    // envelope.
    static std::vector<MailRecipientInfo> TwoCustomers()
    {
        return {MailRecipientInfo{u"甲"_s, u"甲公司"_s, RecipientNotSentText(), kFirst},
                MailRecipientInfo{u"乙"_s, u"乙公司"_s, RecipientNotSentText(), kSecond}};
    }

    static void ReceiveAndWait(CDialogRecvEmail& r)
    {
        r.OnReceive();
        ASSERT_TRUE(WaitUntil([&] { return !r.IsBusy(); }, 60000));
    }

    static void ShowAndWait(CDialogRecvEmail& r, int row)
    {
        // Selecting the row is what starts the reading of the letter, just as a click would; no
        // other call is needed.
        r.mailList->SelectOnly(row);
        ASSERT_TRUE(WaitUntil([&] { return !r.IsBusy(); }, 60000));
    }
};

TEST_F(MailSendTest, EachCustomerGetsHisOwnCopyAndReadsItBackWithPictureAndAttachment)
{
    UseAccounts({ServerAccount(kSender)});
    MessageLog log;
    const QByteArray png = PngBytes();
    MakeFile(u"tpl/logo.png"_s, png);
    // The template names its picture relative to its own folder, so both files have to lie in tpl.
    const QString tpl = MakeFile(u"tpl/letter.html"_s,
                                 "<html><body><p>Dear customer</p><img src=\"logo.png\"></body></html>");
    const QByteArray attachmentBytes = u"报价: 100元\n"_s.toUtf8();
    const QString attachment = MakeFile(u"报价单 2024.txt"_s, attachmentBytes);

    CDialogSendMail d;
    d.recipients = TwoCustomers();
    d.OnInitDialog();
    ASSERT_TRUE(d.ReadHtmlIntoBody(tpl));
    d.subjectEdit->setText(u"新年报价, 请查收"_s);
    d.attachments = {attachment};
    SendAndWait(d);
    // The whole list equals one text: two recipients still give a single message at the end, not
    // one each.
    EXPECT_EQ(log.Texts(), QStringList{u"发送成功"_s});
    EXPECT_EQ(d.recipientList->GetItemText(0, 3), u"已发送"_s);
    EXPECT_EQ(d.recipientList->GetItemText(1, 3), u"已发送"_s);

    // one transaction per recipient, and each copy names only its own recipient
    EXPECT_EQ(Servers().Envelopes(),
              (QStringList{kSender + u" -> "_s + kFirst, kSender + u" -> "_s + kSecond}));
    for (const QString& box : {kFirst, kSecond}) {
        const std::vector<QByteArray> copies = Servers().Messages(box);
        ASSERT_EQ(copies.size(), 1u) << box.toStdString();
        const QString other = box == kFirst ? kSecond : kFirst;
        EXPECT_TRUE(copies[0].contains(QByteArray(QByteArray("To: ") + box.toUtf8())));
        // The whole raw copy is searched, headers included, so a Cc or a shared To line would fail
        // here.
        EXPECT_FALSE(copies[0].contains(other.toUtf8()));
    }

    CDialogRecvEmail r;
    r.account = ServerAccount(kFirst);
    r.OnInitDialog();
    EXPECT_EQ(r.windowTitle(), kFirst);
    ReceiveAndWait(r);
    ASSERT_EQ(r.mails.size(), 1u);
    EXPECT_EQ(r.mails[0].subject, u"新年报价, 请查收"_s);
    EXPECT_EQ(r.mails[0].sender, kSender);
    EXPECT_EQ(r.mailList->GetItemText(0, 0), u"1"_s);
    // Column 1 tells whether the letter has been read: 否 after receiving, 是 once its page has been
    // shown.
    EXPECT_EQ(r.mailList->GetItemText(0, 1), u"否"_s);
    EXPECT_EQ(r.mailList->GetItemText(0, 4), u"新年报价, 请查收"_s);
    ShowAndWait(r, 0);
    EXPECT_EQ(r.mailList->GetItemText(0, 1), u"是"_s);
    const QString page = QString::fromUtf8(ReadFile(r.PageFile()));
    // The attachment has 15 bytes in UTF-8 and is listed as 1KB, so a size below one kilobyte is
    // not shown as 0.
    EXPECT_TRUE(page.contains(u"主题: 新年报价, 请查收 来源: sender@pelto.test 附件: 报价单 2024.txt(1KB)"_s))
        << page.toStdString();
    EXPECT_TRUE(page.contains(u"Dear customer"_s));
    EXPECT_TRUE(page.contains(u"src=\"cid-1.png\""_s));
    // The page refers to the picture by a bare file name, so it must lie in the page's own folder,
    // byte for byte as it was sent.
    EXPECT_EQ(ReadFile(QFileInfo(r.PageFile()).dir().filePath(u"cid-1.png"_s)), png);
    EXPECT_TRUE(r.browser->toPlainText().contains(u"Dear customer"_s));

    PickerStub picker;
    const QString folder = m_dir.filePath(u"download"_s);
    QDir().mkpath(folder);
    // The answer to the folder question is queued before the download starts, since nobody is
    // there to choose one.
    picker.Push(folder);
    r.OnDownloadAttachments();
    ASSERT_TRUE(WaitUntil([&] { return !r.IsBusy(); }, 60000));
    EXPECT_EQ(log.Last(), u"共1个附件, 已保存1个到"_s + folder + u":\n报价单 2024.txt"_s);
    EXPECT_EQ(ReadFile(folder + u"/报价单 2024.txt"_s), attachmentBytes);
}

TEST_F(MailSendTest, ServersReachedWithTlsFromTheFirstByte)
{
    MailAccountInfo account = ServerAccount(kSender);
    account.smtpServer = u"smtps://localhost:%1"_s.arg(Servers().SmtpsPort());
    UseAccounts({account});
    MessageLog log;
    CDialogSendMail d;
    d.recipients = {MailRecipientInfo{u"甲"_s, u"A"_s, RecipientNotSentText(), kFirst}};
    d.OnInitDialog();
    d.subjectEdit->setText(u"implicit"_s);
    SendAndWait(d);
    EXPECT_EQ(log.Last(), u"发送成功"_s);

    CDialogRecvEmail r;
    r.account = ServerAccount(kFirst);
    r.account.pop3Server = u"pop3s://localhost:%1"_s.arg(Servers().Pop3sPort());
    r.OnInitDialog();
    ReceiveAndWait(r);
    ASSERT_EQ(r.mails.size(), 1u);
    EXPECT_EQ(r.mails[0].subject, u"implicit"_s);
}

// A peer that speaks plain SMTP or POP3 without offering encryption, and records what it hears.
class CPlainPeer
{
public:
    explicit CPlainPeer(bool pop3)
        : m_peer([this, pop3](CTcpSocket& socket, int) {
              socket.SendAll(pop3 ? QByteArray("+OK plain POP3\r\n") : QByteArray("220 plain ESMTP\r\n"),
                             2000);
              char buffer[1024];
              qsizetype n;
              while ((n = socket.ReceiveSome(buffer, sizeof buffer, 3000)) > 0) {
                  // Whatever one receive returns is taken as one command and judged by how it
                  // begins; lines are not put together from pieces.
                  const QByteArray line(buffer, n);
                  {
                      // The lock covers only the append, so Heard() never waits for a send to the
                      // client.
                      std::lock_guard lock(m_mutex);
                      m_heard += line;
                  }
                  // Both capability answers offer logins but no STARTTLS or STLS, so a client
                  // willing to log in unencrypted would have its chance.
                  if (line.startsWith("EHLO"))
                      socket.SendAll("250-plain\r\n250 AUTH PLAIN LOGIN\r\n", 2000);
                  else if (line.startsWith("CAPA"))
                      socket.SendAll("+OK\r\nUSER\r\nSASL PLAIN\r\n.\r\n", 2000);
                  else if (line.startsWith("QUIT"))
                      socket.SendAll(pop3 ? QByteArray("+OK\r\n") : QByteArray("221 bye\r\n"), 2000);
                  else
                      socket.SendAll(pop3 ? QByteArray("-ERR\r\n") : QByteArray("500 what\r\n"), 2000);
              }
          })
    {
    }
    quint16 Port() const { return m_peer.Port(); }
    QByteArray Heard()
    {
        std::lock_guard lock(m_mutex);
        return m_heard;
    }

private:
    std::mutex m_mutex;
    QByteArray m_heard;
    // Declared last so that it is built after the mutex and the buffer its handler uses, and
    // destroyed before them.
    CScriptedPeer m_peer;
};

// Port 0 lets the system pick a free port; the listener is gone when the function returns, so
// nothing answers there.
quint16 UnusedPort()
{
    CTcpListener listener;
    listener.Listen(u"127.0.0.1"_s, 0);
    return listener.Port();
}

TEST_F(MailSendTest, EveryFailureIsToldOnceAndNothingIsMarkedSent)
{
    CPlainPeer plain(false);
    CScriptedPeer silent([](CTcpSocket& socket, int) { WaitForClose(socket); });
    // 50,000 bytes above the server's limit before any encoding, so the letter is refused for its
    // size whatever else it holds.
    const QString big = MakeFile(u"big.bin"_s, Pattern(CMailTestServers::SmtpSizeLimit() + 50000));
    struct Case
    {
        const char* name;
        std::function<void(MailAccountInfo&, std::vector<QString>&)> arrange;
        QString expected; // the message starts with it
    };
    const Case cases[] = {
        {"wrong password", [](MailAccountInfo& a, auto&) { a.password = u"wrong"_s; },
         u"发送失败: 登录被拒绝: 535"_s},
        {"no encryption",
         [&](MailAccountInfo& a, auto&) { a.smtpServer = u"127.0.0.1:%1"_s.arg(plain.Port()); },
         u"发送失败: 服务器127.0.0.1:%1不支持加密连接, 密码没有发送"_s.arg(plain.Port())},
        {"foreign CA",
         [&](MailAccountInfo&, auto&) { SetSetting(u"Tls"_s, u"cafile"_s, Servers().ForeignCaFile()); },
         u"发送失败: 服务器127.0.0.1:%1的加密连接或证书无法验证, 密码没有发送"_s.arg(Servers().SmtpPort())},
        {"nothing listening",
         [&](MailAccountInfo& a, auto&) { a.smtpServer = u"127.0.0.1:%1"_s.arg(UnusedPort()); },
         u"发送失败: 无法连接服务器127.0.0.1:"_s},
        {"silent peer",
         [&](MailAccountInfo& a, auto&) {
             a.smtpServer = u"127.0.0.1:%1"_s.arg(silent.Port());
             // Shortens the wait for this peer, which accepts the connection and says nothing; the
             // loop sets 60 again for the next case.
             SetSetting(u"Limits"_s, u"stalltimeout"_s, u"1"_s);
         },
         u"发送失败: 服务器127.0.0.1:%1没有响应"_s.arg(silent.Port())},
        {"size refused", [&](MailAccountInfo&, std::vector<QString>& files) { files = {big}; },
         u"发送失败: 552"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings outlast a case: without this reset, the foreign CA would make the later cases
        // fail for the wrong reason.
        SetSetting(u"Tls"_s, u"cafile"_s, Servers().CaFile());
        SetSetting(u"Limits"_s, u"stalltimeout"_s, u"60"_s);
        MailAccountInfo account = ServerAccount(kSender);
        std::vector<QString> files;
        c.arrange(account, files);
        // Must follow arrange, which changes the local account; the send window takes its accounts
        // from here.
        UseAccounts({account});
        MessageLog log;
        CDialogSendMail d;
        d.recipients = TwoCustomers();
        d.OnInitDialog();
        d.attachments = files;
        SendAndWait(d);
        // The log is new for each case, so exactly one text means that two failed recipients are
        // still told of once.
        ASSERT_EQ(log.Texts().size(), 1) << log.Texts().join(u'\n').toStdString();
        EXPECT_TRUE(log.Last().startsWith(c.expected)) << log.Last().toStdString();
        for (int row = 0; row < 2; ++row)
            EXPECT_NE(d.recipientList->GetItemText(row, 3), u"已发送"_s);
    }
    // Checked once after all cases: SetUp emptied the boxes, so a letter delivered by any case
    // would still be there.
    EXPECT_TRUE(Servers().Messages(kFirst).empty());
    EXPECT_TRUE(Servers().Messages(kSecond).empty());
    // the plain peer heard the greeting's answer and never a login
    EXPECT_TRUE(plain.Heard().startsWith("EHLO"));
    // Only received bytes are recorded, so the AUTH in the peer's own answer does not count.
    EXPECT_FALSE(plain.Heard().contains("AUTH"));
}

TEST_F(MailSendTest, ReceivingFailuresSayTheConnectionFailedAndSendNoPassword)
{
    CPlainPeer plain(true);
    struct Case
    {
        const char* name;
        std::function<void(MailAccountInfo&)> arrange;
        QString expected;
    };
    const Case cases[] = {
        {"wrong password", [](MailAccountInfo& a) { a.password = u"wrong"_s; },
         u"连接POP3服务器失败\n登录被拒绝: -ERR [AUTH] Authentication failed."_s},
        {"no encryption", [&](MailAccountInfo& a) { a.pop3Server = u"127.0.0.1:%1"_s.arg(plain.Port()); },
         u"连接POP3服务器失败\n服务器127.0.0.1:%1不支持加密连接, 密码没有发送"_s.arg(plain.Port())},
        {"foreign CA",
         [&](MailAccountInfo&) { SetSetting(u"Tls"_s, u"cafile"_s, Servers().ForeignCaFile()); },
         u"连接POP3服务器失败\n服务器127.0.0.1:%1的加密连接或证书无法验证"_s.arg(Servers().Pop3Port())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetSetting(u"Tls"_s, u"cafile"_s, Servers().CaFile());
        MailAccountInfo account = ServerAccount(kFirst);
        c.arrange(account);
        MessageLog log;
        CDialogRecvEmail r;
        // The window is handed its account directly, so UseAccounts is not needed, but arrange
        // must have run before this copy.
        r.account = account;
        r.OnInitDialog();
        ReceiveAndWait(r);
        ASSERT_EQ(log.Texts().size(), 1);
        EXPECT_TRUE(log.Last().startsWith(c.expected)) << log.Last().toStdString();
        EXPECT_TRUE(r.mails.empty());
    }
    // PASS and AUTH are the two ways to log in that the peer's CAPA answer offers; neither may
    // have been tried.
    EXPECT_FALSE(plain.Heard().contains("PASS"));
    EXPECT_FALSE(plain.Heard().contains("AUTH"));
}

} // namespace
