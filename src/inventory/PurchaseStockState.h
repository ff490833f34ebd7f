#pragma once

#include "data/InventoryRows.h"
#include "data/PurchaseRows.h"

#include <map>
#include <vector>

// How far a purchase is stocked in, always in base units: a purchase line of 2 箱 of 12 asks for
// 24 pieces, and a stock line counts its quantity times its own unit ratio.

// The base-unit quantities of the purchase's kind-6 lines per product: all of them (what is on a
// bill already) or only the booked ones (what is in stock). False when they cannot be read.
bool PurchaseStockedPerProduct(int purchaseid, bool bookedOnly, std::map<int, double>* sums);

// The stock lines that a new bill of the purchase offers: per purchase line what is not yet on a
// bill, in the purchase line's own unit and ratio.
std::vector<InStorageInfo> PurchaseLinesToStock(const PurchaseInfo& purchase,
                                                const std::vector<PurchaseProductInfo>& products);

// Works the purchase's stock-in state out again from its booked lines and stores it with its
// status: 已入库 (0) once every purchase line is wholly booked, else 未入库 (1); "完成" (2) only for
// a paid purchase wholly in stock, a purchase under audit (1) kept so, otherwise 执行中 (0). Runs
// inside the caller's transaction when there is one; `purchase` takes the stored values. False
// when the purchase cannot be read or written.
bool UpdatePurchaseStockState(PurchaseInfo& purchase);
bool UpdatePurchaseStockState(int purchaseid);

// A stock bill together with the stock-in state of the purchase it belongs to, in one
// transaction: the bill as StoreInStorageBill / DeleteInStorageBillWithLines store it, then the
// purchase it names (its asspurchaseid, before and after) worked out again.
bool StoreInStorageBillOfPurchase(InStorageBillInfo& bill, std::vector<InStorageInfo>& lines);
bool DeleteInStorageBillOfPurchase(int instoragebillid);
