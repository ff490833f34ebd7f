/*
 * Drives the login dialog against a temporary application directory and checks what a login leaves
 * behind: the messages shown, the rows in the local database, the g_currentUser global and the
 * keys in base.ini. Most tests go through the fixture's Login, which builds a dialog, loads its
 * settings, fills the fields and presses the button once. Tests that add members of their own log
 * the administrator in first, since a first login seeds that account and asks the demonstration
 * question, which messages.Answer has to settle beforehand. g_currentUser outlives a dialog, so
 * tests reset it between logins to judge each one by itself.
 */
#include "app/LoginDialog.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/Md5.h"
#include "data/SettingsCipher.h"
#include "lists/ListViewCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "support/Fixtures.h"
#include "team/DialogChoosers.h"
#include "team/Rights.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

// Compared as a whole with the logged message, so a change of wording in the program has to be
// repeated here.
const QString kDemoQuestion = QStringLiteral("初次安装, 是否生成演示数据");

// The test framework builds a new fixture for each test, so the message log starts empty; the
// global user does not, which is why both SetUp and TearDown blank it.
class LoginTest : public TempAppDirTest
{
protected:
    void SetUp() override
    {
        TempAppDirTest::SetUp();
        g_currentUser = CurrentUserInfo{};
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the user first, then the directory and whatever
        // else the base class holds.
        g_currentUser = CurrentUserInfo{};
        TempAppDirTest::TearDown();
    }

    // Types into a fresh dialog and presses "登录"; the dialog's result tells whether it ended.
    bool Login(const QString& account, const QString& password, bool remember = false)
    {
        // A new dialog for each call: two logins in one test are linked through base.ini, the
        // database and g_currentUser, not through leftover field contents.
        CLoginDialog dialog;
        // Has to come before the fields are filled, because it puts the remembered account and
        // password into them and would overwrite the typed ones.
        dialog.LoadSettings();
        dialog.accountEdit->setText(account);
        dialog.passwordEdit->setText(password);
        // Set even when false, so that a tick restored from an earlier login does not carry over
        // into this one.
        dialog.rememberCheck->setChecked(remember);
        const bool ok = dialog.OnLogin();
        // The return value and the dialog's result must agree: true goes with IDOK, false with
        // anything else. EXPECT is used because ASSERT contains a bare return, which a function
        // returning bool cannot have.
        EXPECT_EQ(ok, dialog.result() == IDOK);
        return ok;
    }

    // Returns the number of rows the query yields, so callers write "select *"; "select count(*)"
    // would yield one row whatever it counted. A failing query is reported here, but the function
    // still returns a number.
    static int Count(const QString& sql, const QVariantList& params = {})
    {
        EXPECT_TRUE(g_localDb.ExecQuery(sql, params));
        return g_localDb.GetRowCount();
    }

    // The file the dialog loads from and saves to; tests read it to see what a login stored, or
    // write it to play an earlier login.
    QString Ini() const { return ConfigPath(QStringLiteral("base.ini")); }

    // Keeps the message texts in the order shown and gives the reply set with Answer, which must
    // therefore be set before the call that asks.
    MessageLog messages;
};

TEST_F(LoginTest, FirstRunSeedsTheAdministratorAndAsksAboutDemoDataOnce)
{
    messages.Answer(IDNO);
    ASSERT_TRUE(Login(QStringLiteral("admin"), QStringLiteral("907381")));
    EXPECT_EQ(messages.Texts(), QStringList{kDemoQuestion});
    // The password column holds the hexadecimal MD5 digest, so the digest is bound rather than the
    // typed text. One query joins all conditions: 1 means a single row meets them together, while
    // 0 does not tell which column differs.
    EXPECT_EQ(Count(QStringLiteral("select * from members where account = 'admin' and nickname = 'admin' "
                                   "and memberright = -1 and password = ?"),
                    {CMd5::HexDigestOf(QStringLiteral("907381"))}),
              1);
    EXPECT_EQ(g_currentUser.loggedIn, 1);
    EXPECT_EQ(g_currentUser.rightId, -1);
    EXPECT_EQ(g_currentUser.account, QStringLiteral("admin"));
    EXPECT_EQ(g_currentUser.name, QStringLiteral("admin"));
    // The question was answered with No, so no demonstration member joins the administrator.
    EXPECT_EQ(g_currentUser.allMembers.size(), 1u);
    EXPECT_EQ(Count(QStringLiteral("select * from gloabset")), 1);

    messages.Clear();
    g_currentUser = CurrentUserInfo{};
    // Blanks around both entries are trimmed: "  admin " finds the row "admin". Without that the
    // login would be refused. The empty log and the member count of 1 show that nothing is asked
    // or seeded twice.
    ASSERT_TRUE(Login(QStringLiteral("  admin "), QStringLiteral(" 907381 ")));
    EXPECT_TRUE(messages.Texts().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("select * from members")), 1);
}

// The demonstration data made at the first login bring their member: the member chooser offers
// him at once, beside the administrator, without a new login.
TEST_F(LoginTest, TheDemonstrationMemberIsOfferedRightAfterTheDemonstrationDataWereMade)
{
    messages.Answer(IDYES);
    ASSERT_TRUE(Login(QStringLiteral("admin"), QStringLiteral("907381")));
    // Stops here if the demonstration member is missing, since the chooser's list would then prove
    // nothing.
    ASSERT_EQ(Count(QStringLiteral("select * from members where account = 'test123'")), 1);
    CDialogMemberSelect chooser;
    // Called directly to fill the list; the chooser is never shown on the screen.
    chooser.OnInitDialog();
    QStringList offered;
    for (int row = 0; row < chooser.memberList->GetItemCount(); ++row)
        offered << chooser.memberList->GetItemText(row, 1);
    // Compared as an ordered list, so the administrator must come first and nobody may appear
    // twice.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("admin"), QStringLiteral("测试人员1")}));
}

// A new user learns the first login from the README: the account and password it names are the
// ones a fresh installation accepts.
TEST_F(LoginTest, TheReadmeNamesTheFirstLoginThatANewInstallationAccepts)
{
    QFile readme(SourceDir() + QStringLiteral("/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // Takes the first backquoted value on a bullet line that starts with the label: "- 用户名: `abc`"
    // gives "abc". The label enters the pattern unescaped, so it must hold no characters special
    // to regular expressions. Without a match the result is empty, which the assertions below
    // catch.
    const auto named = [&text](const QString& label) {
        const QRegularExpression line(QStringLiteral("^- %1[^`\\n]*`([^`]+)`").arg(label),
                                      QRegularExpression::MultilineOption);
        return line.match(text).captured(1);
    };
    const QString account = named(QStringLiteral("用户名"));
    const QString password = named(QStringLiteral("密码"));
    ASSERT_FALSE(account.isEmpty());
    ASSERT_FALSE(password.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("修改登录密码"))) << "where the password is changed";

    // The temporary directory makes this a first login, so the demonstration question comes up
    // here too.
    messages.Answer(IDNO);
    EXPECT_TRUE(Login(account, password));
    EXPECT_TRUE(g_currentUser.IsAdministrator());
}

TEST_F(LoginTest, RefusedLoginsShowTheirMessageInTheDesignedOrder)
{
    // The administrator must exist before the refusals are tried, so that a wrong password is
    // tested against a real account.
    messages.Answer(IDNO);
    ASSERT_TRUE(Login(QStringLiteral("admin"), QStringLiteral("907381")));
    struct Case
    {
        QString account;
        QString password;
        QString message;
    };
    // The account is checked before the password: with both empty, only the account's message
    // appears. Entries of blanks count as empty. A wrong password and an unknown account give the
    // same text. The quotes in the last row have to be matched as ordinary characters, so it is
    // refused like any unknown account.
    const Case cases[] = {
        {{}, {}, QStringLiteral("账号不能为空")},
        {QStringLiteral("   "), QStringLiteral("907381"), QStringLiteral("账号不能为空")},
        {QStringLiteral("admin"), {}, QStringLiteral("密码不能为空")},
        {QStringLiteral("admin"), QStringLiteral("  "), QStringLiteral("密码不能为空")},
        {QStringLiteral("admin"), QStringLiteral("907382"), QStringLiteral("账号或者密码错误")},
        {QStringLiteral("nobody"), QStringLiteral("907381"), QStringLiteral("账号或者密码错误")},
        {QStringLiteral("admin' or '1'='1"), QStringLiteral("x' or '1'='1"),
         QStringLiteral("账号或者密码错误")},
    };
    for (const Case& c : cases) {
        messages.Clear();
        // The administrator's login above left loggedIn at 1; without this reset the check for 0
        // would fail although the login was refused.
        g_currentUser = CurrentUserInfo{};
        EXPECT_FALSE(Login(c.account, c.password)) << c.account.toStdString();
        // The whole list is compared, so a refusal must show exactly one message and stop there.
        EXPECT_EQ(messages.Texts(), QStringList{c.message}) << c.account.toStdString();
        EXPECT_EQ(g_currentUser.loggedIn, 0);
    }
}

// Builds 销售部 with 一组 below it and 财务部 beside it, and puts one member into each. A member is to see
// his own department and those below it: 张三 sees himself and 李四, but not 王五.
TEST_F(LoginTest, AMemberGetsHisOwnRightDepartmentAndVisibleMembers)
{
    messages.Answer(IDNO);
    ASSERT_TRUE(Login(QStringLiteral("admin"), QStringLiteral("907381")));

    g_localDb.ExecSql(
        QStringLiteral("insert into Department (departmentname, parentname) values('销售部', '')"));
    // Read straight after its insert, because the next insert replaces the value.
    const int sales = static_cast<int>(GetLastInsertId());
    // Departments are linked by the parent's name, not by its id, so the text must equal the name
    // inserted above.
    g_localDb.ExecSql(
        QStringLiteral("insert into Department (departmentname, parentname) values('一组', '销售部')"));
    const int group = static_cast<int>(GetLastInsertId());
    g_localDb.ExecSql(
        QStringLiteral("insert into Department (departmentname, parentname) values('财务部', '')"));
    const int finance = static_cast<int>(GetLastInsertId());
    g_localDb.ExecSql(QStringLiteral("insert into MemberRights (rightname) values('销售')"));
    const int right = static_cast<int>(GetLastInsertId());
    RightsInfo granted;
    granted.modifyCustomer = 1;
    granted.viewAllTransactions = 1;
    // Only the type and the value come from the built rows. The id is that of the MemberRights row
    // just inserted, which ties the grants to the right given to the members below.
    for (RightSetInfo row : BuildRightSetRows(granted))
        g_localDb.ExecSql(
            QStringLiteral("insert into rightset (righttype, rightid, rightvalue) values(?, ?, ?)"),
            {row.righttype, right, row.rightvalue});
    const QString digest = CMd5::HexDigestOf(QStringLiteral("secret1"));
    // All added members share one password digest, and the name also serves as nickname.
    const auto addMember = [&](const QString& account, const QString& name, int department, int memberright) {
        g_localDb.ExecSql(
            QStringLiteral("insert into members (account, password, name, nickname, department, "
                           "memberright) values(?, ?, ?, ?, ?, ?)"),
            {account, digest, name, name, department, memberright});
    };
    addMember(QStringLiteral("zhang"), QStringLiteral("张三"), sales, right);
    addMember(QStringLiteral("li"), QStringLiteral("李四"), group, right);
    addMember(QStringLiteral("wang"), QStringLiteral("王五"), finance, right);
    // A member whose right row claims the administrator's id is still no administrator.
    addMember(QStringLiteral("fake"), QStringLiteral("假管理员"), 0, -1);

    g_currentUser = CurrentUserInfo{};
    ASSERT_TRUE(Login(QStringLiteral("zhang"), QStringLiteral("secret1")));
    EXPECT_EQ(g_currentUser.account, QStringLiteral("zhang"));
    EXPECT_EQ(g_currentUser.name, QStringLiteral("张三"));
    EXPECT_EQ(g_currentUser.rightId, right);
    EXPECT_EQ(g_currentUser.roleId, right);
    EXPECT_EQ(g_currentUser.departmentId, sales);
    EXPECT_EQ(g_currentUser.departmentName, QStringLiteral("销售部"));
    EXPECT_EQ(g_currentUser.rights.modifyCustomer, 1);
    EXPECT_EQ(g_currentUser.rights.viewAllTransactions, 1);
    EXPECT_EQ(g_currentUser.rights.deleteCustomer, 0);
    // The administrator and the four members added above; this list is not narrowed to what 张三 may
    // see.
    EXPECT_EQ(g_currentUser.allMembers.size(), 5u);
    QStringList visible;
    for (const DeptMemberInfo& m : g_currentUser.visibleMembers)
        visible << m.name;
    EXPECT_EQ(visible, (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    ASSERT_EQ(g_currentUser.visibleDepartments.size(), 2u);
    // Index 1 is the department below his own, so this also fixes the order of the list.
    EXPECT_EQ(g_currentUser.visibleDepartments[1].departmentname, QStringLiteral("一组"));
    EXPECT_EQ(g_currentUser.visibleDepartments[1].parentname, QStringLiteral("销售部"));

    g_currentUser = CurrentUserInfo{};
    ASSERT_TRUE(Login(QStringLiteral("fake"), QStringLiteral("secret1")));
    // The stored -1 must not come through as the right id, and none of the administrator's rights
    // may come with it.
    EXPECT_NE(g_currentUser.rightId, -1);
    EXPECT_EQ(g_currentUser.rights.modifyCustomer, 0);
    ASSERT_EQ(g_currentUser.visibleMembers.size(), 1u);
    EXPECT_EQ(g_currentUser.visibleMembers[0].name, QStringLiteral("假管理员"));
}

TEST_F(LoginTest, MoreThanOneMatchingMemberIsAFailure)
{
    messages.Answer(IDNO);
    ASSERT_TRUE(Login(QStringLiteral("admin"), QStringLiteral("907381")));
    const QString digest = CMd5::HexDigestOf(QStringLiteral("twin123"));
    // Both rows match the same account and password and differ only in name, twin0 and twin1, so
    // the login cannot tell which member is meant. It must refuse rather than take the first.
    for (int i = 0; i < 2; ++i)
        g_localDb.ExecSql(
            QStringLiteral("insert into members (account, password, name) values('twin', ?, ?)"),
            {digest, QStringLiteral("twin%1").arg(i)});
    g_currentUser = CurrentUserInfo{};
    messages.Clear();
    EXPECT_FALSE(Login(QStringLiteral("twin"), QStringLiteral("twin123")));
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("账号或者密码错误")});
    EXPECT_EQ(g_currentUser.loggedIn, 0);
}

TEST_F(LoginTest, ThePasswordIsRememberedOnlyWhenTicked)
{
    messages.Answer(IDNO);
    ASSERT_TRUE(Login(QStringLiteral(" admin "), QStringLiteral("907381"), true));
    const QString stored = GetProfileString(Ini(), QStringLiteral("BaseInfo"), QStringLiteral("psw"));
    // The length belongs to the enciphered form of this password; a change of the cipher's format
    // would show here.
    EXPECT_EQ(stored.size(), 96);
    EXPECT_FALSE(stored.contains(QStringLiteral("907381")));
    EXPECT_EQ(GetProfileString(Ini(), QStringLiteral("BaseInfo"), QStringLiteral("rempsw")),
              QStringLiteral("1"));
    // The account is not kept in readable form either.
    EXPECT_NE(GetProfileString(Ini(), QStringLiteral("BaseInfo"), QStringLiteral("Account")),
              QStringLiteral("admin"));
    {
        CLoginDialog dialog;
        dialog.LoadSettings();
        // The login was made with " admin ", so it is the trimmed account that was saved.
        EXPECT_EQ(dialog.accountEdit->text(), QStringLiteral("admin"));
        EXPECT_EQ(dialog.passwordEdit->text(), QStringLiteral("907381"));
        EXPECT_TRUE(dialog.rememberCheck->isChecked());
    }

    // A login without the tick takes back what the earlier one saved: the password is emptied and
    // rempsw becomes 0, while the account stays remembered.
    ASSERT_TRUE(Login(QStringLiteral("admin"), QStringLiteral("907381"), false));
    EXPECT_TRUE(GetProfileString(Ini(), QStringLiteral("BaseInfo"), QStringLiteral("psw")).isEmpty());
    EXPECT_EQ(GetProfileString(Ini(), QStringLiteral("BaseInfo"), QStringLiteral("rempsw")),
              QStringLiteral("0"));
    CLoginDialog dialog;
    dialog.LoadSettings();
    EXPECT_EQ(dialog.accountEdit->text(), QStringLiteral("admin"));
    EXPECT_TRUE(dialog.passwordEdit->text().isEmpty());
}

TEST_F(LoginTest, AutomaticLoginWithoutARememberedPasswordStopsAtTheEmptyPassword)
{
    // Plays an earlier login by writing the file directly. The value must be enciphered, as
    // LoadSettings expects it in that form.
    WriteProfileString(Ini(), QStringLiteral("BaseInfo"), QStringLiteral("Account"),
                       EncipherSetting(QStringLiteral("admin")).value());
    WriteProfileString(Ini(), QStringLiteral("BaseInfo"), QStringLiteral("autologin"), QStringLiteral("1"));
    CLoginDialog dialog;
    // OnInitDialog loads the settings and tries the login by itself when autologin is 1, so the
    // test calls neither LoadSettings nor OnLogin.
    EXPECT_FALSE(dialog.OnInitDialog());
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("密码不能为空")});

    WriteProfileString(Ini(), QStringLiteral("BaseInfo"), QStringLiteral("rempsw"), QStringLiteral("1"));
    WriteProfileString(Ini(), QStringLiteral("BaseInfo"), QStringLiteral("psw"),
                       EncipherSetting(QStringLiteral("907381")).value());
    // This time the login goes through and is the first on this database, so the demonstration
    // question needs an answer.
    messages.Answer(IDNO);
    CLoginDialog automatic;
    EXPECT_TRUE(automatic.OnInitDialog());
    EXPECT_EQ(automatic.result(), IDOK);
}

TEST_F(LoginTest, TypingIntoTheRememberedAccountReplacesIt)
{
    WriteProfileString(Ini(), QStringLiteral("BaseInfo"), QStringLiteral("Account"),
                       EncipherSetting(QStringLiteral("admin")).value());
    CLoginDialog dialog;
    dialog.LoadSettings();
    dialog.show();
    // Focus and mouse events need a window that is really on the screen; without one the loop
    // below would test nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // however the field gets the focus: a click into it, or the tab key from the field before
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"click", [&] { QTest::mouseClick(dialog.accountEdit, Qt::LeftButton, {}, QPoint(4, 4)); }},
        {"tab",
         [&] {
             // The tab key reaches the account field only because it follows the address field in
             // the tab order; a change of that order breaks this way.
             dialog.ipEdit->setFocus(Qt::OtherFocusReason);
             QTest::keyClick(dialog.ipEdit, Qt::Key_Tab);
         }},
    };
    for (const auto& [way, focus] : ways) {
        SCOPED_TRACE(way);
        // The previous round left "xiaoli" in the field, so the remembered text is put back.
        dialog.accountEdit->setText(QStringLiteral("admin"));
        // Moves the focus elsewhere first, so that the account field really gains it in this
        // round.
        dialog.passwordEdit->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        focus();
        // Lets work queued by the focus change run before the keys arrive.
        QApplication::processEvents();
        ASSERT_TRUE(dialog.accountEdit->hasFocus());
        QTest::keyClicks(dialog.accountEdit, QStringLiteral("xiaoli"));
        // If the keys were merely inserted, the old text would remain beside them, as in
        // "adminxiaoli".
        EXPECT_EQ(dialog.accountEdit->text(), QStringLiteral("xiaoli"));
    }
}

TEST(LoginAddress, IpNumberKeepsTheFirstFieldInTheHighestByte)
{
    EXPECT_EQ(CLoginDialog::IpToNumber(QStringLiteral("0.0.0.1")), 1);
    // 192, 168, 1 and 2 are C0, A8, 01 and 02 in hexadecimal. The top bit is set, so as an int the
    // number is negative, -1062731518; NumberToIp must still turn it back into 192.168.1.2.
    EXPECT_EQ(CLoginDialog::IpToNumber(QStringLiteral("192.168.1.2")), static_cast<int>(0xC0A80102u));
    EXPECT_EQ(CLoginDialog::NumberToIp(static_cast<int>(0xC0A80102u)), QStringLiteral("192.168.1.2"));
}

} // namespace
