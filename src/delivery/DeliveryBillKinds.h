#pragma once

// The bill kinds of the delivery module as the forms and the settings file number them.
constexpr int kPrintDelivery = 3;
constexpr int kPrintAftermarket = 6; // after-sales complaint

// Registers the two kinds with the print kit (common/BillKinds.h); RegisterDeliveryModule calls it.
void RegisterDeliveryBillKinds();
