#include "sales/SalesModule.h"

void RegisterSalesModule() {}
