#include "purchase/PurchaseModule.h"

void RegisterPurchaseModule() {}
