/*
 * Makes the stats hooks on first use. Open forwards the caller's containers by reference, so a
 * dialog that keeps the figures after the call returns must copy them.
 */
#include "common/hooks/StatsDialogs.h"

DialogHook<void(const std::vector<MemberStatInfo>&, const QString&)>& MemberStatisticsChartDialog()
{
    return HookBehind<&MemberStatisticsChartDialog>(PeltoModule::Stats);
}

DialogHook<void(const std::map<QString, MemberStatInfo>&, int, const QString&, const QString&)>&
MemberPeriodStatisticsDialog()
{
    return HookBehind<&MemberPeriodStatisticsDialog>(PeltoModule::Stats);
}

DialogHook<void(const std::vector<int>&)>& MemberSoldProductsDialog()
{
    return HookBehind<&MemberSoldProductsDialog>(PeltoModule::Stats);
}
