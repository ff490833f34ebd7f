/*
 * Checks how the main window closes, stacks its popups, runs navigation commands, shows the wizard
 * and help pages, and saves the choice of displayed modules. The close decision and the popup
 * placement are plain functions tested with fixed values; the other tests call the window's or the
 * wizard's handlers directly. Scripted handlers stand in for the user in dialogs, a hook stands in
 * for the browser, and a log collects messages. A handler must be queued before the call that
 * opens its dialog. Saved choices are read back from the ini files, through which one close or
 * opening affects the next.
 */
#include "app/MainFrame.h"
#include "app/DialogExitTip.h"
#include "app/PopupWindow.h"
#include "app/SetupWizard.h"
#include "common/Explorer_adexplorer.h"
#include "common/hooks/ShellDialogs.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/ShellServices.h"
#include "support/Fixtures.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

// The tray's exit outranks both saved values. Otherwise noTip 0 asks whatever exitMode says, and
// only with noTip 1 does exitMode decide: 0 exits, 1 hides to the tray.
TEST(CloseDecision, TrayExitAlwaysExitsOtherwiseAskOrFollowTheSavedChoice)
{
    struct Case
    {
        int noTip;
        int exitMode;
        bool fromTray;
        CloseAction expected;
    };
    // All eight combinations of the two saved values, each 0 or 1, with the tray flag.
    const Case cases[] = {
        {0, 0, false, CloseAction::Ask},  {0, 1, false, CloseAction::Ask},
        {1, 0, false, CloseAction::Exit}, {1, 1, false, CloseAction::HideToTray},
        {0, 0, true, CloseAction::Exit},  {0, 1, true, CloseAction::Exit},
        {1, 0, true, CloseAction::Exit},  {1, 1, true, CloseAction::Exit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideClose(c.noTip, c.exitMode, c.fromTray), c.expected)
            << c.noTip << c.exitMode << c.fromTray;
    // Cancelling the question keeps the window; after OK the mode decides as above.
    EXPECT_EQ(DecideAfterExitTip(IDCANCEL, 0), CloseAction::Stay);
    EXPECT_EQ(DecideAfterExitTip(IDOK, 0), CloseAction::Exit);
    EXPECT_EQ(DecideAfterExitTip(IDOK, 1), CloseAction::HideToTray);
}

// PlacePopup only computes a position. The caller keeps the list of open rectangles and must add
// each new one, or the next popup would land on the same place.
TEST(PopupPlacement, PopupsStackUpwardsAndTakeTheLowestFreePlace)
{
    const QSize size(329, 74);
    const QPoint corner(1920, 1040);
    std::vector<QRect> open;
    const QPoint first = PlacePopup(corner, size, open);
    EXPECT_EQ(first, corner);
    open.push_back(PopupRect(first, size));
    const QPoint second = PlacePopup(corner, size, open);
    // One popup height further up: 1040 - 74 = 966, and the third goes to 892.
    EXPECT_EQ(second, QPoint(1920, 1040 - 74));
    open.push_back(PopupRect(second, size));
    const QPoint third = PlacePopup(corner, size, open);
    EXPECT_EQ(third, QPoint(1920, 1040 - 148));
    open.push_back(PopupRect(third, size));

    // The lowest closed: the next one takes its place, below the older ones.
    open.erase(open.begin());
    EXPECT_EQ(PlacePopup(corner, size, open), corner);

    // Dragged start: moves up past every popup it overlaps, in as many passes as needed,
    // whatever the order of the open list.
    const std::vector<QRect> shuffled = {PopupRect(QPoint(1900, 1040 - 74), size),
                                         PopupRect(QPoint(1900, 1040), size)};
    // The start at y 1020 is less than 74 away from both open popups, at 1040 and 966, so it
    // overlaps both. The result is 892, exactly one height above the upper one and clear of both.
    EXPECT_EQ(PlacePopup(QPoint(1800, 1020), size, shuffled), QPoint(1800, 1040 - 148));
    // Touching edges are no overlap.
    EXPECT_EQ(PlacePopup(QPoint(1920 - 329, 1040), size, {PopupRect(corner, size)}),
              QPoint(1920 - 329, 1040));
}

// Adds a signed-in user and a replaced browser to the temporary directory, so that no test opens a
// real page.
class MainFrameTest : public TempAppDirTest
{
protected:
    void SetUp() override
    {
        TempAppDirTest::SetUp();
        g_currentUser = CurrentUserInfo{};
        g_currentUser.account = QStringLiteral("admin");
        g_currentUser.name = QStringLiteral("管理员");
        // The hook records each address and reports whether a browser took it. It captures this
        // fixture, so it must not outlive it.
        SetOpenUrlHook([this](const QString& url) {
            opened << url;
            return browserPresent;
        });
    }
    void TearDown() override
    {
        // Removed first, while the fixture it points to still exists.
        SetOpenUrlHook(nullptr);
        g_currentUser = CurrentUserInfo{};
        TempAppDirTest::TearDown();
    }
    QString Ini() const { return ConfigPath(QStringLiteral("base.ini")); }

    MessageLog messages;
    // Runs the queued handlers in place of the user. Count() rises by one with each dialog shown,
    // so an unchanged count proves that nothing was asked.
    DialogScript dialogs;
    QStringList opened;
    // The hook's answer; a test sets it to false to play a machine on which no page can be opened.
    bool browserPresent = true;
};

TEST_F(MainFrameTest, ShowsTheUserInTheStatusBarAndThePanes)
{
    CMainFrame frame;
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Tandrel"));
    EXPECT_EQ(frame.StatusText(), QStringLiteral("当前账号：admin, 当前姓名：管理员"));
    ASSERT_NE(frame.WorkingView(), nullptr);
    ASSERT_NE(frame.NavigationPane(), nullptr);
    ASSERT_NE(frame.DashboardPane(), nullptr);

    // A QPointer turns null when its widget is destroyed, so the old view's end can be checked
    // without touching freed memory.
    QPointer<QWidget> first = frame.WorkingView();
    first->setAttribute(Qt::WA_DeleteOnClose);
    auto* next = new QWidget;
    frame.SetWorkingView(next);
    // A deferred deletion is only a posted event, and no event loop runs here, so it has to be
    // delivered by hand before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(frame.WorkingView(), next);
}

TEST_F(MainFrameTest, NavigationCommandsNeedTheirModuleInTheTree)
{
    CMainFrame frame;
    // No navigator is set yet, so the module cannot be selected and the command ends with a
    // message naming what to display.
    frame.RunCommand(ID_ADD_CUSTOMER);
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("请显示客户管理")});

    QStringList asked;
    // Plays the navigation tree: its return value tells whether an item with that caption exists.
    // Only 成交记录 does here, so the command for 日报 must fail.
    frame.SetNavigator([&](const QString& caption) {
        asked << caption;
        if (caption != QStringLiteral("成交记录"))
            return false;
        frame.SetWorkingView(new QWidget); // the view the item shows
        return true;
    });
    messages.Clear();
    frame.RunCommand(ID_ADD_TRANSACTION);
    frame.RunCommand(ID_ADD_WORK_PLAN);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("成交记录"), QStringLiteral("日报")}));
    // Only the refused command leaves a message, and it names the whole path to the item. The
    // accepted one stays silent although nothing is registered for it yet.
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("请开启客户跟进管理->工作报告->日报")});

    // Once its item is selected, the module's command runs on the view the item put in the pane.
    QWidget* commandView = nullptr;
    RegisterCommand(ID_ADD_TRANSACTION, [&](QWidget* view) { commandView = view; });
    frame.RunCommand(ID_ADD_TRANSACTION);
    EXPECT_NE(commandView, nullptr);
    // The navigator puts in a new widget at each selection, so equality shows that the command ran
    // after the selection and not on the view shown before.
    EXPECT_EQ(commandView, frame.WorkingView());

    // Product management is the products module's: until it registers, the command says so.
    messages.Clear();
    frame.RunCommand(ID_QUERY_PRODUCT);
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("产品管理模块尚未完成")});
    int products = 0;
    RegisterCommand(ID_QUERY_PRODUCT, [&](QWidget*) { ++products; });
    frame.RunCommand(ID_QUERY_PRODUCT);
    EXPECT_EQ(products, 1);
    frame.RunCommand(ID_HELP);
    EXPECT_EQ(opened, QStringList{UserGuideUrl()});
}

TEST_F(MainFrameTest, ClosingAsksRemembersTheChoiceAndTheTrayExitAlwaysExits)
{
    CMainFrame frame;
    frame.show();
    // Counts the requests to end the program; hiding to the tray must not raise it.
    QSignalSpy exits(&frame, &CMainFrame::exitRequested);

    // Defaults: exit at once without a question.
    EXPECT_TRUE(frame.OnClose());
    EXPECT_EQ(dialogs.Count(), 0);

    // Asked: the close box of the question keeps the window and saves nothing.
    WriteProfileInt(Ini(), QStringLiteral("BaseInfo"), QStringLiteral("notip"), 0);
    dialogs.Next<CDialogExitTip>([](CDialogExitTip*) { return static_cast<int>(IDCANCEL); });
    EXPECT_FALSE(frame.OnClose());
    // The fallback -5 is a value the program does not store here, so a missing key cannot be
    // mistaken for a saved 0.
    EXPECT_EQ(GetProfileInt(Ini(), QStringLiteral("BaseInfo"), QStringLiteral("notip"), -5), 0);

    // Tray chosen and "以后不再提示" ticked: saved, and the window leaves the screen.
    dialogs.Next<CDialogExitTip>([](CDialogExitTip* tip) {
        // Exit is preselected, so choosing the tray is a real change.
        EXPECT_TRUE(tip->exitRadio->isChecked());
        tip->trayRadio->setChecked(true);
        tip->noTipCheck->setChecked(true);
        // The handler takes the place of the user, so it presses OK itself and then returns the
        // matching code.
        tip->OnOK();
        return static_cast<int>(IDOK);
    });
    // Goes through the window's own close event this time, not through a direct call of OnClose.
    frame.close();
    EXPECT_EQ(exits.count(), 0);
    EXPECT_EQ(GetProfileInt(Ini(), QStringLiteral("BaseInfo"), QStringLiteral("notip"), -5), 1);
    EXPECT_EQ(GetProfileInt(Ini(), QStringLiteral("BaseInfo"), QStringLiteral("exitmode"), -5), 1);
    // Hidden or minimized, either counts as having left the screen.
    EXPECT_TRUE(!frame.isVisible() || frame.isMinimized());

    // The next close follows the saved choice without asking; the tray's exit ends the program.
    const int asked = dialogs.Count();
    // Brings the window back, so that the next close starts from an open one.
    frame.OnTrayOpen();
    // False means the window does not end the program: the saved values, notip 1 and exitmode 1,
    // send it to the tray.
    EXPECT_FALSE(frame.OnClose());
    EXPECT_EQ(dialogs.Count(), asked);
    // Ends the program although the saved choice is to hide, as the decision table demands for the
    // tray.
    frame.OnTrayExit();
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(dialogs.Count(), asked);
}

TEST_F(MainFrameTest, PopupsStackAndTheirLinksOpenOrSelectTheModule)
{
    CMainFrame frame;
    QSignalSpy navigation(&frame, &CMainFrame::navigationRequested);
    // The last two arguments are the address and the module caption a click follows. The three
    // popups cover a caption alone, an address alone, and neither.
    frame.ShowPopup(QStringLiteral("今日提醒"), QStringLiteral("今天有 2 个回访"), {},
                    QStringLiteral("售后回访"));
    frame.ShowPopup(QStringLiteral("今日提醒"), QStringLiteral("网页"), QStringLiteral("http://example.com/"),
                    {});
    frame.ShowPopup(QStringLiteral("今日提醒"), QStringLiteral("无处可去"), {}, {});
    ASSERT_EQ(frame.Popups().size(), 3u);
    const QPoint corner = CMainFrame::DefaultPopupStart();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frame.Popups()[static_cast<size_t>(i)]->Position(),
                  QPoint(corner.x(), corner.y() - i * CPopupWindow::kHeight));
        // Link ids count down from -2, so the three popups get -2, -3 and -4.
        EXPECT_EQ(frame.PopupLinks()[static_cast<size_t>(i)].id, -2 - i);
    }

    // Following a link closes its popup and removes it from the list, so the next popup moves to
    // index 0 and is clicked there.
    frame.Popups()[0]->OnTextClicked();
    ASSERT_EQ(navigation.count(), 1);
    EXPECT_EQ(navigation.at(0).at(0).toString(), QStringLiteral("售后回访"));
    ASSERT_EQ(frame.Popups().size(), 2u);

    frame.Popups()[0]->OnTextClicked();
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://example.com/")});
    ASSERT_EQ(frame.Popups().size(), 1u);

    // Nothing to open or select: the popup stays.
    frame.Popups()[0]->OnTextClicked();
    EXPECT_EQ(frame.Popups().size(), 1u);

    // A new popup takes the lowest free place again.
    frame.ShowPopup(QStringLiteral("今日提醒"), QStringLiteral("新的"), {}, {});
    // The two lower popups are closed and the remaining one sits two heights up, so the start
    // position is free again.
    EXPECT_EQ(frame.Popups().back()->Position(), corner);
    // Links are kept after their popups close: four were made, although only two popups are still
    // open.
    EXPECT_EQ(frame.PopupLinks().size(), 4u);
    // Delivers the pending deletions of the closed popups while the frame still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MainFrameTest, TheWizardShowsAtStartUntilItsBoxIsUnticked)
{
    CMainFrame frame;
    // Unticks the box and then leaves by reject(), so the setting has to be saved even when the
    // wizard is not finished with OK.
    dialogs.Next<CSetupWizard>([](CSetupWizard* wizard) {
        EXPECT_TRUE(wizard->startUpCheck->isChecked());
        wizard->OnNext();
        // Pages count from 0, so one step forward gives page 1.
        EXPECT_EQ(wizard->CurrentPage(), 1);
        wizard->startUpCheck->setChecked(false);
        wizard->reject();
        return static_cast<int>(IDCANCEL);
    });
    frame.OnShowSetupWizard();
    EXPECT_EQ(dialogs.Count(), 1);
    // The unticked box was saved, so the start-up call shows nothing and the count stays at 1.
    frame.OnShowSetupWizard();
    EXPECT_EQ(dialogs.Count(), 1);

    // The help page opens while the wizard's handler is still running, so its own handler is
    // queued from inside, just before the link is clicked.
    dialogs.Next<CSetupWizard>([&](CSetupWizard* wizard) {
        dialogs.Next<CDialogHelpShow>([](CDialogHelpShow* help) {
            EXPECT_TRUE(help->url.endsWith(QStringLiteral("/pic/设置客户管理内容.html")));
            return static_cast<int>(IDOK);
        });
        // Written in capitals here and in small letters in the test of the wizard links; both
        // forms have to find the page.
        wizard->OnWizardLinkClick(QStringLiteral("HYP2"));
        // Leads to the user guide in the outside browser instead of a help dialog, as the recorded
        // address below shows.
        wizard->OnWizardLinkClick(QString());
        return static_cast<int>(IDOK);
    });
    // The menu command shows the wizard whether or not the start-up box is ticked. The count goes
    // from 1 to 3, for the wizard and the help page inside it.
    frame.RunCommand(ID_SETUP_WIZARD);
    EXPECT_EQ(dialogs.Count(), 3);
    EXPECT_EQ(opened, QStringList{UserGuideUrl()});
    EXPECT_TRUE(dialogs.Unhandled().isEmpty());
}

// Each "点击详情" opens the page of its step, built into the program, in the program's browser.
TEST_F(MainFrameTest, WithoutABrowserTheHelpCommandsSaySoAndNameTheAddress)
{
    // Makes the hook refuse every address, though it still records them.
    browserPresent = false;
    CMainFrame frame;
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"帮助", [&] { frame.RunCommand(ID_HELP); }},
        {"帮助文档 of the wizard",
         [&] {
             CSetupWizard wizard(&frame);
             wizard.OnWizardLinkClick(QString());
         }},
    };
    for (const auto& [what, open] : ways) {
        // Cleared in each round, so that both ways must produce the message by themselves.
        messages.Clear();
        open();
        EXPECT_EQ(messages.Texts(), QStringList{NoBrowserText(UserGuideUrl())}) << what;
    }
    EXPECT_TRUE(NoBrowserText(UserGuideUrl()).endsWith(UserGuideUrl()));
}

// For each of the three tags, checks the page's title, its opening text and that it appears in the
// program's own browser control.
TEST_F(MainFrameTest, EachWizardLinkShowsTheHelpPageOfItsStep)
{
    struct Case
    {
        const char16_t* tag;
        const char16_t* title;
        const char16_t* step; // the page's heading names the wizard's step
    };
    const Case cases[] = {
        {u"hyp1", u"设置查看范围", u"第一步：设置界面需要显示的内容"},
        {u"hyp2", u"设置客户管理内容", u"第二步：设置客户信息"},
        {u"hyp3", u"团队成员管理", u"第三步：设置成员登陆信息，分配权限"},
    };
    CSetupWizard wizard;
    for (const Case& c : cases) {
        // Capturing the case by reference is sound because the dialog runs within
        // OnWizardLinkClick, in the same round of the loop.
        dialogs.Next<CDialogHelpShow>([&c](CDialogHelpShow* help) {
            EXPECT_EQ(help->windowTitle(), QStringLiteral("详情"));
            EXPECT_TRUE(qobject_cast<CExplorer_adexplorer*>(help->browser));
            EXPECT_EQ(help->browser->documentTitle(), QString::fromUtf16(c.title));
            const QString text = help->browser->toPlainText();
            EXPECT_TRUE(text.startsWith(QString::fromUtf16(c.step))) << text.left(40).toStdString();
            EXPECT_GT(text.size(), 150) << "a short page, but not an empty one";
            return static_cast<int>(IDOK);
        });
        wizard.OnWizardLinkClick(QString::fromUtf16(c.tag));
    }
    EXPECT_EQ(dialogs.Count(), 3);
    // The pages are shown inside the program, so no address may reach the outside browser.
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace

namespace {

// Puts three top-level modules into the navigation table, the rows from which the display settings
// build their list.
class DisplaySettingsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        for (const char16_t* name : {u"客户管理", u"销售管理", u"团队管理"})
            g_localDb.ExecSql(
                QStringLiteral("insert into treeparametes (name, parentname, treetype) values(?, '', 0)"),
                {QString::fromUtf16(name)});
    }
    void TearDown() override
    {
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }
    MessageLog messages;
};

TEST_F(DisplaySettingsTest, EveryModuleIsOfferedAndTheTickedOnesAreSaved)
{
    CMainFrame frame;
    // Counts rebuilds of the navigation tree: a confirmed choice must cause one, a cancelled one
    // none.
    QSignalSpy rebuilt(&frame, &CMainFrame::navigationTreeChanged);
    std::vector<int> offered;
    // Replaces the dialog with a function. It gets the modules to edit in place and the ids ticked
    // at opening, and its return value says whether the choice was confirmed.
    ModuleDisplayDialog().Install(
        [&](bool rightsMode, std::vector<ModuleShowInfo>& list, const std::vector<int>& shown) {
            EXPECT_FALSE(rightsMode);
            offered = shown;
            EXPECT_EQ(list.size(), 3u);
            // Leaves only the second module ticked, so that saving all, none or the wrong one
            // would be noticed.
            for (ModuleShowInfo& m : list)
                m.isshow = m.treeid == list[1].treeid ? 1 : 0;
            return true;
        });
    frame.RunCommand(ID_DISPLAY_SETTINGS);
    ASSERT_EQ(frame.moduleShowList.size(), 3u);
    EXPECT_EQ(offered.size(), 3u); // none shown yet: all are ticked
    EXPECT_EQ(rebuilt.count(), 1);
    const QString ini = ConfigPath(QStringLiteral("showinfo.ini"));
    // The ids of the ticked modules are the keys of the section, so a single key shows that the
    // unticked ones were not written.
    EXPECT_EQ(GetProfileKeys(ini, QStringLiteral("ShowTree")),
              QStringList{QString::number(frame.moduleShowList[1].treeid)});

    // The second time every module is offered once, the saved one ticked.
    ModuleDisplayDialog().Install(
        [&](bool, std::vector<ModuleShowInfo>& list, const std::vector<int>& shown) {
            // Still three: a second opening must not append the modules to those already loaded.
            EXPECT_EQ(list.size(), 3u);
            offered = shown;
            return false;
        });
    frame.RunCommand(ID_DISPLAY_SETTINGS);
    EXPECT_EQ(offered, std::vector<int>{frame.moduleShowList[1].treeid});
    // The second choice was cancelled, so the count stays at 1 and the tree is left as it was.
    EXPECT_EQ(rebuilt.count(), 1);
}

} // namespace
