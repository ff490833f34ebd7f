#include "app/ShellPanes.h"

#include "app/AdView.h"
#include "app/GuideView.h"
#include "app/MainFrame.h"
#include "app/ViewRegistry.h"

void InstallShellPanes(CMainFrame* frame)
{
    RegisterShellViews();
    auto* guide = new CGuideView(frame);
    frame->SetNavigationPane(guide);
    frame->SetNavigator([guide](const QString& caption) { return guide->SelectItemByCaption(caption); });
    frame->SetCommandHandler(ID_DISPLAY_SETTINGS, [guide] { guide->OnSettingsButton(); });
    auto* dashboard = new CAdView(frame);
    frame->SetDashboardPane(dashboard);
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
