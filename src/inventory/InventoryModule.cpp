#include "inventory/InventoryModule.h"

#include "inventory/InventoryBillKinds.h"

void RegisterInventoryModule()
{
    RegisterInventoryBillKinds();
}
