#include "purchase/PurchaseModule.h"

#include "purchase/PurchaseBillKinds.h"

void RegisterPurchaseModule()
{
    RegisterPurchaseBillKinds();
}
