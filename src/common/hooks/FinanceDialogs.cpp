/*
 * Defines the accessors of the finance hooks. Each passes its own address to HookBehind as the
 * template argument, so each gets a separate hook object, made on its first call and returned
 * again by later ones.
 */
#include "common/hooks/FinanceDialogs.h"

DialogHook<void(TransactionInfo&)>& OrderReceiptsDialog()
{
    return HookBehind<&OrderReceiptsDialog>(PeltoModule::Finance);
}

DialogHook<void(const TransactionInfo&)>& OrderReceivablePlansDialog()
{
    return HookBehind<&OrderReceivablePlansDialog>(PeltoModule::Finance);
}

DialogHook<bool(std::vector<ColumnFieldInfo>&)>& OtherCostColumnsDialog()
{
    return HookBehind<&OtherCostColumnsDialog>(PeltoModule::Finance);
}

DialogHook<void(PurchaseInfo&)>& PurchasePaymentsDialog()
{
    return HookBehind<&PurchasePaymentsDialog>(PeltoModule::Finance);
}

DialogHook<bool(PayPlanInfo&, bool)>& PayPlanDialog()
{
    return HookBehind<&PayPlanDialog>(PeltoModule::Finance);
}
