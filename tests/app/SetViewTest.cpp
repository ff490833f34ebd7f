/*
 * Drives the settings page by filling its edits and calling its commands, then checks the message
 * boxes, the database rows, the ini files and the global login state. The fixture logs the
 * administrator in through the login dialog and empties the message log, so a test can compare the
 * log as a whole. Page, helpers and fixture share g_currentUser, g_localDb and g_fileServer; the
 * first is reset around a test, the last disconnected when the server it should reach changes.
 * Tests of the database password wait until the page no longer reports the exchange as pending
 * before they read the answer.
 */
#include "app/SetView.h"
#include "app/DialogExitTip.h"
#include "app/LoginDialog.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/Md5.h"
#include "data/Settings.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/Socket.h"
#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerClient.h"
#include "support/FileServerPeer.h"
#include "support/Fixtures.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

#include <sys/resource.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

// No file may grow while it lives, as on a full disk: a write that would make a file bigger
// fails (with EFBIG, the signal it raises being ignored).
class NoFileGrowth
{
public:
    // Lowers the file size limit of the whole process, so it also hits files that other threads or
    // the test framework write while the object lives. Keep its scope as small as the call under
    // test.
    NoFileGrowth()
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // The signal's default action ends the process. It has to be ignored before the limit
        // falls, so that a write returns an error instead.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit becomes 0. The hard limit keeps its value, because an unprivileged
        // process that lowered it could not raise it again and the destructor could not restore
        // the old state.
        const rlimit none{0, m_saved.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    }
    ~NoFileGrowth()
    {
        // The limit is lifted before the signal handler comes back. In the other order a write in
        // between could still raise the signal and end the process.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    NoFileGrowth(const NoFileGrowth&) = delete;
    NoFileGrowth& operator=(const NoFileGrowth&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

class SetViewTest : public TempAppDirTest
{
protected:
    void SetUp() override
    {
        TempAppDirTest::SetUp();
        g_currentUser = CurrentUserInfo{};
        messages.Answer(IDNO); // no demonstration data
        CLoginDialog login;
        login.accountEdit->setText(QStringLiteral("admin"));
        login.passwordEdit->setText(QStringLiteral("907381"));
        ASSERT_TRUE(login.OnLogin());
        messages.Clear();
    }
    void TearDown() override
    {
        g_currentUser = CurrentUserInfo{};
        TempAppDirTest::TearDown();
    }

    static QString StoredDigest(const QString& account)
    {
        EXPECT_TRUE(
            g_localDb.ExecQuery(QStringLiteral("select password from members where account = ?"), {account}));
        QString digest;
        g_localDb.GetStringField(QStringLiteral("password"), &digest);
        return digest;
    }

    // Counts the rows the query returns, not the value of a count(*), which would be one row
    // whatever the table holds. Callers therefore pass a plain select.
    static int Count(const QString& sql)
    {
        EXPECT_TRUE(g_localDb.ExecQuery(sql));
        return g_localDb.GetRowCount();
    }

    MessageLog messages;
};

// A valid password has 6 to 20 bytes in GBK, where a Chinese character takes two. So 一二 is 4 bytes
// and too short, 一二三 is exactly 6 and passes, and eleven characters make 22 and fail, although
// eleven would lie within the range if characters were counted.
TEST_F(SetViewTest, NewPasswordLengthsCountGbkBytesAndTheConfirmationMustMatchTheTrimmedText)
{
    struct Case
    {
        QString password;
        QString confirm;
        QString message;
    };
    // Only the new password is trimmed, not its confirmation. With " 123456 " in both boxes,
    // 123456 is compared with the spaced text and refused, while a plain 123456 as confirmation is
    // accepted. Three spaces trim to nothing and get the message for an empty password instead of
    // the one for its length.
    const Case cases[] = {
        {QStringLiteral("   "), QStringLiteral(""), QStringLiteral("新密码不能为空")},
        {QStringLiteral("12345"), QStringLiteral("12345"), QStringLiteral("密码长度应该在6~20之间")},
        {QStringLiteral("一二"), QStringLiteral("一二"), QStringLiteral("密码长度应该在6~20之间")},
        {QString(21, QLatin1Char('a')), QString(21, QLatin1Char('a')),
         QStringLiteral("密码长度应该在6~20之间")},
        {QStringLiteral("一二三四五六七八九十壹"), QStringLiteral("一二三四五六七八九十壹"),
         QStringLiteral("密码长度应该在6~20之间")},
        {QStringLiteral(" 123456 "), QStringLiteral(" 123456 "), QStringLiteral("确认密码与密码输入不一致")},
        {QStringLiteral("123456"), QStringLiteral("123457"), QStringLiteral("确认密码与密码输入不一致")},
        {QStringLiteral(" 123456 "), QStringLiteral("123456"), QStringLiteral("修改密码成功")},
        {QStringLiteral("一二三"), QStringLiteral("一二三"), QStringLiteral("修改密码成功")},
        {QString(20, QLatin1Char('b')), QString(20, QLatin1Char('b')), QStringLiteral("修改密码成功")},
    };
    QString current = QStringLiteral("907381");
    for (const Case& c : cases) {
        CSetView view;
        view.ownCurrentPasswordEdit->setText(current);
        view.ownNewPasswordEdit->setText(c.password);
        view.ownConfirmPasswordEdit->setText(c.confirm);
        messages.Clear();
        view.OnChangeLoginPassword();
        EXPECT_EQ(messages.Texts(), QStringList{c.message}) << c.password.toStdString();
        const QString now = c.message == QStringLiteral("修改密码成功") ? c.password.trimmed() : current;
        EXPECT_EQ(StoredDigest(QStringLiteral("admin")), CMd5::HexDigestOf(now)) << c.password.toStdString();
        current = now;
    }
}

TEST_F(SetViewTest, ChangingThePasswordNeedsTheCurrentOneAndChangesOnlyTheOwnRow)
{
    const QString other = CMd5::HexDigestOf(QStringLiteral("other1"));
    g_localDb.ExecSql(QStringLiteral("insert into members (account, password, name) values('zhao', ?, '赵')"),
                      {other});
    CLoginDialog login;
    login.accountEdit->setText(QStringLiteral("zhao"));
    login.passwordEdit->setText(QStringLiteral("other1"));
    ASSERT_TRUE(login.OnLogin());

    CSetView view;
    // This is the administrator's password. It is right for another row, yet must be refused,
    // because the check concerns the member logged in.
    view.ownCurrentPasswordEdit->setText(QStringLiteral("907381"));
    view.ownNewPasswordEdit->setText(QStringLiteral("newpass"));
    view.ownConfirmPasswordEdit->setText(QStringLiteral("newpass"));
    view.OnChangeLoginPassword();
    EXPECT_EQ(messages.Last(), QStringLiteral("当前密码错误"));
    EXPECT_EQ(StoredDigest(QStringLiteral("zhao")), other);

    // The new password and its confirmation stay in their boxes after the refusal, so correcting
    // the current password is enough for the second try.
    view.ownCurrentPasswordEdit->setText(QStringLiteral("other1"));
    view.OnChangeLoginPassword();
    EXPECT_EQ(messages.Last(), QStringLiteral("修改密码成功"));
    EXPECT_EQ(StoredDigest(QStringLiteral("zhao")), CMd5::HexDigestOf(QStringLiteral("newpass")));
    EXPECT_EQ(StoredDigest(QStringLiteral("admin")), CMd5::HexDigestOf(QStringLiteral("907381")));

    // The administrator-only commands refuse a member.
    messages.Clear();
    view.OnClearAllData();
    view.dbNewPasswordEdit->setText(QStringLiteral("dbpass1"));
    view.dbConfirmPasswordEdit->setText(QStringLiteral("dbpass1"));
    view.OnChangeDatabasePassword();
    EXPECT_EQ(messages.Texts(), (QStringList{QStringLiteral("你没有权限清空所有数据"),
                                             QStringLiteral("只有管理员admin才能修改数据库密码")}));
}

TEST_F(SetViewTest, ClearingAllDataLeavesTheSeededAdministratorLoggedIn)
{
    // The text x is not a digest. This member does not log in and just adds a row to count: 2 with
    // the administrator, 1 after clearing.
    g_localDb.ExecSql(
        QStringLiteral("insert into members (account, password, name) values('qian', 'x', '钱')"));
    g_localDb.ExecSql(QStringLiteral("insert into customers (companyname) values('某公司')"));

    CSetView view;
    messages.Answer(IDNO);
    view.OnClearAllData();
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("你确实要删除所有数据吗? 删除后数据不可恢复")});
    EXPECT_EQ(Count(QStringLiteral("select * from members")), 2);

    messages.Clear();
    messages.Answer(IDYES);
    view.OnClearAllData();
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("你确实要删除所有数据吗? 删除后数据不可恢复")});
    ASSERT_TRUE(g_localDb.IsOpen());
    EXPECT_EQ(Count(QStringLiteral("select * from customers")), 0);
    EXPECT_EQ(Count(QStringLiteral("select * from members")), 1);
    EXPECT_EQ(StoredDigest(QStringLiteral("admin")), CMd5::HexDigestOf(DefaultAdminPassword()));
    EXPECT_EQ(Count(QStringLiteral("select * from gloabset")), 1);
    EXPECT_EQ(g_currentUser.loggedIn, 1);
    EXPECT_EQ(g_currentUser.rightId, -1);
    EXPECT_EQ(g_currentUser.account, QStringLiteral("admin"));
    EXPECT_EQ(g_currentUser.allMembers.size(), 1u);
}

// Clearing deletes the database with its journal and, if any, its write-ahead log and
// shared-memory file: nothing of the old data stays beside the new database.
TEST_F(SetViewTest, ClearingAllDataDeletesTheJournalsWithTheDatabase)
{
    g_localDb.ExecSql(QStringLiteral("insert into customers (companyname) values('某公司')"));
    const QString path = g_localDb.Path();
    const QStringList sideFiles{path + QStringLiteral("-journal"), path + QStringLiteral("-wal"),
                                path + QStringLiteral("-shm")};
    for (const QString& file : sideFiles) {
        QFile leftover(file);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write(QStringLiteral("某公司的旧页").toUtf8());
    }
    CSetView view;
    messages.Answer(IDYES);
    view.OnClearAllData();
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("你确实要删除所有数据吗? 删除后数据不可恢复")});
    for (const QString& file : sideFiles)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    ASSERT_TRUE(g_localDb.IsOpen());
    EXPECT_EQ(Count(QStringLiteral("select * from customers")), 0);
    EXPECT_EQ(g_currentUser.account, QStringLiteral("admin"));
}

// What stops clearing before the old data are gone leaves them as they were, open and with the
// member logged in: a connection the engine cannot close (a statement still held), or a file
// beside the database that cannot be deleted.
TEST_F(SetViewTest, ClearingAllDataThatCannotDeleteKeepsTheData)
{
    g_localDb.ExecSql(QStringLiteral("insert into customers (companyname) values('某公司')"));
    CSetView view;
    {
        // The unfinished statement keeps SQLite from closing the connection. The block ends its
        // life before the rows are counted again and before the second attempt, which has to get
        // past the closing.
        CSqliteQuery held = g_localDb.Connection().ExecQuery(QStringLiteral("select * from customers"));
        messages.Answer(IDYES);
        view.OnClearAllData();
        EXPECT_TRUE(messages.Last().startsWith(QStringLiteral("数据库正在使用，数据没有删除")))
            << messages.Last().toStdString();
    }
    ASSERT_TRUE(g_localDb.IsOpen());
    EXPECT_EQ(Count(QStringLiteral("select * from customers")), 1);
    EXPECT_EQ(g_currentUser.loggedIn, 1);

    const QString undeletable = g_localDb.Path() + QStringLiteral("-shm");
    // A directory takes the place of the shared-memory file. Unlinking a directory fails on Linux
    // with EISDIR, which gives the number in the expected message.
    ASSERT_TRUE(QDir().mkdir(undeletable));
    messages.Clear();
    messages.Answer(IDYES);
    view.OnClearAllData();
    EXPECT_EQ(messages.Last(), QStringLiteral("删除数据失败 %1").arg(EISDIR));
    QDir().rmdir(undeletable);
    ASSERT_TRUE(g_localDb.IsOpen());
    // The row survives, so the database file itself must not go before the file beside it has been
    // dealt with.
    EXPECT_EQ(Count(QStringLiteral("select * from customers")), 1);
    EXPECT_EQ(g_currentUser.loggedIn, 1);
}

// When the new database cannot be made (here no file may grow, as on a full disk) the old data
// are gone and nobody stays logged in: not the member of the old data, and nobody against a
// database that was not made.
TEST_F(SetViewTest, ClearingAllDataThatCannotMakeTheNewDatabaseLeavesNobodyLoggedIn)
{
    CSetView view;
    messages.Answer(IDYES);
    {
        // The limit applies only around the clearing. Old files can still be deleted under it,
        // since deleting needs no growth, but the new tables cannot be written.
        NoFileGrowth full;
        view.OnClearAllData();
    }
    EXPECT_EQ(messages.Texts(), (QStringList{QStringLiteral("你确实要删除所有数据吗? 删除后数据不可恢复"),
                                             QStringLiteral("创建成员表失败")}));
    EXPECT_EQ(g_currentUser.loggedIn, 0);
    EXPECT_TRUE(g_currentUser.account.isEmpty());
    EXPECT_FALSE(g_localDb.IsOpen());
}

TEST_F(SetViewTest, AutomaticLoginAndExitSettingsAreWrittenToBaseIni)
{
    const QString ini = ConfigPath(QStringLiteral("base.ini"));
    CSetView view;
    view.autoLoginCheck->setChecked(true);
    view.OnAutoLogin();
    EXPECT_EQ(GetProfileString(ini, QStringLiteral("BaseInfo"), QStringLiteral("autologin")),
              QStringLiteral("1"));

    DialogScript dialogs;
    // The script is queued before the command, because the dialog is answered inside
    // OnExitSettings. The function plays the user: it sets the boxes, lets the dialog store them
    // and returns the result code.
    dialogs.Next<CDialogExitTip>([](CDialogExitTip* tip) {
        EXPECT_TRUE(tip->noTipCheck->isChecked()); // default notip 1
        tip->noTipCheck->setChecked(false);
        tip->trayRadio->setChecked(true);
        tip->OnOK();
        return static_cast<int>(IDOK);
    });
    view.OnExitSettings();
    // The default of -5 matches neither expected value, so a missing key cannot pass for a stored
    // 0 or 1.
    EXPECT_EQ(GetProfileInt(ini, QStringLiteral("BaseInfo"), QStringLiteral("notip"), -5), 0);
    EXPECT_EQ(GetProfileInt(ini, QStringLiteral("BaseInfo"), QStringLiteral("exitmode"), -5), 1);
}

TEST_F(SetViewTest, TheDatabasePasswordGoesToTheFileServerAndItsReplyIsShown)
{
    CTcpListener listener;
    // Port 0 lets the system pick a free port, which is then written to the settings where the
    // client looks it up.
    ASSERT_TRUE(listener.Listen(QStringLiteral("127.0.0.1"), 0));
    WriteProfileString(ConfigPath(QStringLiteral("fileserver.ini")), QStringLiteral("FileServer"),
                       QStringLiteral("port"), QString::number(listener.Port()));
    g_fileServer.Disconnect();
    // Written by the peer thread and read here only after join, which orders the two accesses
    // without a lock.
    QByteArray received;
    std::thread peer([&] {
        CTcpSocket socket = listener.Accept(5000);
        // The request is 14 bytes: a head of 6 and the 8 of dbpass12. A short or missing request
        // leaves received empty, so the comparison after the join fails.
        char request[14];
        if (!socket.IsOpen() || !socket.ReceiveExactly(request, sizeof request, 5000))
            return;
        received = QByteArray(request, sizeof request);
        const QByteArray text = ToGbk(QStringLiteral("修改成功"));
        QByteArray reply(6, '\0');
        // The first byte is the length of the whole reply: 6 of head, 8 for the four GBK
        // characters and 1 closing zero make 15. The byte at index 4 repeats the 17 (0x11) of the
        // request.
        reply[0] = static_cast<char>(6 + text.size() + 1);
        reply[4] = 17;
        socket.SendAll(reply + text + QByteArray(1, '\0'), 5000);
    });

    CSetView view;
    view.dbNewPasswordEdit->setText(QStringLiteral(" dbpass12 "));
    view.dbConfirmPasswordEdit->setText(QStringLiteral("dbpass12"));
    view.OnChangeDatabasePassword();
    ASSERT_TRUE(WaitUntil([&] { return !view.IsDatabasePasswordPending(); }));
    peer.join();
    g_fileServer.Disconnect();
    // The literal is split after \x00 because a hexadecimal escape takes in all the hex digits
    // that follow, and d and b are such digits. The length is given since the zero bytes would
    // otherwise end the text.
    EXPECT_EQ(received, QByteArray("\x0e\x00\x00\x00\x11\x00"
                                   "dbpass12",
                                   14));
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("修改成功")});

    // No server: the connection error alone.
    listener.Close();
    messages.Clear();
    view.OnChangeDatabasePassword();
    ASSERT_TRUE(WaitUntil([&] { return !view.IsDatabasePasswordPending(); }));
    g_fileServer.Disconnect();
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_NE(messages.Last(), QStringLiteral("修改成功"));
}

// The file server of tools/ for the page's exchange, found through the settings.
class SetViewServerTest : public SetViewTest
{
protected:
    void SetUp() override
    {
        SetViewTest::SetUp();
        ASSERT_TRUE(server.Started());
        WriteProfileString(ConfigPath(QStringLiteral("fileserver.ini")), QStringLiteral("FileServer"),
                           QStringLiteral("port"), QString::number(server.Port()));
        g_fileServer.Disconnect();
    }
    void TearDown() override
    {
        g_fileServer.Disconnect();
        SetViewTest::TearDown();
    }
    bool PasswordStored() const
    {
        return QFileInfo::exists(server.Root() + QStringLiteral("/.pelto-fileserver/dbpassword"));
    }

    CFileServerProcess server;
};

TEST_F(SetViewServerTest, TheServerIsAskedBesideTheWindowAndItsAnswerShownAfterwards)
{
    CSetView view;
    view.dbNewPasswordEdit->setText(QStringLiteral("dbpass12"));
    view.dbConfirmPasswordEdit->setText(QStringLiteral("dbpass12"));
    view.OnChangeDatabasePassword();
    // The command returns at once; the button waits for the answer.
    EXPECT_TRUE(messages.Texts().isEmpty());
    EXPECT_FALSE(view.dbChangeButton->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !view.IsDatabasePasswordPending(); }));
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("数据库密码已修改")});
    EXPECT_TRUE(view.dbChangeButton->isEnabled());
    EXPECT_TRUE(PasswordStored());
}

TEST_F(SetViewServerTest, ClosingThePageCancelsTheExchangeWithoutWaitingForIt)
{
    // Created on the heap because the close attribute makes Qt delete it. The guarded pointer
    // turns null at that moment and so tells when it has gone.
    auto* view = new CSetView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CSetView> alive(view);
    view->dbNewPasswordEdit->setText(QStringLiteral("dbpass12"));
    view->dbConfirmPasswordEdit->setText(QStringLiteral("dbpass12"));
    {
        // Another user of the client keeps the exchange from starting until the page has closed.
        CFileServerClientHold hold(g_fileServer);
        ASSERT_TRUE(hold.Holding());
        view->OnChangeDatabasePassword();
        EXPECT_TRUE(messages.Texts().isEmpty());
        view->close();
        EXPECT_TRUE(alive); // it goes when its worker has ended
        EXPECT_TRUE(view->IsDatabasePasswordPending());
    }
    // Leaving the block frees the client, so the waiting worker can go on, find the exchange
    // cancelled and end; the page is deleted after it.
    EXPECT_TRUE(WaitUntil([&] { return alive.isNull(); }));
    EXPECT_TRUE(messages.Texts().isEmpty());
    EXPECT_FALSE(PasswordStored()); // cancelled before the request went out
}

} // namespace
