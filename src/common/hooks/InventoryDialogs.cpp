/*
 * Makes each stock bill hook on first use, under the module Open names while nothing is installed.
 */
#include "common/hooks/InventoryDialogs.h"

DialogHook<bool(InStorageBillEdit&)>& InStorageBillDialog()
{
    return HookBehind<&InStorageBillDialog>(PeltoModule::Inventory);
}

DialogHook<bool(OutStorageBillEdit&)>& OutStorageBillDialog()
{
    return HookBehind<&OutStorageBillDialog>(PeltoModule::Inventory);
}
