#pragma once

#include "data/DeliveryRows.h"
#include "data/SalesRows.h"
#include "data/StoredAmountSum.h"

// Writes of quotations, transactions and deliveries, and the updates that keep a transaction's
// delivery, payment and return state. Writes return the rows changed (0 on failure); new ids
// come from GetLastInsertId() right after the insert. A transaction's tradestatus is ispaid
// times isdelivery: 1 ("完成") only when it is both paid and delivered.

// What an order still owes (未收): its total as shown less what was received as shown
// (ShownDifference), so the three figures of its row subtract on screen and an
// order paid what it shows owes 0.00. The paid state stores it, the receipt editor proposes it, and
// every list, status line and statistic of orders shows it (a total over orders adds what each
// owes), never a stored copy; TransactionOutstanding gives it as the double a cell holds.
MoneySum TransactionLeftToReceive(double doneprice, double areadyrecvprice);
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
// outstanding amounts. Amounts are passed as the row is to hold them (StoredFigure,
// StoredDifference): one passed as it was read keeps its stored bytes; so does the returned
// amount of SetTransactionReturn.
int SetTransactionPaid(int ispaid, double areadyrecvprice, double yingshouprice, int transactionid);
// The stored amounts of a transaction; the out-values keep what the caller put there for an id
// below 1 or when there is no such row.
void GetTransactionAmounts(int transactionid, double* doneprice, double* areadyrecvprice,
                           double* yingshouprice);

// Whether everything ordered has been delivered: for each product of the transaction's lines
// the summed delivered quantity (lines of delivered bills, deliverytime not empty) reaches the
// summed ordered quantity, both in base units (num × unitpercent). A transaction without lines counts as
// delivered. False when the query fails.
bool IsTransactionDelivered(int tradeid, int* isdelivery);
// Recomputes the delivered state of a transaction and stores it with SetTransactionDelivered,
// in one transaction. Does nothing (and succeeds) for an id below 1.
bool UpdateTransactionDeliveredState(int tradeid);
// Recomputes the paid state from the transaction's own receipts (GetReceivedTotal): stores their
// sum as received, kept as stored when it is that sum of the receipts as stored and else as the
// sum shows (StoredFigure), and doneprice as shown less what is so held as received, as shown, as
// outstanding, kept as stored when it is that difference exactly (StoredDifference), and paid when nothing is
// left outstanding, in one transaction. Does nothing (and succeeds) for an id below 1; writes nothing and
// fails when either amount is beyond what the cents keep.
bool UpdateTransactionPaidState(int tradeid);

int InsertDelivery(const DeliveryInfo& info);
int InsertDeliveryProduct(const DeliveryProductInfo& info);
DeliveryInfo LoadDelivery(int deliveryid);
