#include "sales/SalesModule.h"

#include "sales/OrderListModule.h"
#include "sales/OrderWindows.h"

void RegisterSalesModule()
{
    RegisterOrderWindows();
    RegisterOrderListWindows();
}
