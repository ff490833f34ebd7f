/*
 * Fills the main frame's navigation and dashboard panes and connects them, so that a caption
 * chosen elsewhere selects a tree item and yields the working view.
 */
#include "app/ShellPanes.h"

#include "app/AdView.h"
#include "app/AppModules.h"
#include "app/GuideView.h"
#include "app/MainFrame.h"
#include "common/WorkingPane.h"

#include <QPointer>

void InstallShellPanes(CMainFrame* frame)
{
    RegisterShell();
    auto* guide = new CGuideView(frame);
    frame->SetNavigationPane(guide);
    frame->SetNavigator([guide](const QString& caption) { return guide->SelectItemByCaption(caption); });
    // The selector is stored outside the frame and may outlive it. The QPointer turns null when
    // the frame is destroyed, and the selector then returns null.
    QPointer<CMainFrame> alive(frame);
    SetWorkingPaneSelector([alive](const QString& caption) -> QWidget* {
        return alive && alive->SelectNavigationItem(caption) ? alive->WorkingView() : nullptr;
    });
    QObject::connect(frame, &CMainFrame::navigationTreeChanged, guide, [guide] { guide->BuildTree(); });
    auto* dashboard = new CAdView(frame);
    frame->SetDashboardPane(dashboard);
    // Runs last, when both panes and the selector are in place.
    dashboard->OnInitialUpdate();
}

CGuideView* GuideViewOf(const CMainFrame* frame)
{
    return qobject_cast<CGuideView*>(frame->NavigationPane());
}

CAdView* AdViewOf(const CMainFrame* frame)
{
    return qobject_cast<CAdView*>(frame->DashboardPane());
}
