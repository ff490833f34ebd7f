#pragma once

#include "data/InventoryRows.h"
#include "data/ProductRows.h"

#include <QString>

// Writes and look-ups of stock movements (instorage), stock bills and the running stock total
// product.curstoragenum. Only processed movements (isproc 1) count as stock: the stock of a
// product in a storage is the sum of innum minus the sum of outnum over them. Writes return the
// rows changed (0 on failure); new ids come from GetLastInsertId() right after the insert.

int InsertInStorage(const InStorageInfo& info);
// Writes every column of the line, isproc included.
int UpdateInStorage(const InStorageInfo& info);
int DeleteInStorage(int instorageid);
// Sets isproc 1 on the lines of one bill: instoragebillid and type together name the bill, as
// in-storage and out-storage bills number their ids independently.
int MarkInStorageProcessed(int instoragebillid, int type);
// Carries out the unprocessed lines of one bill: adds innum times unitpercent (in-kinds) or
// subtracts outnum times unitpercent (out-kinds) from each product's running total and marks
// the lines processed, all in one transaction. False (and nothing changed) on failure.
bool CarryOutStockBill(int instoragebillid, int type);

int InsertInStorageBill(const InStorageBillInfo& info);
InStorageBillInfo LoadInStorageBill(int instoragebillid);
int InsertOutStorageBill(const OutStorageBillInfo& info);
OutStorageBillInfo LoadOutStorageBill(int outstoragebillid);
int SetOutStorageBillStatus(int outstoragestatus, int outstoragebillid);

// Add to or subtract from the running total, the quantity rounded to two decimals.
int IncreaseProductStock(int productid, double quantity);
int DecreaseProductStock(int productid, double quantity);

// Whether the storage holds at least outnum of the product. When it does not, message is
// "库存数目%.2f小于出库数目%.2f" (stock, outnum); when the query fails "查询数据库产品表失败".
bool CheckStockForOut(int productid, const QString& storagename, double outnum, QString* message);
// The stock of the product in the storage from the processed movements dated today or
// earlier; 0 when the query fails.
double GetStockTotals(int productid, const QString& storagename);

ProductInfo LoadProduct(int productid);
