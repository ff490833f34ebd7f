#pragma once

#include "common/hooks/DialogHook.h"

#include <vector>

struct PurchaseInfo;
struct PurchaseProductInfo;
struct SupplierInfo;
struct SupplyProductInfo;

// Dialogs served by the purchase module.

// A stored purchase bill ("采购信息") with its lines, shown from a product's purchases.
DialogHook<void(const PurchaseInfo& purchase, const std::vector<PurchaseProductInfo>& lines)>&
PurchaseBillDialog();
// One supplier's entry for a product ("供应商产品信息"), opened from the product editor's suppliers
// tab: a new entry (editMode false; the caller fills in the product's id, name, number, specs and
// type) or an edit of the entry. True on OK with the entry as edited; the caller writes it.
DialogHook<bool(SupplyProductInfo& entry, bool editMode)>& SupplyProductEntryDialog();
// The supplier chooser ("供应商查询"), for modules that name a supplier. True with the chosen one.
DialogHook<bool(SupplierInfo& chosen)>& ChooseSupplierDialog();
