#pragma once

#include "data/InventoryRows.h"
#include "data/SalesRows.h"

#include <optional>
#include <vector>

class QWidget;

// The return editor and the return store as the sales windows use them: the order list and the
// order editor book returns, the return list modifies and deletes them.

// The stock-in of a bill's returned goods: the in-storage bill and its lines (in base units), and
// whether they went into stock at once ("直接入库") or wait for the storekeeper.
struct ReturnStockIn
{
    InStorageBillInfo bill;
    std::vector<InStorageInfo> lines;
    bool stockedIn = true;
};

// What the return editor ("退货信息") is given and gives back. The editor stores the bill inside
// its OK (StoreReturnBill) and stays open with the message when that fails.
struct ReturnEditRequest
{
    ReturnGoodsInfo bill;                 // in and out; a new bill has returngoodsid 0
    std::vector<ReturnProductInfo> lines; // in and out
    bool viewOnly = false;
    // The bill alone, given without its lines: its stored lines and its order stay as they are.
    bool headOnly = false;
};

// Runs the return editor modally; true when the bill was stored (request then as stored).
bool RunReturnEditor(QWidget* parent, ReturnEditRequest& request);

// "添加退货": a new return bill taken over from a stored order (its lines with their units, its
// customer, contact, seller and subject, the refund the lines' total), edited and stored. Needs
// the right to change returns. True when a bill was stored.
bool AddReturnFromOrder(QWidget* parent, int transactionid);

// The order's lines as returned lines: quantity, price and unit as sold, the discount in tenths.
std::vector<ReturnProductInfo> ReturnLinesFromOrder(const std::vector<TransactionProductInfo>& lines);

// What returning line `line` of a bill refunds when it is taken from an order's line: the line's
// money is the total the order's line shows, never its price times what is returned again. The
// order's line is the order's lines of the same product, unit, price as shown and discount (its
// lines of them taken as one); the rest of it returned so far is what the order's other return
// bills (all but `returngoodsid`) and the bill's other lines hold of it. A part refunds its share
// of the total (returned ÷ sold, rounded once to the cent, half away from zero: half of 910.01 is
// 455.01), and never more than is left of it; the part that completes the line (with what was
// returned before, all that was sold) refunds what is left: 40.50 returned in two halves is
// 20.25 + 20.25, 910.01 is 455.01 + 455.00. Nothing when the line is not so taken (another
// price, discount or unit typed, no quantity, no such order line): its price makes its money.
std::optional<Money> ReturnRefundOfOrderLine(int tradeid, int returngoodsid,
                                             const std::vector<ReturnProductInfo>& lines, size_t line);
// Every line of a bill taken from order `tradeid` at the refund ReturnRefundOfOrderLine gives it.
void ReturnLinesAtOrderRefunds(int tradeid, int returngoodsid, std::vector<ReturnProductInfo>& lines);

// The stock lines of a bill's returned goods: one per line with a quantity, into the first storage
// the product can go back to. A line in another unit than its product's base unit goes back as
// that many base units (num × unitpercent) under the base unit's name; when that name cannot be
// known (the product is gone) it keeps its own unit, quantity and ratio, so that no quantity
// stands beside another unit's name. Either way it moves num × unitpercent base units. Empty with
// the message when a product has no storage or no line has a quantity.
bool MakeReturnStockLines(const std::vector<ReturnProductInfo>& lines, const QString& remark,
                          const QString& companyName, std::vector<InStorageInfo>* stockLines);

// Whether an in-storage bill names the stored return bill: its goods went into stock, or to the
// keeper, through it. Nothing when that cannot be read.
std::optional<bool> ReturnHasStockIn(int returngoodsid);

// "退货已入库，不能修改退货产品": the goods of a bill taken in stay those that went into stock.
QString ReturnGoodsLockedText();
// "退款金额": the caption of a bill's refund, the sum of its lines' totals.
QString ReturnRefundCaption();

// Stores a return bill and its lines all-or-nothing: a new bill (returngoodsid 0) is inserted
// (its id set afterwards), an existing one updated. Its lines are reconciled with the stored ones
// by line id (StoreBillLines). The stock-in kept for the bill, if any, is written with it; it
// must take in the goods of the lines stored with it (per product, in base units). The stock mark
// (退货已入库) follows the stock-in: set once an in-storage bill names the bill, never set without
// one (a mark stored by hand before is kept while the bill keeps it). A bill taken in refuses
// another stock-in ("退货已入库，不能再次入库") and keeps its goods (ReturnGoodsLockedText). Then
// the order's return mark is set. False after the message when nothing was written.
bool StoreReturnBill(ReturnGoodsInfo& bill, std::vector<ReturnProductInfo>& lines,
                     const ReturnStockIn* stockIn = nullptr);

// Rewrites a stored bill alone: neither its lines nor its order's return mark change; its stock
// mark follows its stock-in as StoreReturnBill has it. False after the message when nothing was
// written.
bool StoreReturnBillHead(ReturnGoodsInfo& bill);

// Deletes a return bill with its lines and recomputes the order's return mark and returned
// amount from its remaining return bills, all-or-nothing. False after the message.
bool DeleteReturnBill(const ReturnGoodsInfo& bill);

// Whether the current member may change the bill (added by `addperson`): "修改退货记录", and
// "修改他人退货记录" for another member's bill. False after the message.
bool CheckReturnModifyRights(const QString& addperson);
