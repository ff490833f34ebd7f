#include "app/LoginDialog.h"
#include "app/MainFrame.h"
#include "app/PeltoApp.h"
#include "app/SetupWizard.h"
#include "common/DialogFormPosSet.h"
#include "data/CurrentUser.h"
#include "platform/AppPaths.h"
#include "support/Fixtures.h"

#include <QLineEdit>
#include <QTemporaryDir>

namespace {

class StartUpTest : public TempAppDirTest
{
protected:
    void SetUp() override
    {
        TempAppDirTest::SetUp();
        g_currentUser = CurrentUserInfo{};
    }
    void TearDown() override
    {
        g_currentUser = CurrentUserInfo{};
        TempAppDirTest::TearDown();
    }

    MessageLog messages;
    DialogScript dialogs;
};

TEST_F(StartUpTest, LoginThenMainFrameThenWizardAndOnlyOneInstance)
{
    CPeltoApp cancelled;
    EXPECT_FALSE(cancelled.InitInstance()); // the login is cancelled: no window
    EXPECT_EQ(cancelled.MainFrame(), nullptr);
    EXPECT_EQ(dialogs.Unhandled(), QStringList{QStringLiteral("CLoginDialog")});
    cancelled.ExitInstance();

    dialogs.Next<CLoginDialog>([](CLoginDialog* login) {
        EXPECT_FALSE(login->isVisible());
        login->accountEdit->setText(QStringLiteral("admin"));
        login->passwordEdit->setText(QStringLiteral("907381"));
        return login->OnLogin() ? static_cast<int>(IDOK) : static_cast<int>(IDCANCEL);
    });
    messages.Answer(IDNO);
    CPeltoApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_EQ(app.MainFrame()->StatusText(), QStringLiteral("当前账号：admin, 当前姓名：admin"));
    EXPECT_TRUE(IsLayoutAdministrator()); // the administrator's form layouts are stored

    bool wizardShown = false;
    dialogs.Next<CSetupWizard>([&](CSetupWizard*) {
        wizardShown = true;
        return static_cast<int>(IDCANCEL);
    });
    QCoreApplication::processEvents();
    EXPECT_TRUE(wizardShown);

    const int before = dialogs.Count();
    messages.Clear();
    CPeltoApp second;
    EXPECT_FALSE(second.InitInstance());
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Tandrel已经运行了！")});
    EXPECT_EQ(dialogs.Count(), before); // no login shown

    app.ExitInstance();
    messages.Clear();
    dialogs.Next<CLoginDialog>([](CLoginDialog*) { return static_cast<int>(IDCANCEL); });
    CPeltoApp third;
    EXPECT_FALSE(third.InitInstance());
    EXPECT_TRUE(messages.Texts().isEmpty()); // the lock was released
    EXPECT_EQ(dialogs.Count(), before + 1);
}

TEST_F(StartUpTest, OneCopyPerDataFolder)
{
    // A copy on this folder holds its lock from before its login on (here the login is cancelled).
    CPeltoApp running;
    EXPECT_FALSE(running.InitInstance());
    ASSERT_EQ(dialogs.Unhandled().size(), 1);

    // Another data folder (another user's, or a second one of the same user) runs its own copy,
    // whatever the temporary folder is.
    QTemporaryDir otherFolder;
    const QString first = g_appDir;
    g_appDir = otherFolder.path();
    CPeltoApp elsewhere;
    EXPECT_FALSE(elsewhere.InitInstance());
    EXPECT_EQ(dialogs.Unhandled().size(), 2); // its login was shown
    EXPECT_TRUE(messages.Texts().isEmpty());
    g_appDir = first;

    CPeltoApp second;
    EXPECT_FALSE(second.InitInstance());
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Tandrel已经运行了！")});
    EXPECT_EQ(dialogs.Unhandled().size(), 2); // no login shown
}

} // namespace
