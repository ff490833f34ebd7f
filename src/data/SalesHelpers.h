#pragma once

#include "data/DeliveryRows.h"
#include "data/SalesRows.h"
#include "data/StoredAmountSum.h"

// Writes of quotations, transactions and deliveries, and the updates that keep a transaction's
// delivery, payment and return state. Writes return the rows changed (0 on failure); new ids
// come from GetLastInsertId() right after the insert. A transaction's tradestatus is ispaid
// times isdelivery: 1 ("完成") only when it is both paid and delivered.

// What an order received (已收) as every window shows and proposes it, computed on reading from its
// receipts, never from what a row stored of them: the sum of the cents its own receipts show
// (yingshourecord rows of yewutype 0 naming it, as GetReceivedTotal adds them), so two receipts
// another program stored as 1.005 and 1.005 make 2.02 (1.01 + 1.01), whatever an earlier build
// stored as the order's 回款金额. An order without a receipt has only 回款金额 as typed in its
// editor: the column areadyrecvprice, as it shows. A SQL expression over the transactionlog row
// named `order` (a table name or an alias), giving an amount the amount readers read (a "%.2f"
// text or the stored column); the order's row reader computes it as `received`.
QString OrderReceivedSql(const QString& order);
// The same of one stored order, read through that expression: 0 and ok false when it cannot be
// read, 0 for an id below 1 or no such order.
StoredAmountSum OrderReceived(int transactionid, bool* ok = nullptr);
// Whether the order has a receipt of its own, which then decides what it received (false when
// that cannot be read).
bool OrderHasReceipts(int transactionid);

// What an order still owes (未收): its total as shown less what was received as shown
// (ShownDifference), so the three figures of its row subtract on screen and an
// order paid what it shows owes 0.00. The paid state stores it, the receipt editor proposes it, and
// every list, status line and statistic of orders shows it (a total over orders adds what each
// owes), never a stored copy; TransactionOutstanding gives it as the double a cell holds, from
// the order's total and what it received as shown (`received`).
MoneySum TransactionLeftToReceive(double doneprice, double received);
double TransactionOutstanding(const TransactionInfo& order);

int InsertDeclarePrice(const DeclarePriceInfo& info);
int InsertDeclareProduct(const DeclareProductInfo& info);

int InsertTransaction(const TransactionInfo& info);
int UpdateTransaction(const TransactionInfo& info);
int InsertTransactionProduct(const TransactionProductInfo& info);
int UpdateTransactionProduct(const TransactionProductInfo& info);
int DeleteTransactionProducts(int tradeid);
int DeleteTransactionProduct(int transactionproductid);

int SetTransactionReturn(int isreturn, double returnmonery, int transactionid);
// isdelivery = the flag; tradestatus = the stored ispaid times the flag.
int SetTransactionDelivered(int isdelivery, int transactionid);
// ispaid = the flag, tradestatus = the stored isdelivery times the flag, and the received and
// outstanding amounts. Amounts are passed as the row is to hold them (ShownFigure,
// StoredDifference): one passed as it was read keeps its stored bytes; so does the returned
// amount of SetTransactionReturn.
int SetTransactionPaid(int ispaid, double areadyrecvprice, double yingshouprice, int transactionid);
// The amounts of a transaction: its total and outstanding amount as stored, and what it received
// as every window shows it (OrderReceivedSql, never the stored column); the out-values keep what
// the caller put there for an id below 1 or when there is no such row.
void GetTransactionAmounts(int transactionid, double* doneprice, double* received, double* yingshouprice);

// Whether everything ordered has been delivered: for each product of the transaction's lines
// the summed delivered quantity (lines of delivered bills, deliverytime not empty) reaches the
// summed ordered quantity, both in base units (num × unitpercent). A transaction without lines counts as
// delivered. False when the query fails.
bool IsTransactionDelivered(int tradeid, int* isdelivery);
// Recomputes the delivered state of a transaction and stores it with SetTransactionDelivered,
// in one transaction. Does nothing (and succeeds) for an id below 1.
bool UpdateTransactionDeliveredState(int tradeid);
// Recomputes the paid state from the transaction's own receipts (GetReceivedTotal): stores the sum
// their cents show as received, kept as stored while the stored one shows that sum (ShownFigure),
// doneprice as shown less that sum as outstanding, kept as stored while it shows so or is that
// difference exactly (StoredDifference), and paid when nothing is left outstanding, in one
// transaction: an order paid what it shows owes 0.00. Does nothing (and succeeds) for an id below
// 1; writes nothing and fails when either amount is beyond what the cents keep.
bool UpdateTransactionPaidState(int tradeid);

int InsertDelivery(const DeliveryInfo& info);
int InsertDeliveryProduct(const DeliveryProductInfo& info);
DeliveryInfo LoadDelivery(int deliveryid);
