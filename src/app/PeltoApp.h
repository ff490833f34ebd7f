#pragma once

#include <QString>

#include <memory>

class CMainFrame;
class CSingleInstanceLock;

// The program's start and end: one instance per data folder, the login before any window, then
// the main frame.
class CPeltoApp
{
public:
    CPeltoApp();
    ~CPeltoApp();
    CPeltoApp(const CPeltoApp&) = delete;
    CPeltoApp& operator=(const CPeltoApp&) = delete;

    // False ends the program at once with no window left: a second instance, a cancelled login.
    bool InitInstance();
    int ExitInstance();
    static void OnAppAbout();

    CMainFrame* MainFrame() const { return mainFrame.get(); }

    // The single-instance lock in the program's folder (g_appDir), beside data.db.
    static QString LockFilePath();

private:
    std::unique_ptr<CSingleInstanceLock> singleInstanceLock;
    std::unique_ptr<CMainFrame> mainFrame;
};
