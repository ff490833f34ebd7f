#include "printing/PrintingModule.h"

void RegisterPrintingModule() {}
