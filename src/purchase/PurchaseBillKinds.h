#pragma once

// The bill kind of the purchase module as the forms and the settings file number it.
constexpr int kPrintPurchase = 7;

// Registers the kind with the print kit (common/BillKinds.h); RegisterPurchaseModule calls it.
void RegisterPurchaseBillKinds();
