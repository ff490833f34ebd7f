/*
 * Gives out the hooks of the delivery dialogs by reference, each accessor passing its own address
 * to HookBehind with Delivery as the module.
 */
#include "common/hooks/DeliveryDialogs.h"

DialogHook<void(TransactionInfo&, bool)>& OrderDeliveriesDialog()
{
    return HookBehind<&OrderDeliveriesDialog>(PeltoModule::Delivery);
}

DialogHook<void(const TransactionInfo&)>& OrderDeliveryLinesDialog()
{
    return HookBehind<&OrderDeliveryLinesDialog>(PeltoModule::Delivery);
}

DialogHook<bool(const OutStorageBillInfo&, const std::vector<InStorageInfo>&)>& StockBillDeliveryDialog()
{
    return HookBehind<&StockBillDeliveryDialog>(PeltoModule::Delivery);
}
