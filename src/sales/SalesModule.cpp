#include "sales/SalesModule.h"

#include "sales/OrderListModule.h"
#include "sales/OrderWindows.h"
#include "sales/QuotationWindows.h"

void RegisterSalesModule()
{
    RegisterOrderWindows();
    RegisterQuotationWindows();
    RegisterOrderListWindows();
}
