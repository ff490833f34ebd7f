#pragma once

#include "data/InventoryRows.h"
#include "data/ProductRows.h"

#include <QString>

#include <vector>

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

// Add to or subtract from the running total, the quantity at its own precision.
int IncreaseProductStock(int productid, double quantity);
int DecreaseProductStock(int productid, double quantity);

// Whether the storage holds at least outnum (in base units) of the product, its stock summed in
// base units (quantity times unit ratio) over the processed movements. When it does not, message
// is "库存数目%.2f小于出库数目%.2f" (stock, outnum); when the query fails "查询数据库产品表失败".
bool CheckStockForOut(int productid, const QString& storagename, double outnum, QString* message);
// The stock of the product in the storage, in base units, from the processed movements dated
// today or earlier; 0 when the query fails.
double GetStockTotals(int productid, const QString& storagename);

// The one stock rule. A line counts towards stock only while processed, by its quantity times
// its unit ratio (base units, full precision): in-kinds add innum, out-kinds take outnum away.
double StockEffectOfLine(const InStorageInfo& line);

// The stock check of an out-storage bill before its lines are taken out of `storagename`: per
// product, what the lines take out (base units) net of what the stored processed lines of the
// same bill (billId, type; none for a new bill) in that storage took out already. False at the
// first product short of stock, message "产品名: 库存数目%.2f小于出库数目%.2f" (or the query
// failure); an unchanged stored bill always passes its own check.
bool CheckOutBillStock(const std::vector<InStorageInfo>& lines, const QString& storagename, int billId,
                       int type, QString* message);

// Stores a stock bill, its lines and its stock changes in one transaction. A bill of id 0 is
// inserted (its id set); one with an id updated. The lines, of the bill's kind, are reconciled
// with the stored lines of that bill and kind by their own ids (insert, update, delete; a line id
// of another bill refuses the whole store), each taking the bill's id, and every product's running
// total moves by what its processed lines now count less what they counted before, so nothing is
// moved twice. The fill entries of an in-storage bill's products it no longer has a line of go
// with their lines. False (nothing written, bill and lines as given) on failure.
bool StoreInStorageBill(InStorageBillInfo& bill, std::vector<InStorageInfo>& lines);
bool StoreOutStorageBill(OutStorageBillInfo& bill, std::vector<InStorageInfo>& lines);
// Deletes a stock bill with its lines of its kind, giving back what its processed lines moved,
// and an in-storage bill's fill entries, in one transaction. False (nothing changed) on failure.
bool DeleteInStorageBillWithLines(int instoragebillid);
bool DeleteOutStorageBillWithLines(int outstoragebillid);

// The per-unit fill entries (serialinput) of an in-storage bill belong to its lines: deletes the
// entries of every product the bill (its id and kind) has no line of, all of them once its lines
// are gone. Inside the caller's transaction; false when the statement failed.
bool DropStrayFillEntries(int instoragebillid, int type);

// Stores a stock check and its counted lines in one transaction. A check records differences and
// moves no stock: neither instorage nor any product's curstoragenum is touched (the movements that
// older checks wrote stay as they are). A check of id 0 is inserted (its id set), one with an id
// updated. Its lines are reconciled with the stored lines of the check by their ids; a new line of
// a product the check already counted takes over that product's stored line. False (nothing
// written, check and lines as given) on failure.
bool StoreStockCheck(StorageCheckInfo& check, std::vector<ProductCheckInfo>& lines);
// Deletes a stock check with its lines in one transaction, stock untouched. False (nothing
// changed) on failure.
bool DeleteStockCheck(int storagecheckid);

ProductInfo LoadProduct(int productid);
