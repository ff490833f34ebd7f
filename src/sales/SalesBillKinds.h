#pragma once

// The bill kinds of the sales module as the forms and the settings file number them.
constexpr int kPrintTransaction = 0; // order
constexpr int kPrintDeclare = 1;     // quotation
constexpr int kPrintContract = 2;    // contract of a quotation
constexpr int kPrintReturnGoods = 5;

// Registers the four kinds with the print kit (common/BillKinds.h); RegisterSalesModule calls it.
void RegisterSalesBillKinds();
