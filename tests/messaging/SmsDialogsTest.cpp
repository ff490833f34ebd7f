/*
 * Drives the mass-SMS dialogs by calling their slots and reading their widgets and lists directly,
 * while a scripted gateway peer supplies the replies. Most sending tests follow one path: start
 * the peer, point the settings at it with UseInSettings, build a SendWindow, send, then compare
 * the peer's requests with the status of the recipients and the sent, failed and unsent lists.
 * Message boxes are read back through MessageLog, and nested dialogs are answered by DialogScript
 * handlers queued before the call that opens them. The logged-in user is a global that the fixture
 * replaces for the length of a test; saved records carry that user's name as the sender.
 */
#include "SmsGatewayPeer.h"

#include "common/hooks/MessagingDialogs.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/SettingsCipher.h"
#include "messaging/MessagingModule.h"
#include "messaging/sms/DialogLoginSendMessage.h"
#include "messaging/sms/DialogMsgParam.h"
#include "messaging/sms/DialogRecvMsgContactorInfo.h"
#include "messaging/sms/DialogSendMessage.h"
#include "messaging/sms/DialogSendMessageMethod.h"
#include "messaging/sms/DialogSendMsgTemp.h"
#include "messaging/sms/SmsData.h"
#include "messaging/sms/SmsGatewayClient.h"
#include "messaging/sms/SmsRecipientListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "support/FileServerPeer.h"
#include "support/Fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SmsDialogsTest : public DbTest
{
protected:
    // The base set-up runs first, then the global user is copied before being overwritten. The
    // name set here is the one the record tests expect in the sender column.
    void SetUp() override
    {
        DbTest::SetUp();
        m_savedUser = g_currentUser;
        g_currentUser = CurrentUserInfo();
        g_currentUser.loggedIn = 1;
        g_currentUser.name = u"张三"_s;
        g_currentUser.rightId = -1;
    }
    // Undoes SetUp in reverse order, so the global user is back before the base fixture is torn
    // down.
    void TearDown() override
    {
        g_currentUser = m_savedUser;
        DbTest::TearDown();
    }

private:
    CurrentUserInfo m_savedUser;
};

// Leaves the express fields and the status at their defaults; tests that need them set them on the
// returned value.
SmsRecipientInfo Recipient(const QString& contact, const QString& company, const QString& mobile)
{
    SmsRecipientInfo r;
    r.contactName = contact;
    r.company = company;
    r.mobile = mobile;
    return r;
}

// Numbering starts at 1 while the vector starts at 0, so element 1 is 联系人2 of 单位2 with mobile
// 13800000002. The number is appended to ten digits, so the mobiles have the usual 11 digits for
// counts up to 9.
std::vector<SmsRecipientInfo> Recipients(int count)
{
    std::vector<SmsRecipientInfo> list;
    for (int i = 1; i <= count; ++i)
        list.push_back(Recipient(u"联系人%1"_s.arg(i), u"单位%1"_s.arg(i), u"1380000000%1"_s.arg(i)));
    return list;
}

// Returns the text between the first open marker and the first close marker after it, or an empty
// array when open is absent. With "<MOBILE>138</MOBILE>" the search finds open at 0, from becomes
// 8, and the three bytes up to the close marker are returned.
QByteArray Between(const QByteArray& text, const QByteArray& open, const QByteArray& close)
{
    const qsizetype at = text.indexOf(open);
    if (at < 0)
        return {};
    const qsizetype from = at + open.size();
    return text.mid(from, text.indexOf(close, from) - from);
}

// The mobile numbers of the requests, in order.
QStringList Mobiles(const QList<QByteArray>& requests)
{
    QStringList numbers;
    for (const QByteArray& r : requests)
        numbers << QString::fromLatin1(Between(r, "<MOBILE>", "</MOBILE>"));
    return numbers;
}

// Keeps the order of the list, so an expected value pins both the status and which recipient has
// it.
QStringList Statuses(const std::vector<SmsRecipientInfo>& list)
{
    QStringList statuses;
    for (const SmsRecipientInfo& r : list)
        statuses << r.status;
    return statuses;
}

// Mobiles serve as the identity of a recipient in these tests, since they are distinct within a
// list and also appear in the requests.
QStringList MobilesOf(const std::vector<SmsRecipientInfo>& list)
{
    QStringList numbers;
    for (const SmsRecipientInfo& r : list)
        numbers << r.mobile;
    return numbers;
}

// A mass-SMS window over the recipients, logged in, with a message and a signature.
struct SendWindow
{
    // The recipients, credentials and balance are set before OnInitDialog, taking the place of
    // what the login would have supplied. The starting balance of 10 is the base for the later
    // checks on remaining, and the default message holds a placeholder so that the texts differ
    // between recipients.
    explicit SendWindow(const std::vector<SmsRecipientInfo>& recipients)
    {
        d.current = recipients;
        d.account = u"acc"_s;
        d.password = u"pw"_s;
        d.remaining = 10;
        d.OnInitDialog();
        d.messageEdit->setPlainText(u"#联系人#您好"_s);
        d.signatureEdit->setText(u"某公司"_s);
    }
    // OnSend returns while requests are still under way, so the result is meaningful after
    // IsSending turns false. A send refused by the form checks starts nothing and ends the wait
    // too; true therefore means "no longer sending", not "sent".
    bool SendAndWait()
    {
        d.OnSend();
        return WaitUntil([this] { return !d.IsSending(); });
    }
    CDialogSendMessage d;
};

TEST_F(SmsDialogsTest, PlaceholdersAreReplacedInOnePassAndTheSignatureAppended)
{
    // The contact name itself contains a placeholder. A second pass over the text would turn it
    // into 甲公司; the first case expects it to stay as it is.
    SmsRecipientInfo r = Recipient(u"王#单位名称#"_s, u"甲公司"_s, u"138"_s);
    r.expressCompany = u"顺丰"_s;
    r.expressNumber = u"SF001"_s;
    struct Case
    {
        QString message, expected;
    };
    // Besides the plain replacements, the cases cover adjacent placeholders, a marker that matches
    // no known name and must stay untouched, and an empty message, which still yields the
    // signature in its brackets.
    const Case cases[] = {
        {u"#联系人#你好，#联系人#"_s, u"王#单位名称#你好，王#单位名称#【签】"_s},
        {u"#单位名称#:#物流公司##物流单号#"_s, u"甲公司:顺丰SF001【签】"_s},
        {u"#联系#人#"_s, u"#联系#人#【签】"_s},
        {u""_s, u"【签】"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrepareSmsText(c.message, u"签"_s, r), c.expected) << c.message.toStdString();
}

TEST_F(SmsDialogsTest, SendIsRefusedBeforeAnyRequestWhenTheFormIsIncomplete)
{
    CSmsGatewayPeer peer({SendReply(0, u"ok"_s)});
    ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
    peer.UseInSettings();
    struct Case
    {
        QString message, signature;
        std::vector<SmsRecipientInfo> recipients;
        QString refusal; // empty: the send goes
    };
    // Each of these characters counts as two bytes, so 200 of them reach the limit of 400 exactly
    // and pass, while the extra "x" makes 401 and is refused.
    const QString chinese200 = QString(200, QChar(0x4e2d));
    const Case cases[] = {
        {u"  "_s, u"签"_s, Recipients(1), u"内容不能为空"_s},
        {chinese200 + u"x"_s, u"签"_s, Recipients(1), u"长度不应超过400个字符"_s},
        {u"hi"_s, u" "_s, Recipients(1), u"签名不能为空"_s},
        {u"hi"_s, u"签"_s, {}, u"收信人为空"_s},
        {u"hi"_s,
         u"签"_s,
         {Recipients(1)[0], Recipient(u"李四"_s, u"乙公司"_s, u""_s)},
         u"李四, 乙公司 手机号码不能为空"_s},
        {u"a<b"_s, u"签"_s, Recipients(1), SmsTextRefusedText()},
        {u"hi"_s, u"签</CONTENT><MOBILE>1"_s, Recipients(1), SmsTextRefusedText()},
        {u"#联系人#"_s,
         u"签"_s,
         {Recipient(u"<王>"_s, u"甲"_s, u"138"_s)},
         u"<王>, 甲 联系人不能含有“<”、“>”或换行"_s},
        {chinese200, u"签"_s, Recipients(1), u""_s}, // 400 bytes; the signature is not counted
    };
    // The peer is shared by all cases and its request list keeps growing, so the expected total is
    // carried along. A refused case must leave it unchanged.
    int requests = 0;
    for (const Case& c : cases) {
        // A fresh log per case makes Last() empty unless this case raised a message, which is what
        // the accepted case compares against.
        MessageLog log;
        SendWindow w(c.recipients);
        w.d.messageEdit->setPlainText(c.message);
        w.d.signatureEdit->setText(c.signature);
        ASSERT_TRUE(w.SendAndWait());
        EXPECT_EQ(log.Last(), c.refusal) << c.refusal.toStdString();
        if (c.refusal.isEmpty())
            ++requests;
        EXPECT_EQ(peer.Requests().size(), requests);
    }
}

TEST_F(SmsDialogsTest, ARecipientWhoseDataCannotTravelIsNamedBeforeAnyRequestAndGoesOnceCorrected)
{
    CSmsGatewayPeer peer({SendReply(0, u"ok"_s)});
    ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
    peer.UseInSettings();
    struct Case
    {
        QString message;
        // A pointer to member lets the table choose which field of the recipient is spoiled, so
        // one loop serves them all.
        QString SmsRecipientInfo::*field;
        QString value;
        QString refusal; // empty: the value is not in the message and the send goes
    };
    // A field is checked when its placeholder is in the message, which is why the last case passes
    // with a "<" in the company. The mobile is refused without any placeholder, because it travels
    // in every request.
    const Case cases[] = {
        {u"#联系人#您好"_s, &SmsRecipientInfo::contactName, u"王<五>"_s,
         u"王<五>, 单位2 联系人不能含有“<”、“>”或换行"_s},
        {u"#单位名称#您好"_s, &SmsRecipientInfo::company, u"乙>公司"_s,
         u"联系人2, 乙>公司 单位名称不能含有“<”、“>”或换行"_s},
        {u"#物流公司#已发货"_s, &SmsRecipientInfo::expressCompany, u"顺\n丰"_s,
         u"联系人2, 单位2 物流公司不能含有“<”、“>”或换行"_s},
        {u"单号#物流单号#"_s, &SmsRecipientInfo::expressNumber, u"SF</CONTENT>"_s,
         u"联系人2, 单位2 物流单号不能含有“<”、“>”或换行"_s},
        {u"您好"_s, &SmsRecipientInfo::mobile, u"138<MOBILE>1"_s,
         u"联系人2, 单位2 手机号码不能含有“<”、“>”或换行"_s},
        {u"您好"_s, &SmsRecipientInfo::company, u"乙<公司"_s, u""_s},
    };
    const QStringList mobiles = MobilesOf(Recipients(3));
    int requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        MessageLog log;
        std::vector<SmsRecipientInfo> recipients = Recipients(3);
        // The middle recipient is spoiled, so a check made one by one during sending would already
        // have sent to the first.
        recipients[1].*c.field = c.value;
        SendWindow w(recipients);
        w.d.messageEdit->setPlainText(c.message);
        ASSERT_TRUE(w.SendAndWait());
        if (!c.refusal.isEmpty()) {
            // nobody is sent to, not even the recipient before the one named
            EXPECT_EQ(log.Texts(), QStringList{c.refusal});
            EXPECT_EQ(peer.Requests().size(), requests);
            EXPECT_EQ(Statuses(w.d.current), (QStringList{u"未发送"_s, u"未发送"_s, u"未发送"_s}));
            // The correction is made in the window that was refused, which shows that a refusal
            // leaves it able to send.
            w.d.current[1] = Recipients(3)[1];
            ASSERT_TRUE(w.SendAndWait());
        }
        // Every case ends with one full send of three, either at once or after the correction, and
        // that send must add no message to the log.
        requests += 3;
        EXPECT_EQ(log.Texts().size(), c.refusal.isEmpty() ? 0 : 1);
        ASSERT_EQ(peer.Requests().size(), requests);
        // Skips the requests of earlier cases; after the second case, for instance, requests is 6
        // and the comparison starts at index 3.
        EXPECT_EQ(Mobiles(peer.Requests()).mid(requests - 3), mobiles);
        EXPECT_EQ(Statuses(w.d.current), (QStringList{u"发送成功"_s, u"发送成功"_s, u"发送成功"_s}));
    }
}

TEST_F(SmsDialogsTest, AFailureMidListIsListedAndOnlyTheFailedAreSentFromTheirNode)
{
    // Replies are used in order, so the second recipient is the one refused. The resend further
    // down makes a fourth request and expects success, relying on the last reply serving again.
    CSmsGatewayPeer peer({SendReply(0, u"ok"_s), SendReply(5, u"号码无效"_s), SendReply(0, u"ok"_s)});
    ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
    peer.UseInSettings();
    SendWindow w(Recipients(3));
    ASSERT_TRUE(w.SendAndWait());
    EXPECT_EQ(Mobiles(peer.Requests()), (QStringList{u"13800000001"_s, u"13800000002"_s, u"13800000003"_s}));
    // The placeholder is filled in for the recipient of this request, not for the first one in the
    // list.
    EXPECT_EQ(QString::fromUtf8(Between(peer.Requests()[1], "<CONTENT>", "</CONTENT>")),
              u"联系人2您好【某公司】"_s);
    EXPECT_EQ(Statuses(w.d.current), (QStringList{u"发送成功"_s, u"发送失败: 号码无效"_s, u"发送成功"_s}));
    EXPECT_EQ(MobilesOf(w.d.sent), (QStringList{u"13800000001"_s, u"13800000003"_s}));
    EXPECT_EQ(MobilesOf(w.d.failed), QStringList{u"13800000002"_s});
    EXPECT_TRUE(w.d.unsent.empty());
    // Only accepted messages are charged: 10 less two successes gives 8, and the refused one costs
    // nothing.
    EXPECT_EQ(w.d.remaining, 8);
    EXPECT_EQ(w.d.remainingEdit->text(), u"剩余短信数目为: 8条"_s);
    EXPECT_EQ(w.d.list->GetItemText(1, 1), u"发送失败: 号码无效"_s);

    // the failed node: only the failed recipient goes again, and it becomes the current list
    w.d.SelectView(CDialogSendMessage::ViewFailed);
    // The caption of the save button follows the selected node, since saving works on the list
    // being viewed.
    EXPECT_EQ(w.d.saveButton->text(), u"保存当前失败短信"_s);
    ASSERT_TRUE(w.SendAndWait());
    ASSERT_EQ(peer.Requests().size(), 4);
    EXPECT_EQ(Mobiles(peer.Requests()).last(), u"13800000002"_s);
    EXPECT_EQ(MobilesOf(w.d.current), QStringList{u"13800000002"_s});
    EXPECT_EQ(Statuses(w.d.current), QStringList{u"发送成功"_s});
    // Sending from another node moves the view back to the current list, which now holds just what
    // was resent.
    EXPECT_EQ(w.d.viewMode, int(CDialogSendMessage::ViewCurrent));
}

TEST_F(SmsDialogsTest, PauseFinishesTheRecipientInProgressAndTheUnsentNodeSendsTheRest)
{
    // The delay on the second reply keeps that request open long enough for the pause to arrive
    // while it is in progress.
    CSmsGatewayPeer peer({SendReply(0, u"ok"_s), SendReply(0, u"ok"_s, 1.0), SendReply(0, u"ok"_s)});
    ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
    peer.UseInSettings();
    SendWindow w(Recipients(5));
    w.d.OnPause(); // while idle: it does not cancel the next send
    w.d.OnSend();
    // Waiting for the second request fixes the moment of the pause; without it the pause could
    // fall before the first recipient and the counts below would vary.
    ASSERT_TRUE(peer.WaitForRequests(2));
    w.d.OnPause(); // the second is at the gateway
    ASSERT_TRUE(WaitUntil([&] { return !w.d.IsSending(); }));
    EXPECT_EQ(peer.Requests().size(), 2);
    EXPECT_EQ(Statuses(w.d.current),
              (QStringList{u"发送成功"_s, u"发送成功"_s, u"未发送"_s, u"未发送"_s, u"未发送"_s}));
    // The recipients not reached keep their order in the unsent list, which is what the next send
    // works through.
    EXPECT_EQ(MobilesOf(w.d.unsent), (QStringList{u"13800000003"_s, u"13800000004"_s, u"13800000005"_s}));
    EXPECT_TRUE(w.d.sendButton->isEnabled());

    w.d.SelectView(CDialogSendMessage::ViewUnsent);
    ASSERT_TRUE(w.SendAndWait());
    // Skips the two requests made before the pause, so a recipient sent twice would show up here.
    EXPECT_EQ(Mobiles(peer.Requests()).mid(2),
              (QStringList{u"13800000003"_s, u"13800000004"_s, u"13800000005"_s}));
    EXPECT_TRUE(w.d.unsent.empty());
    // Five messages were accepted over the two sends, so 10 goes down to 5, with none charged
    // twice.
    EXPECT_EQ(w.d.remaining, 5);
}

TEST_F(SmsDialogsTest, ClosingDuringASendWaitsForTheRecipientInProgressAndSendsNoMore)
{
    // The delayed reply keeps the first request open while the window is asked to close.
    CSmsGatewayPeer peer({SendReply(0, u"ok"_s, 0.8)});
    ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
    peer.UseInSettings();
    SendWindow w(Recipients(3));
    bool closed = false;
    QObject::connect(&w.d, &QDialog::finished, [&] { closed = true; });
    w.d.OnSend();
    ASSERT_TRUE(peer.WaitForRequests(1));
    w.d.reject();
    EXPECT_FALSE(closed); // not before the worker has ended
    ASSERT_TRUE(WaitUntil([&] { return closed; }));
    EXPECT_EQ(peer.Requests().size(), 1);
    // The recipient in progress still gets its real result; the rest stay unsent although the
    // window is closing.
    EXPECT_EQ(Statuses(w.d.current), (QStringList{u"发送成功"_s, u"未发送"_s, u"未发送"_s}));
}

TEST_F(SmsDialogsTest, PausingOrClosingAgainstASilentGatewayStopsAtOnceAndSaysSo)
{
    // Pausing and closing share the same stopping path here; they differ in whether the window has
    // finished afterwards.
    for (const bool closing : {false, true}) {
        CSmsGatewayPeer peer({FlagStep("silent")});
        ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
        peer.UseInSettings();
        SendWindow w(Recipients(3));
        bool closed = false;
        QObject::connect(&w.d, &QDialog::finished, [&] { closed = true; });
        w.d.OnSend();
        // The request must have reached the gateway first, otherwise there would be no answer to
        // wait for and the first recipient would not be marked as failed.
        ASSERT_TRUE(peer.WaitForRequests(1));
        if (closing)
            w.d.reject();
        else
            w.d.OnPause();
        EXPECT_EQ(w.d.pauseButton->text(), u"正在停止…"_s);
        EXPECT_FALSE(w.d.pauseButton->isEnabled());
        // the gateway would keep it waiting 30 s: the answer is awaited a moment, no longer
        ASSERT_TRUE(WaitUntil([&] { return !w.d.IsSending(); }, 8000)) << closing;
        EXPECT_EQ(closed, closing);
        EXPECT_EQ(peer.Requests().size(), 1);
        // The request went out but its outcome is unknown, so the first recipient counts as failed
        // rather than unsent, and the balance stays at 10.
        EXPECT_EQ(Statuses(w.d.current),
                  (QStringList{u"发送失败: 已停止, 网关没有答复"_s, u"未发送"_s, u"未发送"_s}));
        EXPECT_EQ(w.d.pauseButton->text(), u"暂停"_s);
        EXPECT_EQ(w.d.remaining, 10);
    }
}

TEST_F(SmsDialogsTest, ResendingFromTheUnsentOrFailedNodeKeepsTheRecipientsAlreadySent)
{
    struct Case
    {
        int node;
        QStringList sentAfter; // the sent list once the resend is over
    };
    // The first send leaves 1 and 3 sent, 2 failed and 4 unsent. Resending adds to the sent list
    // at its end, so the failed node gives 1, 3, 2 and not the original order.
    const Case cases[] = {
        {CDialogSendMessage::ViewUnsent, {u"13800000001"_s, u"13800000003"_s, u"13800000004"_s}},
        {CDialogSendMessage::ViewFailed, {u"13800000001"_s, u"13800000003"_s, u"13800000002"_s}},
    };
    for (const Case& c : cases) {
        // the first is taken, the second refused, the third is at the gateway when paused
        CSmsGatewayPeer peer({SendReply(0, u"ok"_s), SendReply(5, u"号码无效"_s), SendReply(0, u"ok"_s, 0.5),
                              SendReply(0, u"ok"_s)});
        ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
        peer.UseInSettings();
        MessageLog log;
        SendWindow w(Recipients(4));
        w.d.OnSend();
        // The third request is held open by its delayed reply, so the pause lets it finish and
        // leaves exactly the fourth recipient unsent.
        ASSERT_TRUE(peer.WaitForRequests(3));
        w.d.OnPause();
        ASSERT_TRUE(WaitUntil([&] { return !w.d.IsSending(); }));
        ASSERT_EQ(MobilesOf(w.d.sent), (QStringList{u"13800000001"_s, u"13800000003"_s}));

        w.d.SelectView(c.node);
        ASSERT_TRUE(w.SendAndWait());
        EXPECT_EQ(MobilesOf(w.d.sent), c.sentAfter) << c.node;
        // every recipient the gateway took can still be saved
        w.d.SelectView(CDialogSendMessage::ViewSent);
        w.d.OnSaveRecords();
        EXPECT_EQ(log.Last(), u"保存成功"_s);
        // Counts the stored rows by status: all three recipients accepted over both sends must be
        // there, not just those of the resend.
        ASSERT_TRUE(
            g_localDb.ExecQuery(u"select * from sendmessagerecord where sendstatus = ?"_s, {u"发送成功"_s}));
        EXPECT_EQ(g_localDb.GetRowCount(), c.sentAfter.size());
        // Both cases run in one test on the same database, so the rows of the first would
        // otherwise be counted in the second.
        ASSERT_TRUE(g_localDb.Execute(u"delete from sendmessagerecord"_s, {}));
    }
}

// Qt makes push buttons in a dialog auto-default unless told otherwise, so Enter in a line edit
// could press one of them. The empty request list shows that no send began, and the script shows
// that no nested dialog was opened.
TEST_F(SmsDialogsTest, EnterEndsTheWindowAndPressesNoOtherButton)
{
    CSmsGatewayPeer peer({SendReply(0, u"ok"_s)});
    ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
    peer.UseInSettings();
    DialogScript script;
    SendWindow w(Recipients(1));
    w.d.show();
    bool closed = false;
    QObject::connect(&w.d, &QDialog::finished, [&] { closed = true; });
    w.d.signatureEdit->setFocus();
    QTest::keyClick(w.d.signatureEdit, Qt::Key_Return);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(script.Unhandled().isEmpty());
    EXPECT_TRUE(peer.Requests().isEmpty());
}

TEST_F(SmsDialogsTest, AnUnreachableGatewayFailsEachRecipientWithItsText)
{
    // No peer is started; the configured port has no listener, so connecting fails for both
    // recipients and each gets the connection error as its status.
    WriteProfileInt(ConfigPath(u"smsgateway.ini"_s), u"Gateway"_s, u"port"_s, ClosedPort());
    SendWindow w(Recipients(2));
    ASSERT_TRUE(w.SendAndWait());
    EXPECT_EQ(Statuses(w.d.current),
              (QStringList{u"发送失败: 连接服务器失败"_s, u"发送失败: 连接服务器失败"_s}));
    EXPECT_EQ(w.d.failed.size(), 2u);
    // Failed connections are not charged, so the balance is untouched.
    EXPECT_EQ(w.d.remaining, 10);
}

TEST_F(SmsDialogsTest, RecipientsAreAddedEditedAndDeletedInTheCurrentList)
{
    MessageLog log;
    DialogScript script;
    SendWindow w(Recipients(2));
    w.d.OnModifyRecipient();
    EXPECT_EQ(log.Last(), u"请选择"_s);
    w.d.OnDeleteRecipient();
    EXPECT_EQ(log.Last(), u"请选择要删除的列"_s);

    // The handler is queued before OnAddRecipient because it runs inside that call. A blank mobile
    // is refused and leaves the dialog open, so the same dialog can be corrected and accepted.
    script.Next<CDialogRecvMsgContactorInfo>([&](CDialogRecvMsgContactorInfo* d) {
        d->contactEdit->setText(u"赵六"_s);
        d->mobileEdit->setText(u" "_s);
        d->OnOK();
        EXPECT_EQ(log.Last(), u"手机号码不能为空"_s);
        d->mobileEdit->setText(u"13700000000"_s);
        d->expressNumberEdit->setText(u"SF9"_s);
        d->OnOK();
        return d->result();
    });
    w.d.OnAddRecipient();
    ASSERT_EQ(w.d.current.size(), 3u);
    EXPECT_EQ(w.d.current[2].expressNumber, u"SF9"_s);
    EXPECT_EQ(w.d.list->GetItemText(2, 3), u"赵六"_s);
    // An added recipient joins the unsent list as well as the current one, so both views agree
    // before anything is sent.
    EXPECT_EQ(w.d.unsent.size(), 3u);

    w.d.list->SelectOnly(0);
    script.Next<CDialogRecvMsgContactorInfo>([](CDialogRecvMsgContactorInfo* d) {
        EXPECT_EQ(d->mobileEdit->text(), u"13800000001"_s);
        d->companyEdit->setText(u"新单位"_s);
        d->OnOK();
        return d->result();
    });
    w.d.OnModifyRecipient();
    EXPECT_EQ(w.d.current[0].company, u"新单位"_s);

    // Rows 0 and 2 are chosen because they are not neighbours: if removing the first shifted the
    // index of the other, the wrong recipient would be left.
    w.d.list->SelectRow(0, true);
    w.d.list->SelectRow(2, true);
    // The answer must be set before the call that asks; with IDNO nothing may be removed.
    log.Answer(IDNO);
    w.d.OnDeleteRecipient();
    EXPECT_EQ(w.d.current.size(), 3u);
    log.Answer(IDYES);
    w.d.OnDeleteRecipient();
    EXPECT_EQ(log.Last(), u"您确定要删除？"_s);
    EXPECT_EQ(MobilesOf(w.d.current), QStringList{u"13800000002"_s});
    EXPECT_EQ(MobilesOf(w.d.unsent), QStringList{u"13800000002"_s});
}

TEST_F(SmsDialogsTest, SavedRecordsHoldEachRecipientWithOneTimeAndAreAllOrNothing)
{
    // Stops the clock so that the send time in the expected rows can be written out literally.
    FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(9, 30, 0)));
    CSmsGatewayPeer peer({SendReply(0, u"ok"_s), SendReply(1, u"失败"_s)});
    ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
    peer.UseInSettings();
    MessageLog log;
    // The apostrophes would break an SQL statement built by joining strings, so they must come
    // back unchanged in the stored row.
    SendWindow w({Recipient(u"O'Brien"_s, u"Joe's 公司"_s, u"13800000001"_s),
                  Recipient(u"b"_s, u"c"_s, u"13800000002"_s)});
    w.d.SelectView(CDialogSendMessage::ViewSent);
    w.d.OnSaveRecords();
    EXPECT_EQ(log.Last(), u"数据为空"_s);
    // A send works from the selected node, so the view goes back from the still empty sent list to
    // the current one.
    w.d.SelectView(CDialogSendMessage::ViewCurrent);
    ASSERT_TRUE(w.SendAndWait());
    w.d.SelectView(CDialogSendMessage::ViewSent);
    w.d.OnSaveRecords();
    EXPECT_EQ(log.Last(), u"保存成功"_s);
    w.d.SelectView(CDialogSendMessage::ViewFailed);
    w.d.OnSaveRecords();
    // The sent and failed lists are saved separately and yield one row each. The content column
    // holds the finished text with the recipient's own name and the signature, not the message as
    // typed.
    EXPECT_EQ(
        TableDump({"sendmessagerecord"}),
        (QStringList{
            u"sendmessagerecord: 1|发送成功|13800000001|O'Brien|Joe's 公司|张三|2026-03-05 09:30:00|O'Brien您好【某公司】"_s,
            u"sendmessagerecord: 2|发送失败|13800000002|b|c|张三|2026-03-05 09:30:00|b您好【某公司】"_s}));

    const QStringList before = TableDump({"sendmessagerecord"});
    {
        // The refusal hits the second recipient, after the first insert has been accepted. The
        // table must still equal the earlier dump, so the first row has to be rolled back along
        // with it.
        RefusingTrigger refuse(u"before insert on sendmessagerecord when new.mobilephone = '13800000002'"_s);
        w.d.SelectView(CDialogSendMessage::ViewCurrent);
        w.d.OnSaveRecords();
        EXPECT_EQ(log.Last(), u"保存短信发送记录失败"_s);
    }
    EXPECT_EQ(TableDump({"sendmessagerecord"}), before);
}

// The company, time and content are the same for all records, so tests tell them apart by status,
// mobile and contact. A failed ASSERT leaves just this helper, not the test that called it.
void AddRecord(const QString& member, const QString& status, const QString& mobile, const QString& contact)
{
    ASSERT_TRUE(
        g_localDb.Execute(u"insert into sendmessagerecord(sendstatus, mobilephone, contactorname, "
                          u"compname, sendpersion, sendtime, sendcontent) values(?, ?, ?, '某公司', ?, "
                          u"'2026-01-02 03:04:05', '内容')"_s,
                          {status, mobile, contact, member}));
}

TEST_F(SmsDialogsTest, SendRecordsAreTheMembersOwnFilteredDeletedAndTakenBack)
{
    AddRecord(u"张三"_s, u"发送成功"_s, u"13812345678"_s, u"甲"_s);
    AddRecord(u"李四"_s, u"发送成功"_s, u"13812345679"_s, u"别人的"_s);
    AddRecord(u"张三"_s, u"发送失败"_s, u"13912345678"_s, u"乙"_s);
    AddRecord(u"张三"_s, u"未发送"_s, u"15000000000"_s, u"丙"_s);
    MessageLog log;
    CDialogSendMessageMethod d;
    EXPECT_EQ(d.list->GetItemCount(), 0); // nothing shown before a query
    d.OnQuery();
    EXPECT_EQ(d.list->GetItemCount(), 3);
    struct Case
    {
        int field;
        QString condition;
        QStringList contacts;
    };
    // The condition matches part of the chosen column: "2345" finds both numbers that contain it.
    // The cases for 别人 and 李四 match another member's record and must still give nothing, since the
    // query is limited to the logged-in user.
    const Case cases[] = {
        {1, u"2345"_s, {u"甲"_s, u"乙"_s}},
        {0, u"失败"_s, {u"乙"_s}},
        {2, u"别人"_s, {}},
        {4, u"李四"_s, {}},
        {5, u"2026-01"_s, {u"甲"_s, u"乙"_s, u"丙"_s}},
    };
    for (const Case& c : cases) {
        // Cleared per case, so that an empty last message proves this query raised none.
        log.Clear();
        d.fieldCombo->setCurrentIndex(c.field);
        d.conditionEdit->setText(c.condition);
        d.OnQuery();
        QStringList contacts;
        for (const SmsRecordInfo& r : d.shown)
            contacts << r.contactorname;
        EXPECT_EQ(contacts, c.contacts) << c.condition.toStdString();
        EXPECT_EQ(log.Last(), c.contacts.isEmpty() ? u"查询结果为空"_s : QString());
    }

    d.fieldCombo->setCurrentIndex(1);
    d.conditionEdit->setText(u"2345"_s);
    d.OnQuery();
    d.OnDelete();
    EXPECT_EQ(log.Last(), u"请选择要删除的列"_s);
    // The filter shows 甲 and 乙, so row 1 is 乙. Once it is deleted and the filter dropped, 甲 and 丙
    // remain, which puts 丙 in row 1.
    d.list->SelectOnly(1);
    d.OnDelete();
    EXPECT_EQ(d.list->GetItemCount(), 2); // every record again, the filter dropped
    EXPECT_EQ(d.list->GetItemText(1, 3), u"丙"_s);

    d.OnAddToSendList();
    EXPECT_EQ(log.Last(), u"请选择要添加的列"_s);
    d.list->SelectRow(0, true);
    d.list->SelectRow(1, true);
    d.OnAddToSendList();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    // Turns the chosen records back into recipients in list order, so 丙 with its number is the
    // second one.
    const std::vector<SmsRecipientInfo> back = RecipientsFromRecords(d.chosen);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].mobile, u"15000000000"_s);
    EXPECT_EQ(back[1].status, u"未发送"_s);
    EXPECT_EQ(back[0].company, u"某公司"_s);
}

TEST_F(SmsDialogsTest, TemplatesNeedANameAndATextAndKeepApostrophes)
{
    MessageLog log;
    MenuScript menu;
    DialogScript script;
    CDialogSendMsgTemp d;
    // The refused attempts come first, with one field filled at a time, and the table must still
    // be empty after them.
    d.nameEdit->setText(u"节日"_s);
    d.OnNewTemplate();
    EXPECT_EQ(log.Last(), u"模板内容不能为空"_s);
    d.nameEdit->clear();
    d.contentEdit->setPlainText(u"x"_s);
    d.OnNewTemplate();
    EXPECT_EQ(log.Last(), u"模板名称不能为空"_s);
    d.OnModifyTemplate();
    EXPECT_EQ(log.Last(), u"请选择"_s);
    d.OnOK();
    EXPECT_EQ(log.Last(), u"请选择"_s);
    EXPECT_TRUE(TableDump({"msgmodel"}).isEmpty());

    d.nameEdit->setText(u"节日"_s);
    d.contentEdit->setPlainText(u"It's 节日"_s);
    d.OnNewTemplate();
    d.nameEdit->setText(u"发货"_s);
    // The trailing space is deliberate: it must survive saving, editing and reloading, as the
    // later comparisons expect.
    d.contentEdit->setPlainText(u"已发货 "_s);
    d.OnNewTemplate();
    ASSERT_EQ(d.templateList->count(), 2);

    d.templateList->setCurrentRow(1);
    EXPECT_EQ(d.nameEdit->text(), u"发货"_s);
    // Selects the three characters 已发货 with the cursor at their end. The placeholder is expected
    // in front of them with the text kept, so inserting goes to the start of the selection and
    // replaces nothing.
    QTextCursor cursor = d.contentEdit->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    d.contentEdit->setTextCursor(cursor);
    // OK without a selected row must not accept the dialog; after that, row 3 supplies #物流单号#.
    script.Next<CDialogMsgParam>([](CDialogMsgParam* p) {
        p->OnOK();
        EXPECT_NE(p->result(), int(QDialog::Accepted));
        p->list->SelectOnly(3);
        p->OnOK();
        return p->result();
    });
    d.OnInsertParam();
    EXPECT_EQ(d.contentEdit->toPlainText(), u"#物流单号#已发货 "_s);
    d.OnModifyTemplate();
    EXPECT_EQ(TableDump({"msgmodel"}),
              (QStringList{u"msgmodel: 1|节日|It's 节日"_s, u"msgmodel: 2|发货|#物流单号#已发货 "_s}));

    // Clears the selection left by the edit, so the first menu pick has no template to delete.
    d.templateList->setCurrentRow(-1);
    menu.Pick(u"删除"_s);
    d.OnListMenu(QPoint(1, 1)); // nothing selected: nothing goes
    EXPECT_EQ(TableDump({"msgmodel"}).size(), 2);
    d.templateList->setCurrentRow(0);
    menu.Pick(u"删除"_s);
    d.OnListMenu(QPoint(1, 1));
    EXPECT_EQ(TableDump({"msgmodel"}), QStringList{u"msgmodel: 2|发货|#物流单号#已发货 "_s});

    // A second dialog reads the templates from the database, so this checks what was stored and
    // not what the first dialog still holds.
    CDialogSendMsgTemp again;
    ASSERT_EQ(again.templateList->count(), 1);
    again.templateList->setCurrentRow(0);
    again.OnOK();
    EXPECT_EQ(again.templateContent, u"#物流单号#已发货 "_s);
}

TEST_F(SmsDialogsTest, LoginChecksTheAccountAtTheGatewayAndRemembersItEnciphered)
{
    // The first reply reports an error and the second a balance of 42. The form refusals below
    // must not use up either, which the empty request list confirms.
    CSmsGatewayPeer peer({BalanceReply(3, 0), BalanceReply(0, 42)});
    ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
    peer.UseInSettings();
    MessageLog log;
    CDialogLoginSendMessage d;
    d.OnLogin();
    EXPECT_EQ(log.Last(), u"账号名称不能为空"_s);
    d.accountEdit->setText(u"acc01"_s);
    d.OnLogin();
    EXPECT_EQ(log.Last(), u"密码不能为空"_s);
    d.passwordEdit->setText(u"p<w"_s);
    d.OnLogin();
    EXPECT_EQ(log.Last(), SmsFieldRefusedText());
    EXPECT_TRUE(peer.Requests().isEmpty());

    d.passwordEdit->setText(u"secret"_s);
    d.rememberCheck->setChecked(false);
    d.OnLogin();
    EXPECT_EQ(log.Last(), u"连接失败，请检查网络设置"_s);
    EXPECT_NE(d.result(), int(QDialog::Accepted));
    // A login the gateway refused must leave no file behind, so nothing is remembered from it.
    EXPECT_FALSE(QFile::exists(SmsLoginFile()));

    d.OnLogin();
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(d.balance, 42);
    // The account is stored even with the remember box off, but enciphered: 96 characters in the
    // file for a five-character account. The password is left out in that case.
    const QString stored = GetProfileString(SmsLoginFile(), u"BaseInfo"_s, u"Account"_s);
    EXPECT_EQ(stored.size(), 96);
    EXPECT_EQ(DecipherSetting(stored), u"acc01"_s);
    EXPECT_TRUE(GetProfileString(SmsLoginFile(), u"BaseInfo"_s, u"psw"_s).isEmpty());

    d.rememberCheck->setChecked(true);
    d.OnLogin();
    EXPECT_EQ(LoadSmsLogin().password, u"secret"_s);
    // A new dialog fills itself from the saved login, including the state of the remember box.
    CDialogLoginSendMessage next;
    EXPECT_EQ(next.accountEdit->text(), u"acc01"_s);
    EXPECT_TRUE(next.rememberCheck->isChecked());
}

TEST_F(SmsDialogsTest, TheCustomerListOpensTheLoginAndThenTheMassSms)
{
    CSmsGatewayPeer peer({BalanceReply(0, 7)});
    ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
    peer.UseInSettings();
    // The hook is global, so its present state is saved before the module registers its own
    // handler and put back at the end.
    auto restore = MassSmsDialog().Save();
    RegisterMessagingModule();
    ASSERT_TRUE(MassSmsDialog().IsInstalled());
    DialogScript script;
    // The handlers are queued in the order the dialogs are expected: the login first, then the
    // mass SMS that opens once the login is accepted.
    script.Next<CDialogLoginSendMessage>([](CDialogLoginSendMessage* d) {
        d->accountEdit->setText(u"acc"_s);
        d->passwordEdit->setText(u"pw"_s);
        d->OnLogin();
        return d->result();
    });
    bool shown = false;
    script.Next<CDialogSendMessage>([&](CDialogSendMessage* d) {
        // The handler initialises the window itself before reading its widgets. The balance of 7
        // comes from the gateway's reply to the login, and the two rows are the recipients given
        // to Open.
        d->OnInitDialog();
        shown = true;
        EXPECT_EQ(d->remainingEdit->text(), u"剩余短信数目为: 7条"_s);
        EXPECT_EQ(d->list->GetItemCount(), 2);
        EXPECT_EQ(d->list->GetItemText(1, 2), u"13800000002"_s);
        EXPECT_EQ(d->tree->currentItem()->text(0), u"当前发送"_s);
        return int(IDCANCEL);
    });
    MassSmsDialog().Open(Recipients(2));
    // Without this flag the test would pass even if the second dialog had not opened, because the
    // checks sit inside its handler.
    EXPECT_TRUE(shown);
    restore();
}

} // namespace
