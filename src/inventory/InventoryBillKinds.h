#pragma once

// The bill kinds of the inventory module as the forms and the settings file number them.
constexpr int kPrintOutStorage = 4;
constexpr int kPrintInStorage = 8;

// Registers the two kinds with the print kit (common/BillKinds.h); RegisterInventoryModule calls it.
void RegisterInventoryBillKinds();
