#include "customers/CustomersModule.h"

#include "customers/CustomerListViews.h"

void RegisterCustomersModule()
{
    RegisterCustomerListViews();
}
