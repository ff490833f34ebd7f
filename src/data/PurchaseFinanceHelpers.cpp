/*
 * Stores purchases with their lines, payments and plans in the local database, and derives what a
 * purchase still owes. Whole records go through the shared row tables, while the state columns
 * have narrow statements of their own. After a payment changes, the paid total goes to
 * UpdatePurchasePaidState, which reads the purchase, works out the rest and writes the state in
 * one transaction. Look-ups made with ExecQuery replace the current result of g_localDb; the paid
 * totals are stepped and leave it alone.
 */
#include "data/PurchaseFinanceHelpers.h"

#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SqlWrite.h"

#include <vector>

int InsertPurchase(const PurchaseInfo& p)
{
    return InsertRowReturningCount(p);
}

// A missing row and a failed query both give a record with purchaseid 0, so test the id before
// using it.
PurchaseInfo LoadPurchase(int purchaseid)
{
    return LoadRowById<PurchaseInfo>(purchaseid);
}

int SetPurchaseInStorageState(int needinstorage, int purchasestatus, int purchaseid)
{
    return g_localDb.ExecSql(
        QStringLiteral("update purchase set needinstorage = ?, purchasestatus = ? where purchaseid = ?"),
        {needinstorage, purchasestatus, purchaseid});
}

int SetPurchasePaidState(int haspaid, int purchasestatus, double needpay, int purchaseid)
{
    // The amount assignment may take more than one bound value, so its list is spliced in exactly
    // where %1 stands, between the status and the id.
    return g_localDb.ExecSql(
        QStringLiteral("update purchase set haspaid = ?, purchasestatus = ?, %1 where purchaseid = ?")
            .arg(KeptAmountAssignment(QStringLiteral("needpay"))),
        QVariantList{haspaid, purchasestatus} + KeptAmountValues(needpay) + QVariantList{purchaseid});
}

MoneySum PurchaseLeftToPay(double purchaseacc, MoneySum paid)
{
    return ShownDifference(StoredAmountSum::Of(purchaseacc), paid);
}

MoneySum PurchaseOwed(const PurchaseInfo& purchase, MoneySum paid)
{
    // With an amount of 100.00 marked paid, payments of 0.00 or 30.00 give 0.00, but payments of
    // 120.00 give -20.00. Without the mark, 30.00 paid gives 70.00.
    const MoneySum left = PurchaseLeftToPay(purchase.purchaseacc, paid);
    // Marked paid by hand (its editor stores nothing owed then), unless payments overpaid it.
    if (purchase.haspaid != 0 && (left > MoneySum() || paid == MoneySum()))
        return MoneySum();
    return left;
}

double PurchaseNeedpayToStore(int purchaseid, double purchaseacc, MoneySum paidTotal, double storedNeedpay)
{
    // The payments as stored, when they are what was paid: a needpay an earlier build stored as
    // their exact difference stays as it was.
    StoredAmountSum paid = paidTotal;
    // An id below 1 or a failed query is no error here: the caller's total is then used.
    if (purchaseid > 0 &&
        g_localDb.ExecQuery(
            QStringLiteral("select amountsumexact(outmoneyrecord) as paid from yingshourecord "
                           "where type = 1 and tradeid = ?"),
            {purchaseid}) &&
        g_localDb.GetRowCount() > 0) {
        StoredAmountSum records;
        g_localDb.GetAmountSumField(QStringLiteral("paid"), &records);
        // The stored payments count only when they round to the caller's total; otherwise that
        // total decides.
        if (records.Rounded() == paidTotal)
            paid = records;
    }
    return StoredDifference(StoredAmountSum::Of(purchaseacc), paid, storedNeedpay);
}

bool UpdatePurchasePaidState(int purchaseid, MoneySum paidTotal)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    if (!g_localDb.ExecQuery(QStringLiteral("select purchaseacc, needpay, needinstorage, purchasestatus from "
                                            "purchase where purchaseid = ?"),
                             {purchaseid}))
        return false;
    if (g_localDb.GetRowCount() < 1)
        return false;
    double purchaseacc = 0.0;
    double storedNeedpay = 0.0;
    int needinstorage = 0;
    int purchasestatus = 0;
    // All four fields are copied out now because PurchaseNeedpayToStore runs a query of its own,
    // which replaces this result.
    g_localDb.GetFloatField(QStringLiteral("purchaseacc"), &purchaseacc);
    g_localDb.GetFloatField(QStringLiteral("needpay"), &storedNeedpay);
    g_localDb.GetIntField(QStringLiteral("needinstorage"), &needinstorage);
    g_localDb.GetIntField(QStringLiteral("purchasestatus"), &purchasestatus);
    const MoneySum left = PurchaseLeftToPay(purchaseacc, paidTotal);
    // What is still to pay is stored: beyond what the cents keep nothing is written.
    if (!left.Kept())
        return false;
    // Paying 100.00 or 120.00 of 100.00 sets haspaid to 1, paying 99.99 leaves it 0. Outside an
    // audit, a paid purchase gets status 2 only with needinstorage 0; a partly stocked one (2)
    // gets 0.
    const int haspaid = left <= MoneySum() ? 1 : 0;
    // A purchase under audit stays so: its payments do not decide the audit.
    const int status = purchasestatus == 1 ? 1 : needinstorage != 0 ? 0 : (haspaid ? 2 : 0);
    // Exactly one row must change, or the function leaves before Commit.
    if (SetPurchasePaidState(haspaid, status,
                             PurchaseNeedpayToStore(purchaseid, purchaseacc, paidTotal, storedNeedpay),
                             purchaseid) != 1)
        return false;
    return transaction.Commit();
}

bool UpdatePurchaseInStorageState(int purchaseid, int needinstorage)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    // The paid mark comes from the stored row; the payments are not summed again here.
    if (!g_localDb.ExecQuery(QStringLiteral("select haspaid from purchase where purchaseid = ?"),
                             {purchaseid}))
        return false;
    if (g_localDb.GetRowCount() < 1)
        return false;
    int haspaid = 0;
    g_localDb.GetIntField(QStringLiteral("haspaid"), &haspaid);
    if (SetPurchaseInStorageState(needinstorage, haspaid == 1 ? 2 : 0, purchaseid) != 1)
        return false;
    return transaction.Commit();
}

int InsertPurchaseProduct(const PurchaseProductInfo& p)
{
    return InsertRowReturningCount(p);
}

// Every update column is written, so start from a fully loaded record: a field left at its default
// would overwrite the stored value.
int UpdatePurchaseProduct(const PurchaseProductInfo& p)
{
    return UpdateRow(p);
}

// A result of 0 can also mean that the purchase had no lines.
int DeletePurchaseProducts(int purchaseid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from purchaseproduct where purchaseid = ?"),
                             {purchaseid});
}

int InsertSupplyProduct(const SupplyProductInfo& s)
{
    return InsertRowReturningCount(s);
}

int UpdateSupplyProduct(const SupplyProductInfo& s)
{
    return UpdateRow(s);
}

int DeleteSupplyProduct(int supplyproductid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from supplyproduct where supplyproductid = ?"),
                             {supplyproductid});
}

int InsertPlanPay(const PayPlanInfo& p)
{
    return InsertRowReturningCount(p);
}

int UpdatePlanPay(const PayPlanInfo& p)
{
    return UpdateRow(p);
}

int InsertYingShou(const YingShouPlanInfo& y)
{
    return InsertRowReturningCount(y);
}

int UpdateYingShou(const YingShouPlanInfo& y)
{
    return UpdateRow(y);
}

// Only the record is written. The purchase's haspaid and needpay follow when
// UpdatePurchasePaidState is called with the new total.
int InsertYingShouRecord(const YingShouRecordInfo& r)
{
    return InsertRowReturningCount(r);
}

int UpdateYingShouRecord(const YingShouRecordInfo& r)
{
    return UpdateRow(r);
}

StoredAmountSum GetReceivedTotal(int tradeid, bool* ok)
{
    if (ok)
        *ok = true;
    // This runs after ok is set, so an unsaved transaction reports a valid zero.
    if (tradeid < 1)
        return {};
    // The yewutype condition is needed because tradeid alone does not tell a sale from a purchase.
    if (!g_localDb.ExecQuery(
            QStringLiteral("select amountsumexact(inmoneyrecord) as totalyingshou from yingshourecord "
                           "where tradeid = ? and yewutype = 0"),
            {tradeid})) {
        if (ok)
            *ok = false;
        return {};
    }
    StoredAmountSum total;
    if (g_localDb.GetRowCount() > 0)
        g_localDb.GetAmountSumField(QStringLiteral("totalyingshou"), &total);
    return total;
}

FeeInfo LoadFee(int feeid)
{
    return LoadRowById<FeeInfo>(feeid);
}

MoneySum PurchasePaidTotal(int purchaseid, bool* ok)
{
    if (ok)
        *ok = true;
    if (purchaseid < 1)
        return {};
    MoneySum paid;
    // A sum that cannot be read as an amount counts as zero and leaves ok true; ok reports only
    // whether the statement ran.
    const bool ran = g_localDb.StepQuery(
        QStringLiteral("select amountsum(outmoneyrecord) from yingshourecord where type = 1 and tradeid = ?"),
        {purchaseid},
        [&paid](const CSqliteRowView& row) { paid = MoneySum::FromText(row.Text(0)).value_or(MoneySum()); });
    if (ok)
        *ok = ran;
    return ran ? paid : MoneySum();
}

std::unordered_map<int, MoneySum> PurchasePaidTotals(bool* ok)
{
    std::unordered_map<int, MoneySum> paid;
    // Purchases without payments get no entry, so a caller must take a missing id as 0.00 paid.
    const bool ran = g_localDb.StepQuery(
        QStringLiteral("select tradeid, amountsum(outmoneyrecord) from yingshourecord where type = 1 "
                       "group by tradeid"),
        {}, [&paid](const CSqliteRowView& row) {
            paid[row.Int(0)] = MoneySum::FromText(row.Text(1)).value_or(MoneySum());
        });
    if (ok)
        *ok = ran;
    // Rows may have arrived before the failure; dropping them keeps a partial map from passing as
    // complete.
    if (!ran)
        paid.clear();
    return paid;
}
