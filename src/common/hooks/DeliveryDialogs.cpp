#include "common/hooks/DeliveryDialogs.h"

DialogHook<void(TransactionInfo&, bool)>& OrderDeliveriesDialog()
{
    return HookBehind<&OrderDeliveriesDialog>(PeltoModule::Delivery);
}

DialogHook<void(const TransactionInfo&)>& OrderDeliveryLinesDialog()
{
    return HookBehind<&OrderDeliveryLinesDialog>(PeltoModule::Delivery);
}
