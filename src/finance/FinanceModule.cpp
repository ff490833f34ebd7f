#include "finance/FinanceModule.h"

void RegisterFinanceModule() {}
