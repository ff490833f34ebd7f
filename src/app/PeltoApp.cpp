/*
 * Starts and ends the program around a lock file and a login. Startup takes the lock, runs the
 * login, then builds and shows the main frame; a failure in either of the first two returns false
 * before a frame exists. Shutdown undoes this in reverse.
 */
#include "app/PeltoApp.h"

#include "app/AboutDialog.h"
#include "app/AppModules.h"
#include "app/LoginDialog.h"
#include "app/MainFrame.h"
#include "app/ShellPanes.h"
#include "data/CurrentUser.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDir>

CPeltoApp::CPeltoApp()
{
    g_currentUser.loggedIn = 0;
}

CPeltoApp::~CPeltoApp() = default;

QString CPeltoApp::LockFilePath()
{
    // One copy per data folder: two users, or two data folders, each run their own.
    return AppPath(QStringLiteral("morvatek_velmaroon.lock"));
}

bool CPeltoApp::InitInstance()
{
    SetMessageCaption(QStringLiteral("Tandrel"));
    RegisterAllModules();
    // The lock file lies in this folder, so the folder has to exist before the lock is tried.
    if (!g_appDir.isEmpty())
        QDir().mkpath(g_appDir);
    singleInstanceLock = std::make_unique<CSingleInstanceLock>(LockFilePath());
    // A lock that cannot be made at all: start without single-instance protection.
    if (singleInstanceLock->TryLock() == CSingleInstanceLock::Outcome::HeldByOther) {
        ShowMessage(QStringLiteral("Tandrel已经运行了！"));
        return false;
    }

    {
        CLoginDialog login;
        // The dialog is run only when OnInitDialog returns false.
        if (!login.OnInitDialog() && ExecModal(&login) != IDOK)
            return false;
    }

    // The frame can hide in the tray, which must not end the program; exitRequested does that
    // instead.
    QApplication::setQuitOnLastWindowClosed(false);
    mainFrame = std::make_unique<CMainFrame>();
    InstallShellPanes(mainFrame.get());
    QObject::connect(mainFrame.get(), &CMainFrame::exitRequested, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    mainFrame->show();
    mainFrame->PostShowSetupWizard();
    return true;
}

int CPeltoApp::ExitInstance()
{
    // The frame goes before the lock, so another copy can't start while it is still being
    // destroyed.
    mainFrame.reset();
    singleInstanceLock.reset();
    return 0;
}

void CPeltoApp::OnAppAbout()
{
    ShowAboutDialog(nullptr);
}
