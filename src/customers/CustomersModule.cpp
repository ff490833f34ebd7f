#include "customers/CustomersModule.h"

void RegisterCustomersModule() {}
