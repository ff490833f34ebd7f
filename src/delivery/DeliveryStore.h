#pragma once

#include "data/DeliveryRows.h"
#include "data/InventoryRows.h"
#include "data/Money.h"
#include "data/SalesRows.h"
#include "lists/BillLineMoney.h"

#include <QString>

#include <optional>
#include <vector>

// Reading and writing delivery bills, their lines and the express companies, and the line
// conversions that make delivery lines from order lines and from out-storage lines.

// One delivery line per order line, in order: the product, prices, quantity, unit and
// user-defined values of the order line, its order and customer, and the order-level texts the
// order line carries (seller, order number, company, contact).
std::vector<DeliveryProductInfo>
ConvertTransactionLinesToDeliveryProducts(const std::vector<TransactionProductInfo>& orderLines);
// One delivery line per out-storage line, in order: quantity from outnum, unit from the stock
// line's unit name; the ids of order, customer and bill stay 0 (the delivery editor fills them).
std::vector<DeliveryProductInfo>
ConvertStockLinesToDeliveryProducts(const std::vector<InStorageInfo>& stockLines);
// One out-storage line (order kind) per order line, in order, for the out-storage editor.
std::vector<InStorageInfo>
ConvertTradeLinesToStockLines(const std::vector<TransactionProductInfo>& orderLines,
                              const QString& addPerson);

// What of an order is still to be delivered: the delivered quantity of each product (in base
// units) is taken from its order lines in order, so an order naming a product twice is covered
// line by line. Only lines with something left (above 0) are given, their quantity the rest and
// their total the rest's total.
std::vector<TransactionProductInfo> RemainingOrderLines(const std::vector<TransactionProductInfo>& ordered,
                                                        const std::vector<DeliveryProductInfo>& delivered);

// A delivery line's total: price × quantity × discount (percent; 0 counts as none) × unit
// ratio, rounded once to the cent; nothing when it is beyond what the cents keep. The one formula
// of cell edits and unit changes.
std::optional<Money> DeliveryLineTotal(const DeliveryProductInfo& line);
// DeliveryLineTotal, naming when there is none the line's total beyond the cents.
LineMoney DeliveryLineMoney(const DeliveryProductInfo& line);

// Stores a bill with its lines in one transaction: inserts a new bill (its id comes back) or
// updates a stored one, reconciles the lines by their own ids (StoreBillLines), and brings the
// delivered state of the bill's order, and of previousTradeId when the bill was linked to
// another order before, up to date. A completedOutBillId above 0 names the out-storage bill whose
// goods the bill delivers: that bill becomes "已完成" (status 1) in the same transaction. False
// and nothing written when a statement fails. With the bill and its lines as they were read
// (`asRead`, `linesAsRead`), a stored bill and each stored line are written only in the columns
// that changed, and a bill left as it was writes nothing at all.
bool StoreDeliveryBill(DeliveryInfo& bill, std::vector<DeliveryProductInfo>& lines, int previousTradeId,
                       int completedOutBillId = 0, const DeliveryInfo* asRead = nullptr,
                       const std::vector<DeliveryProductInfo>* linesAsRead = nullptr);
// Deletes a bill with its lines and recomputes its order's delivered state, in one transaction.
bool DeleteDeliveryBill(int deliveryid);

// The bills that meet the condition (empty: every bill), in table order; false when the query
// fails.
bool LoadDeliveriesWhere(const QString& condition, const QVariantList& params,
                         std::vector<DeliveryInfo>* rows);

// Express companies, in table order; false when the query fails.
bool LoadExpresses(std::vector<ExpressInfo>* rows);
int InsertExpress(ExpressInfo& express); // the new id comes back; rows written
int UpdateExpress(const ExpressInfo& express);
int DeleteExpress(int expressid);

// Texts shared by the delivery windows.
QString DeliveryQueryFailedText(); // "查询数据库 delivery失败"
QString DeliveryStoreFailedText(); // "保存发货记录失败"
QString ConfirmDeliveryLinkText(); // the link of a row without delivery time
