#include "sales/SalesModule.h"

#include "sales/OrderListModule.h"

void RegisterSalesModule()
{
    RegisterOrderListWindows();
}
