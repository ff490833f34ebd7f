#include "sales/SalesModule.h"

#include "sales/QuotationWindows.h"

void RegisterSalesModule()
{
    RegisterQuotationWindows();
}
