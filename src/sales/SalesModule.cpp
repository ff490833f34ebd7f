#include "sales/SalesModule.h"

#include "sales/OrderWindows.h"

void RegisterSalesModule()
{
    RegisterOrderWindows();
}
