/*
 * Builds the main window, with a dashboard above a navigation pane and a working view, and routes
 * the commands of menus, toolbar and tray. The panes start as placeholders and are exchanged later
 * through the setters. RunCommand sends a navigation command through the navigator callback, which
 * selects a tree item, and then runs the registered command on the working view. Closing goes
 * through OnClose, which decides between staying open, hiding to the tray and leaving. Popups are
 * owned by the frame, and a click on their link opens a web address or selects a navigation item.
 */
#include "app/MainFrame.h"

#include "app/AboutDialog.h"
#include "app/DialogExitTip.h"
#include "app/ModuleShowSettings.h"
#include "app/PopupWindow.h"
#include "app/SetupWizard.h"
#include "common/Modules.h"
#include "common/PlaceholderPane.h"
#include "common/hooks/ShellDialogs.h"
#include "data/CurrentUser.h"
#include "platform/Dialogs.h"
#include "platform/ShellServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Tandrel");
constexpr int kDashboardHeight = 120;
constexpr int kNavigationWidth = 250;
// The designed size, within the screen less what a title bar and the window's borders take.
constexpr QSize kDesignedSize{1200, 800};
constexpr int kTitleBarHeight = 40;

// The navigation commands: the module's caption and the message when the module is not in the
// navigation tree. Once the item is selected, the command registered by the module runs on the
// working view (OnAddCustomer, OnFindCustomer, OnAddContactRecord, OnAddReport, AddTransaction).
struct NavigationCommand
{
    int command;
    const char16_t* caption;
    const char16_t* missing;
};

// Two commands may share a caption, as the first two do: both select the same item, and the id
// then decides which registered command runs.
const NavigationCommand kNavigationCommands[] = {
    {ID_ADD_CUSTOMER, u"客户管理", u"请显示客户管理"},
    {ID_FIND_CUSTOMER, u"客户管理", u"请显示客户管理"},
    {ID_ADD_CONTACT_RECORD, u"客户联系记录", u"请显示客户跟进管理->客户联系记录"},
    {ID_ADD_WORK_PLAN, u"日报", u"请开启客户跟进管理->工作报告->日报"},
    {ID_ADD_TRANSACTION, u"成交记录", u"请开启销售管理->成交记录"},
};

// Commands served by a module's dialog: product management and the customer editor.
struct ModuleCommand
{
    int command;
    // Needed only for the message shown when no registered command has served the id.
    PeltoModule server;
};

const ModuleCommand kModuleCommands[] = {
    {ID_QUERY_PRODUCT, PeltoModule::Products},
    {ID_OPEN_CUSTOMER_EDIT, PeltoModule::Customers},
};

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(kTitle);
    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    // The smaller value counts in each direction: with 1366 x 768 available, the height becomes
    // 768 - 40 = 728 and the width stays 1200.
    resize(kDesignedSize.boundedTo(screen()->availableGeometry().size() - QSize(0, kTitleBarHeight)));

    statusLabel = new QLabel(this);
    statusLabel->setFixedWidth(480);
    statusBar()->addWidget(statusLabel);
    // Copies the current user's account and name as they are now; the label does not follow later
    // changes until this is called again.
    UpdateStatusText();

    outerSplitter = new QSplitter(Qt::Vertical, this);
    innerSplitter = new QSplitter(Qt::Horizontal, outerSplitter);
    dashboard = new CPlaceholderPane(QStringLiteral("首页"), outerSplitter);
    // Both children entered the splitter when they were created, the inner splitter first, so the
    // dashboard has to be moved to the top. ReplacePane relies on it being at index 0.
    outerSplitter->insertWidget(0, dashboard);
    navigation = new CPlaceholderPane(QStringLiteral("导航"), innerSplitter);
    workingPane = new QWidget(innerSplitter);
    workingLayout = new QVBoxLayout(workingPane);
    workingLayout->setContentsMargins(0, 0, 0, 0);
    innerSplitter->addWidget(navigation);
    innerSplitter->addWidget(workingPane);
    // When the window grows, the working pane takes the extra width and the navigation keeps its
    // own.
    innerSplitter->setStretchFactor(1, 1);
    outerSplitter->setStretchFactor(1, 1);
    ApplyDesignedPaneSizes();
    setCentralWidget(outerSplitter);
    SetWorkingView(new CPlaceholderPane(QStringLiteral("客户管理")));

    BuildMenusAndToolbar();
    BuildTrayIcon();
    popupLinks.clear();
}

CMainFrame::~CMainFrame()
{
    // Popups are owned here: delete those still open without telling anyone.
    for (CPopupWindow* p : popups) {
        // Without this, a popupClosed signal during the deletion would run the handler that erases
        // from the very list this loop walks through.
        p->disconnect(this);
        delete p;
    }
}

void CMainFrame::BuildMenusAndToolbar()
{
    // Makes one handler per id. The id is captured by value, so each action made in the loop below
    // keeps its own after the loop variable is gone.
    auto command = [this](int id) { return [this, id] { RunCommand(id); }; };

    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(QStringLiteral("登录")); // bound to nothing
    file->addAction(QStringLiteral("退出(&X)"), this, [this] { close(); });

    struct Entry
    {
        int id;
        const char16_t* menuText;
        const char16_t* toolText;
        QStyle::StandardPixmap icon;
    };
    // Each entry makes one menu action and one toolbar button with the same icon and command; only
    // the captions can differ.
    static const Entry kEntries[] = {
        {ID_ADD_CUSTOMER, u"添加客户", u"添加客户", QStyle::SP_FileDialogNewFolder},
        {ID_FIND_CUSTOMER, u"查询客户", u"查询客户", QStyle::SP_FileDialogContentsView},
        {ID_ADD_CONTACT_RECORD, u"添加联系记录", u"添加联系记录", QStyle::SP_FileDialogDetailedView},
        {ID_ADD_WORK_PLAN, u"添加工作计划", u"添加工作报告", QStyle::SP_FileIcon},
        {ID_ADD_TRANSACTION, u"添加交易记录", u"添加交易记录", QStyle::SP_DialogSaveButton},
        {ID_QUERY_PRODUCT, u"来电速记", u"查询产品", QStyle::SP_FileDialogInfoView},
        {ID_DISPLAY_SETTINGS, u"设置", u"设置", QStyle::SP_FileDialogListView},
        {ID_SETUP_WIZARD, u"营销向导", u"运行向导", QStyle::SP_ArrowForward},
        {ID_HELP, u"帮助", u"帮助", QStyle::SP_DialogHelpButton},
    };
    QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    toolbar = new QToolBar(QStringLiteral("Standard"), this);
    toolbar->setObjectName(QStringLiteral("Standard"));
    toolbar->setIconSize(QSize(32, 32));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(toolbar);
    for (const Entry& e : kEntries) {
        const QIcon icon = style()->standardIcon(e.icon);
        edit->addAction(icon, QString::fromUtf16(e.menuText), this, command(e.id));
        QAction* tool = toolbar->addAction(icon, QString::fromUtf16(e.toolText), this, command(e.id));
        tool->setToolTip(QString::fromUtf16(e.toolText));
    }

    QMenu* view = menuBar()->addMenu(QStringLiteral("视图(&V)"));
    // Qt keeps this action in step with the toolbar, also when the toolbar is hidden in another
    // way. The status bar has no such action, so one is made and connected below.
    QAction* toolbarToggle = toolbar->toggleViewAction();
    toolbarToggle->setText(QStringLiteral("工具栏(&T)"));
    view->addAction(toolbarToggle);
    QAction* statusToggle = view->addAction(QStringLiteral("状态栏(&S)"));
    statusToggle->setCheckable(true);
    statusToggle->setChecked(true);
    connect(statusToggle, &QAction::toggled, statusBar(), &QWidget::setVisible);

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(AboutMenuText(), this, command(ID_APP_ABOUT));
}

void CMainFrame::BuildTrayIcon()
{
    // Platforms without a tray (and the offscreen one) go on without an icon.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // Uses the window icon, which the constructor sets before calling this. On a platform without
    // a tray the pointer is not set here, and HideToTray tests it.
    tray = new QSystemTrayIcon(windowIcon(), this);
    tray->setToolTip(kTitle);
    auto* menu = new QMenu(this);
    QAction* open = menu->addAction(QStringLiteral("打开Tandrel"), this, [this] { OnTrayOpen(); });
    menu->setDefaultAction(open);
    menu->addAction(QStringLiteral("退出"), this, [this] { OnTrayExit(); });
    tray->setContextMenu(menu);
    connect(tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            OnTrayOpen();
    });
    tray->show();
}

// Puts a pane in the place of the one in slot and deletes the old one; slot is a reference, so the
// caller's member follows.
void CMainFrame::ReplacePane(QWidget*& slot, QWidget* pane, int index, QSplitter* splitter)
{
    // Passing the present pane again must do nothing, since it would otherwise be deleted as the
    // old one.
    if (!pane || pane == slot)
        return;
    // Read before the exchange, so that the widths or heights the user has dragged can be restored
    // afterwards.
    const QList<int> sizes = splitter->sizes();
    // Qt hands the replaced widget back without a parent, so deleting it is up to this method.
    QWidget* old = splitter->replaceWidget(index, pane);
    delete old;
    slot = pane;
    // Before the frame is shown the splitters report no sizes yet: keep the designed ones.
    if (isVisible())
        splitter->setSizes(sizes);
    else
        ApplyDesignedPaneSizes();
}

// The fixed panes get their constants and the others the rest: a window of 1200 x 800 is split
// into 120 and 680 in height, 250 and 950 in width.
void CMainFrame::ApplyDesignedPaneSizes()
{
    outerSplitter->setSizes({kDashboardHeight, height() - kDashboardHeight});
    innerSplitter->setSizes({kNavigationWidth, width() - kNavigationWidth});
}

void CMainFrame::SetDashboardPane(QWidget* pane)
{
    ReplacePane(dashboard, pane, 0, outerSplitter);
}

void CMainFrame::SetNavigationPane(QWidget* pane)
{
    ReplacePane(navigation, pane, 0, innerSplitter);
}

void CMainFrame::SetWorkingView(QWidget* view)
{
    // Showing the present view again must not run the code below, which would close it.
    if (view == workingView)
        return;
    QWidget* old = workingView;
    // Switched before the old view is closed, so code that runs during the closing already finds
    // the new view here.
    workingView = view;
    if (old) {
        workingLayout->removeWidget(old);
        old->hide();
        // A view that is not deleted on closing stays alive, hidden, as a child of the pane and
        // can be passed in again later.
        old->close(); // deletes it when it asked for that
    }
    if (view) {
        // Changing the parent hides a widget, hence the explicit show at the end.
        view->setParent(workingPane);
        workingLayout->addWidget(view);
        view->show();
    }
}

void CMainFrame::SetNavigator(std::function<bool(const QString&)> selectByCaption)
{
    navigator = std::move(selectByCaption);
}

// The signal goes out first, so listeners hear of the request even when the selection fails. False
// also when no navigator has been set.
bool CMainFrame::SelectNavigationItem(const QString& caption)
{
    Q_EMIT navigationRequested(caption);
    return navigator && navigator(caption);
}

// Looks for the id among the navigation commands, then among the frame's own, then among those
// served by a module. An id found nowhere does nothing.
void CMainFrame::RunCommand(int command)
{
    for (const NavigationCommand& nav : kNavigationCommands) {
        if (nav.command == command) {
            OnNavigationCommand(command);
            return;
        }
    }
    switch (command) {
    case ID_SETUP_WIZARD:
        OnSetupWizard();
        return;
    case ID_HELP:
        OnHelp();
        return;
    case ID_APP_ABOUT:
        ShowAboutDialog(this);
        return;
    case ID_TRAY_OPEN:
        OnTrayOpen();
        return;
    case ID_TRAY_EXIT:
        OnTrayExit();
        return;
    case ID_APP_EXIT:
        close();
        return;
    case ID_DISPLAY_SETTINGS:
        OnDisplaySettings();
        return;
    default:
        break;
    }
    for (const ModuleCommand& served : kModuleCommands) {
        // The command runs only for the row with its id, and the message appears only when nothing
        // registered has handled it.
        if (served.command == command && !RunRegisteredCommand(command, workingView))
            ShowModuleNotBuilt(served.server);
    }
}

void CMainFrame::OnNavigationCommand(int command)
{
    for (const NavigationCommand& nav : kNavigationCommands) {
        if (nav.command != command)
            continue;
        // Has to come before the command runs: selecting the item is what switches the working
        // pane, and workingView is read only afterwards.
        if (!SelectNavigationItem(QString::fromUtf16(nav.caption))) {
            ShowMessage(QString::fromUtf16(nav.missing));
            return;
        }
        // Until the module registers the command, its item shows a page naming the module.
        RunRegisteredCommand(command, workingView);
        return;
    }
}

void CMainFrame::UpdateStatusText()
{
    statusLabel->setText(
        QStringLiteral("当前账号：%1, 当前姓名：%2").arg(g_currentUser.account, g_currentUser.name));
}

QString CMainFrame::StatusText() const
{
    return statusLabel->text();
}

void CMainFrame::ReadExitSettings()
{
    // The leading colons choose the free function; without them the name would find this method
    // itself. SaveExitSettings below needs them for the same reason.
    const ExitSettings s = ::ReadExitSettings();
    noTip = s.noTip;
    exitMode = s.exitMode;
}

void CMainFrame::SaveExitSettings()
{
    ::SaveExitSettings({noTip, exitMode});
}

// Returns true when the window may really close, false when it stays open or has been hidden.
bool CMainFrame::OnClose()
{
    // Leaving through the tray menu is already a clear decision, so neither the stored settings
    // nor the question are used.
    if (!exitFromTray) {
        ReadExitSettings();
        CloseAction action = DecideClose(noTip, exitMode, false);
        if (action == CloseAction::Ask) {
            CDialogExitTip tip(this);
            // The dialog starts from the stored choices, which are set before its initialisation
            // runs.
            tip.noTip = noTip;
            tip.exitMode = exitMode;
            tip.OnInitDialog();
            const int result = ExecModal(&tip);
            action = DecideAfterExitTip(result, tip.exitMode);
            // Returning here keeps the choices made in the dialog from being taken over or saved.
            if (action == CloseAction::Stay)
                return false;
            noTip = tip.noTip;
            exitMode = tip.exitMode;
            SaveExitSettings();
        }
        // Serves both ways to this decision, the stored setting and the answer just given.
        if (action == CloseAction::HideToTray) {
            HideToTray();
            return false;
        }
    }
    // Gives the view its own close event while the frame still exists.
    if (workingView)
        workingView->close();
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // An ignored event keeps the window alive; exitRequested is emitted only when the closing goes
    // through.
    if (!OnClose()) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT exitRequested();
}

void CMainFrame::HideToTray()
{
    // Without a tray the window would be lost: it is minimised instead.
    if (tray)
        hide();
    else
        showMinimized();
}

void CMainFrame::OnTrayOpen()
{
    // Undoes both forms of HideToTray, the hidden and the minimised window; the next two calls
    // bring it in front of other windows.
    showNormal();
    raise();
    activateWindow();
}

void CMainFrame::OnTrayExit()
{
    // Must be set before close, which runs closeEvent, and with it OnClose, before it returns.
    exitFromTray = 1;
    close();
}

void CMainFrame::OnHelp()
{
    OpenWebAddress(UserGuideUrl());
}

void CMainFrame::OnSetupWizard()
{
    CSetupWizard wizard(this);
    ExecModal(&wizard);
}

void CMainFrame::OnShowSetupWizard()
{
    if (WizardShowsAtStart())
        OnSetupWizard();
}

void CMainFrame::PostShowSetupWizard()
{
    // Runs from the event loop, after the caller has finished; the call is dropped if the frame is
    // destroyed before that.
    QTimer::singleShot(0, this, [this] { OnShowSetupWizard(); });
}

// The point just beyond the lower right corner of the usable area: 1920 x 1040 at the origin gives
// (1920, 1040). Without a screen, 1024 x 768 is assumed.
QPoint CMainFrame::DefaultPopupStart()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return QPoint(area.x() + area.width(), area.y() + area.height());
}

void CMainFrame::ShowPopup(QString title, QString text, QString url, QString navText)
{
    PopupLinkInfo link;
    // Taken from the list size before the entry is added, so the first popup gets -2 and the
    // second -3. Closing a popup does not remove its entry, so the ids do not repeat.
    link.id = -static_cast<int>(popupLinks.size()) - 2;
    link.url = url;
    link.navText = navText;
    popupLinks.push_back(link);

    // Has no parent widget, so the frame must delete it, either after it closes or in the
    // destructor.
    auto* popup = new CPopupWindow(title, text, link.id, nullptr);
    currentPopup = popup;
    // Collected before the new popup joins the list, so that it is not placed around itself.
    std::vector<QRect> open;
    for (CPopupWindow* p : popups)
        open.push_back(PopupRect(p->Position(), p->size()));
    // The position (-1, -1) means that none is remembered; otherwise the search starts where a
    // popup was last moved to.
    const QPoint start = lastPopupPos != QPoint(-1, -1) ? lastPopupPos : DefaultPopupStart();
    popup->SetPosition(PlacePopup(start, popup->size(), open));
    connect(popup, &CPopupWindow::linkClicked, this, &CMainFrame::OnPopupLinkClicked);
    connect(popup, &CPopupWindow::popupMoved, this,
            [this](CPopupWindow*, QPoint pos) { lastPopupPos = pos; });
    connect(popup, &CPopupWindow::popupClosed, this, [this](CPopupWindow* p) {
        std::erase(popups, p);
        currentPopup = nullptr;
        // The signal comes from the popup itself, whose code is still running, so it may be
        // deleted only later.
        p->deleteLater();
    });
    // Listed and connected before it starts, so no signal from the running popup is missed.
    popups.push_back(popup);
    popup->Start();
}

void CMainFrame::OnPopupLinkClicked(CPopupWindow* popup, int linkId)
{
    for (const PopupLinkInfo& link : popupLinks) {
        if (link.id != linkId)
            continue;
        // The web address wins when a link has both targets. With neither, the click does nothing
        // and the popup stays open.
        if (!link.url.isEmpty()) {
            OpenWebAddress(link.url);
            popup->close();
            return;
        }
        if (!link.navText.isEmpty()) {
            SelectNavigationItem(link.navText);
            popup->close();
            return;
        }
    }
}

void CMainFrame::OnDisplaySettings()
{
    moduleShowList = BuildModuleShowList();
    LoadModuleShowFlags(moduleShowList);
    // The dialog works on a copy, so cancelling leaves the frame's list as it was loaded.
    std::vector<ModuleShowInfo> edited = moduleShowList;
    if (!ModuleDisplayDialog().Open(false, edited, ShownModuleIds(moduleShowList)))
        return;
    moduleShowList = edited;
    // Saved before the signal, so that whoever rebuilds the tree on it can already read the new
    // flags.
    SaveModuleShowFlags(moduleShowList);
    Q_EMIT navigationTreeChanged();
}
