#pragma once

#include "data/InventoryRows.h"
#include "data/SalesRows.h"

#include <QString>

#include <vector>

// What the return editor and the return store share inside the sales module.

QString ReturnSaveFailedText();    // "保存退货记录失败"
QString ReturnDeleteFailedText();  // "删除退货记录失败"
QString ReturnStockInFailedText(); // "退货入库失败"

// Writes the stock-in of returned goods: the in-storage bill with its lines (in-kind 0) and,
// when stocked in directly, carries the lines into stock; a stored return bill is marked as
// back in stock. All or nothing; false after the message.
bool StoreReturnStockIn(const ReturnGoodsInfo& bill, const InStorageBillInfo& stockBill,
                        const std::vector<InStorageInfo>& stockLines, bool stockedIn);
