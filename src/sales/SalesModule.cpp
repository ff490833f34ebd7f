/*
 * Registers the bill kinds of the sales module, then its order, quotation and order list windows.
 */
#include "sales/SalesModule.h"

#include "sales/OrderListModule.h"
#include "sales/OrderWindows.h"
#include "sales/QuotationWindows.h"
#include "sales/SalesBillKinds.h"

void RegisterSalesModule()
{
    RegisterSalesBillKinds();
    RegisterOrderWindows();
    RegisterQuotationWindows();
    RegisterOrderListWindows();
}
