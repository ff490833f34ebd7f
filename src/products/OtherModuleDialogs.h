#pragma once

#include "data/InventoryRows.h"
#include "data/PurchaseRows.h"

class QWidget;

// The windows of the stock and purchase modules that the product tabs open. Each goes through
// its module's named dialog hook; while that module is not built the user is told so.

// The stock bill a movement came from, read-only: an in-storage bill for the in-kinds (0, 2, 4,
// 6), an out-storage bill for the out-kinds (1, 3, 5, 7); other kinds open nothing.
void OpenStockBillOfMovement(const InStorageInfo& movement, QWidget* parent);
// The purchase bill of a purchase line, as an existing bill.
void OpenPurchaseBillOfLine(const PurchaseProductInfo& line, QWidget* parent);
// The supplied-product dialog: a new entry for the product (editMode false, entry holding the
// product's id, name, number, specs and type) or an edit of the entry. True after its OK, with
// the entry as edited.
bool EditSupplyProduct(SupplyProductInfo* entry, bool editMode, QWidget* parent);
