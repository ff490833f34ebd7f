#include "app/ShellPanes.h"

#include "app/AdView.h"
#include "app/DialogShowSet.h"
#include "app/GuideView.h"
#include "app/MainFrame.h"
#include "app/ViewRegistry.h"
#include "platform/Dialogs.h"

void InstallShellPanes(CMainFrame* frame)
{
    RegisterShellViews();
    auto* guide = new CGuideView(frame);
    frame->SetNavigationPane(guide);
    frame->SetNavigator([guide](const QString& caption) { return guide->SelectItemByCaption(caption); });
    frame->SetDisplaySettingsDialog([](std::vector<ModuleShowInfo>& list, const std::vector<int>& shownIds) {
        CDialogShowSet dialog;
        dialog.showRows = list;
        dialog.checkedIds = shownIds;
        dialog.OnInitDialog();
        if (ExecModal(&dialog) != IDOK)
            return false;
        list = dialog.showRows;
        return true;
    });
    QObject::connect(frame, &CMainFrame::navigationTreeChanged, guide, [guide] { guide->BuildTree(); });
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
