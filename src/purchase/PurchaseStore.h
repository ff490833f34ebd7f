#pragma once

#include "data/PurchaseRows.h"

#include <QString>

#include <vector>

// Purchases and their lines: stored, deleted and read together.

// The labels of a purchase's states as the lists show them.
QString PurchasePaidText(int haspaid);            // "已付款" / "未付款"
QString PurchaseInStorageText(int needinstorage); // "已入库" / "未入库" / "部分入库"
QString PurchaseStatusText(int purchasestatus);   // "执行中" / "审核中" / "完成"

// Stores the purchase and its lines in one transaction: a new one (id 0) is inserted and takes
// its id, a stored one is updated; the lines are reconciled by their own ids (a product may stand
// on several lines) and carry the purchase's id. False when anything failed: then nothing is
// written and the arguments are as they were. With the purchase and its lines as they were read
// (`asRead`, `linesAsRead`), a stored purchase is written only in the columns that changed, and
// so is each of its stored lines: a bill left as it was writes nothing.
bool StorePurchase(PurchaseInfo* purchase, std::vector<PurchaseProductInfo>* lines,
                   const PurchaseInfo* asRead = nullptr,
                   const std::vector<PurchaseProductInfo>* linesAsRead = nullptr);
// Deletes the purchase and its lines, in one transaction. Its plans, payments and in-storage
// bills stay.
bool DeletePurchaseWithLines(int purchaseid);
