#pragma once

#include "data/FinanceRows.h"
#include "data/Money.h"
#include "data/PurchaseRows.h"
#include "data/StoredAmountSum.h"

#include <unordered_map>

// Writes and look-ups of purchases and their lines, supplied products, supplier pay plans,
// receivable plans, receipts and payments and fees, and the updates that keep a purchase's
// stock-in and payment state. Writes return the rows changed (0 on failure); new ids come from
// GetLastInsertId() right after the insert.

int InsertPurchase(const PurchaseInfo& info);
PurchaseInfo LoadPurchase(int purchaseid);
int SetPurchaseInStorageState(int needinstorage, int purchasestatus, int purchaseid);
// needpay as the row is to hold it (PurchaseNeedpayToStore): the stored one kept byte for byte
// when it is passed as it was read.
int SetPurchasePaidState(int haspaid, int purchasestatus, double needpay, int purchaseid);
// What is still to pay for a purchase (未付): its amount as shown less what was paid as shown
// (ShownDifference; `paid` is the sum of the cents the payments show), so a purchase paid what it shows owes
// 0.00. The paid state stores it and the payment editor proposes it.
MoneySum PurchaseLeftToPay(double purchaseacc, MoneySum paid);
// What a purchase owes (未付) as every window shows it, computed on reading from its amount and
// what was paid for it (`paid`, PurchasePaidTotal), never read from its stored needpay, which an
// earlier build may have stored finer or rounded otherwise: PurchaseLeftToPay, or nothing (0.00)
// for a purchase marked paid that still shows something left (marked by hand in its editor).
MoneySum PurchaseOwed(const PurchaseInfo& purchase, MoneySum paid);
// What is still to pay as the purchase row is to hold it: PurchaseLeftToPay, or `storedNeedpay` as
// it was read when it is exactly the purchase's amount less its payments as they are stored (as
// an earlier build stored it from the same amounts), so that a save that changes neither writes
// nothing new.
double PurchaseNeedpayToStore(int purchaseid, double purchaseacc, MoneySum paidTotal, double storedNeedpay);
// The paid state after a payment of the purchase changed, from the paid total: needpay =
// PurchaseLeftToPay (negative when overpaid), kept as stored when it is that difference of the
// amounts as stored (PurchaseNeedpayToStore); haspaid when nothing is left to pay; purchasestatus 0
// ("执行中") while not all is stocked in, else 2 ("完成") when paid and 0 when not, while a purchase under
// audit (1, "审核中") keeps that state. Read and write in one transaction; false when the purchase is
// missing, a statement fails or what is still to pay is beyond what the cents keep.
bool UpdatePurchasePaidState(int purchaseid, MoneySum paidTotal);
// The stock-in state after an in-storage bill of the purchase changed: needinstorage as given
// (0 in storage, 1 not, 2 partly) and purchasestatus 2 when the purchase is paid, else 0.
bool UpdatePurchaseInStorageState(int purchaseid, int needinstorage);

int InsertPurchaseProduct(const PurchaseProductInfo& info);
int UpdatePurchaseProduct(const PurchaseProductInfo& info);
int DeletePurchaseProducts(int purchaseid);

int InsertSupplyProduct(const SupplyProductInfo& info);
int UpdateSupplyProduct(const SupplyProductInfo& info);
int DeleteSupplyProduct(int supplyproductid);

int InsertPlanPay(const PayPlanInfo& info);
int UpdatePlanPay(const PayPlanInfo& info);

int InsertYingShou(const YingShouPlanInfo& info);
// Writes every column of the plan, expectrecvtime included.
int UpdateYingShou(const YingShouPlanInfo& info);
int InsertYingShouRecord(const YingShouRecordInfo& info);
int UpdateYingShouRecord(const YingShouRecordInfo& info);

// The amount received for a transaction: the sum of its own receipts (yewutype 0, never those of
// a purchase with the same id), the sum of the cents they show. 0 for an id below 1, without a
// query; 0 and ok false when the query fails.
StoredAmountSum GetReceivedTotal(int tradeid, bool* ok = nullptr);

FeeInfo LoadFee(int feeid);
// What has been paid for a purchase: the exact sum of its payments, each rounded to the cent. `ok`
// says whether the sum could be read (0 when not).
MoneySum PurchasePaidTotal(int purchaseid, bool* ok = nullptr);
// PurchasePaidTotal of every purchase that has payments, by purchase id, in one query; `ok` says
// whether they could be read (none when not).
std::unordered_map<int, MoneySum> PurchasePaidTotals(bool* ok = nullptr);
