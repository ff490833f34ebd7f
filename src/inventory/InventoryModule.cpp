#include "inventory/InventoryModule.h"

void RegisterInventoryModule() {}
