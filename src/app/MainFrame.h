#pragma once

#include "common/CommandRegistry.h"
#include "data/TeamRows.h"

#include <QMainWindow>
#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

class CPopupWindow;
class QLabel;
class QSplitter;
class QSystemTrayIcon;
class QToolBar;
class QVBoxLayout;

// One popup shown since the frame was created: its link id, address and navigation caption.
struct PopupLinkInfo
{
    int id = -2;
    QString url;
    QString navText;
};

// The program's one top-level window: the dashboard on top (120 px), the navigation pane
// (250 px) beside the working pane, menus, toolbar, status bar, tray icon and popups. Closing
// follows base.ini's exit settings: exit, ask, or hide in the tray.
class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The panes. The frame takes ownership of what it is given.
    void SetDashboardPane(QWidget* pane);
    void SetNavigationPane(QWidget* pane);
    QWidget* DashboardPane() const { return dashboard; }
    QWidget* NavigationPane() const { return navigation; }

    // Puts a view into the working pane. The view it replaces is closed (its close event is
    // its WM_CLOSE) and taken out of the pane: it is deleted when it has Qt::WA_DeleteOnClose,
    // otherwise it stays a hidden child of the pane for whoever keeps it.
    void SetWorkingView(QWidget* view);
    QWidget* WorkingView() const { return workingView; }

    // Selecting a navigation item by its exact caption: the navigation pane installs the
    // function that finds and selects the item (false when there is none). Without one,
    // nothing is found. navigationRequested is emitted for every request.
    void SetNavigator(std::function<bool(const QString& caption)> selectByCaption);
    bool SelectNavigationItem(const QString& caption);

    // Runs a menu, toolbar or tray command: the shell's own, or the handler a module registered
    // (common/CommandRegistry.h).
    void RunCommand(int command);

    void UpdateStatusText();
    QString StatusText() const;
    void ReadExitSettings();
    void SaveExitSettings();
    int noTip = 1;
    int exitMode = 0;
    int exitFromTray = 0;

    // Closing: true when the window really closes (the program ends), false when it stays or
    // went to the tray.
    bool OnClose();
    void OnTrayOpen();
    void OnTrayExit();
    void OnHelp();
    void OnSetupWizard();
    // Opens the wizard when its show-at-start setting is on; posted after the window shows.
    void OnShowSetupWizard();
    void PostShowSetupWizard();

    // Desktop popups.
    void ShowPopup(QString title, QString text, QString url, QString navText);
    void OnPopupLinkClicked(CPopupWindow* popup, int linkId);
    const std::vector<CPopupWindow*>& Popups() const { return popups; }
    const std::vector<PopupLinkInfo>& PopupLinks() const { return popupLinks; }
    QPoint LastPopupPos() const { return lastPopupPos; }
    // Where the next popup starts when none was dragged: the desktop's bottom-right corner.
    static QPoint DefaultPopupStart();

    bool HasTrayIcon() const { return tray != nullptr; }

    // "设置": the modules of the display settings, shown ticked in the module display dialog
    // (ModuleDisplayDialog, common/hooks/ShellDialogs.h); what is confirmed is saved and the navigation
    // tree built again.
    void OnDisplaySettings();
    std::vector<ModuleShowInfo> moduleShowList;

Q_SIGNALS:
    void navigationRequested(const QString& caption);
    // The window has closed for good: the program should end.
    void exitRequested();
    // The shown modules changed: the navigation tree is built again.
    void navigationTreeChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenusAndToolbar();
    void BuildTrayIcon();
    void HideToTray();
    void OnNavigationCommand(int command);
    void ReplacePane(QWidget*& slot, QWidget* pane, int index, QSplitter* splitter);
    void ApplyDesignedPaneSizes();

    QSplitter* outerSplitter = nullptr;
    QSplitter* innerSplitter = nullptr;
    QWidget* dashboard = nullptr;
    QWidget* navigation = nullptr;
    QWidget* workingPane = nullptr;
    QVBoxLayout* workingLayout = nullptr;
    QWidget* workingView = nullptr;
    QLabel* statusLabel = nullptr;
    QToolBar* toolbar = nullptr;
    QSystemTrayIcon* tray = nullptr;
    std::function<bool(const QString&)> navigator;

    std::vector<CPopupWindow*> popups; // open popups, oldest first
    CPopupWindow* currentPopup = nullptr;
    std::vector<PopupLinkInfo> popupLinks;
    QPoint lastPopupPos{-1, -1};
};
