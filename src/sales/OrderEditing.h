#pragma once

#include "common/BillPrinting.h"
#include "data/SalesRows.h"
#include "sales/SalesBillKinds.h"

#include <functional>
#include <vector>

class QWidget;

// The order editor, the order store and the order chooser as every window of the sales module
// uses them: the order list, the customer editor's "交易记录" tab, the toolbar's "添加交易记录",
// quotations turned into orders and return bills.

// What StoreOrder writes besides the order and its lines, in the same transaction.
struct OrderStoreOptions
{
    // A new order whose "添加售后回访" was ticked (aftersell) gets its return-visit plan, due
    // aftersellday days after its deal time (the quotation list and the customer editor's tabs
    // ask for it; the order list does not).
    bool addAfterSalesPlan = false;
    // The order's customer becomes "成交客户" (the editor's box was ticked).
    bool markDealCustomer = false;
};

// What the order editor ("交易记录") is given and gives back. The editor stores the order inside
// its OK (StoreOrder) and stays open with the message when that fails; on OK order and lines are
// as stored, with their ids.
struct OrderEditRequest
{
    TransactionInfo order;                     // in and out
    std::vector<TransactionProductInfo> lines; // in and out; new lines with transactionproductid 0
    bool modify = false;                       // an existing order is edited
    bool viewOnly = false;                     // opened for viewing: nothing is stored
    bool addAfterSalesPlan = false;            // see OrderStoreOptions
    std::function<void()> columnsAdded;        // runs after the user set the custom order columns
};

// Runs the order editor modally; true when the order was stored (never for one opened to view).
bool RunOrderEditor(QWidget* parent, OrderEditRequest& request);

// Stores an order and its lines all-or-nothing: a new order (transactionid 0) is inserted with
// its lines (its id set afterwards); an existing one is updated. Its lines are reconciled with the
// stored ones by line id (StoreBillLines: new lines inserted, the others updated by their own id,
// removed ones deleted, a line of another order refused). Every line takes the order's id,
// customer, area, seller, number, subject, company, contact and deal time. The options add the
// return-visit plan and the customer's deal state. False after the message when nothing was
// written; order and lines are then as they were handed in.
bool StoreOrder(TransactionInfo& order, std::vector<TransactionProductInfo>& lines,
                OrderStoreOptions options = {});

// Deletes an order with all its lines, all-or-nothing; what else refers to the order (receipts,
// deliveries, plans, returns) stays. False after the message when nothing was deleted.
bool DeleteOrder(int transactionid);

// The order chooser ("查询交易记录"): true with the chosen order.
bool ChooseOrder(QWidget* parent, TransactionInfo& chosen);

// An order as it is printed: its field texts and its lines, with the order templates' folder.
BillPrintRequest MakeOrderPrintRequest(const TransactionInfo& order,
                                       const std::vector<TransactionProductInfo>& lines, BillOutput output);
