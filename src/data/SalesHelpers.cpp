/*
 * Writes quotations, orders and deliveries, and keeps an order's delivered and paid flags in step
 * with the lines and receipts they depend on. Two functions recompute a flag inside a
 * DbTransaction: they check that the order exists, work out the new state from the child rows,
 * store it through the matching setter and commit. Leaving before Commit stores nothing. The
 * queries share g_localDb, which holds one current result, so fields are read before the next
 * ExecQuery. What an order received comes from one SQL expression that the readers here build on.
 */
#include "data/SalesHelpers.h"

#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "data/SqlWrite.h"

int InsertDeclarePrice(const DeclarePriceInfo& d)
{
    return InsertRowReturningCount(d);
}

int InsertDeclareProduct(const DeclareProductInfo& d)
{
    return InsertRowReturningCount(d);
}

int InsertTransaction(const TransactionInfo& t)
{
    return InsertRowReturningCount(t);
}

int UpdateTransaction(const TransactionInfo& t)
{
    return UpdateRow(t);
}

int InsertTransactionProduct(const TransactionProductInfo& p)
{
    return InsertRowReturningCount(p);
}

int UpdateTransactionProduct(const TransactionProductInfo& p)
{
    return UpdateRow(p);
}

// Matches on the order's id, so all its lines go in one statement. An order without lines gives 0,
// the same as a failure, so 0 alone does not prove that something went wrong.
int DeleteTransactionProducts(int tradeid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from transactionproduct where tradeid = ?"), {tradeid});
}

int DeleteTransactionProduct(int transactionproductid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from transactionproduct where transactionproductid = ?"),
                             {transactionproductid});
}

int SetTransactionReturn(int isreturn, double returnmonery, int transactionid)
{
    // KeptAmountAssignment writes the amount's part of the statement and KeptAmountValues supplies
    // what that part binds. The list must therefore keep the statement's order: flag, amount
    // values, id.
    return g_localDb.ExecSql(
        QStringLiteral("update transactionlog set isreturn = ?, %1 where transactionid = ?")
            .arg(KeptAmountAssignment(QStringLiteral("returnmonery"))),
        QVariantList{isreturn} + KeptAmountValues(returnmonery) + QVariantList{transactionid});
}

int SetTransactionDelivered(int isdelivery, int transactionid)
{
    // An update's right-hand side reads the row as it was, so ispaid is the stored flag while the
    // new delivery flag is bound twice. With ispaid 1, a flag of 1 gives tradestatus 1 and a flag
    // of 0 gives 0.
    return g_localDb.ExecSql(
        QStringLiteral("update transactionlog set isdelivery = ?, tradestatus = (ispaid * ?) "
                       "where transactionid = ?"),
        {isdelivery, isdelivery, transactionid});
}

int SetTransactionPaid(int ispaid, double areadyrecvprice, double yingshouprice, int transactionid)
{
    // The mirror of SetTransactionDelivered: the paid flag is bound twice and multiplied by the
    // stored isdelivery. The values of areadyrecvprice come before those of yingshouprice, as the
    // two assignments stand in the text; swapping them would store each amount in the other's
    // column.
    return g_localDb.ExecSql(
        QStringLiteral("update transactionlog set ispaid = ?, tradestatus = (isdelivery * ?), %1, %2 "
                       "where transactionid = ?")
            .arg(KeptAmountAssignment(QStringLiteral("areadyrecvprice")),
                 KeptAmountAssignment(QStringLiteral("yingshouprice"))),
        QVariantList{ispaid, ispaid} + KeptAmountValues(areadyrecvprice) + KeptAmountValues(yingshouprice) +
            QVariantList{transactionid});
}

// The group by matters: an aggregate without it yields a row even when no receipt matches, and
// coalesce might then never reach the typed column. The name is pasted into the text wherever %1
// stands, so it must be a table name or alias from code, not user input.
QString OrderReceivedSql(const QString& order)
{
    // The receipts' sum as its cents show, or, without a receipt (no group), the typed column.
    return QStringLiteral("coalesce((select amountsum(receipt.inmoneyrecord) from yingshourecord receipt "
                          "where receipt.tradeid = %1.transactionid and receipt.yewutype = 0 "
                          "group by receipt.tradeid), %1.areadyrecvprice)")
        .arg(order);
}

StoredAmountSum OrderReceived(int transactionid, bool* ok)
{
    if (ok)
        *ok = true;
    // Such an id counts as an order that received nothing, not as a failed read, so ok stays true.
    if (transactionid < 1)
        return {};
    double received = 0.0;
    // The callback runs per row found, so for an unknown order received keeps its 0.0 and ok is
    // still true.
    const bool ran = g_localDb.StepQuery(
        QStringLiteral("select %1 from transactionlog where transactionid = ?")
            .arg(OrderReceivedSql(QStringLiteral("transactionlog"))),
        {transactionid}, [&received](const CSqliteRowView& row) { received = row.Float(0); });
    if (ok)
        *ok = ran;
    return ran ? StoredAmountSum::Of(received) : StoredAmountSum();
}

bool OrderHasReceipts(int transactionid)
{
    bool any = false;
    // StepQuery tells only that the query ran; whether a row came is known from the callback. The
    // && order makes sure any is read after the query has set it.
    return transactionid > 0 &&
           g_localDb.StepQuery(
               QStringLiteral("select 1 from yingshourecord where tradeid = ? and yewutype = 0 limit 1"),
               {transactionid}, [&any](const CSqliteRowView&) { any = true; }) &&
           any;
}

void GetTransactionAmounts(int transactionid, double* doneprice, double* received, double* yingshouprice)
{
    if (transactionid < 1)
        return;
    if (!g_localDb.ExecQuery(QStringLiteral("select %1 as received, doneprice, yingshouprice from "
                                            "transactionlog where transactionid = ?")
                                 .arg(OrderReceivedSql(QStringLiteral("transactionlog"))),
                             {transactionid}))
        return;
    if (g_localDb.GetRowCount() < 1)
        return;
    g_localDb.GetFloatField(QStringLiteral("doneprice"), doneprice);
    g_localDb.GetFloatField(QStringLiteral("received"), received);
    g_localDb.GetFloatField(QStringLiteral("yingshouprice"), yingshouprice);
}

// Lines are summed per product before comparing, so it does not matter how a quantity was split.
// Two ordered units of ratio 12 make 24; one such unit delivered (12) plus 12 delivered with ratio
// 0 also make 24 and cover it. Delivered products that were not ordered are not looked at.
bool IsTransactionDelivered(int tradeid, int* isdelivery)
{
    // Per product what was ordered and what delivered bills carried of it, both in base units
    // (quantity times the line's unit ratio; a ratio left at 0 counts as 1).
    const QString sql = QStringLiteral(
        "select o.ordered as ordered, (select coalesce(sum(d.num * (case when d.unitpercent > 0 then "
        "d.unitpercent else 1 end)), 0) from deliveryproduct d "
        "where d.tradeid = ? and d.productid = o.productid and d.deliverytime != '') as delivered "
        "from (select productid, sum(num * (case when unitpercent > 0 then unitpercent else 1 end)) "
        "as ordered from transactionproduct where tradeid = ? group by productid) o");
    // On failure *isdelivery is left untouched, so the caller must test the return value before
    // using it.
    if (!g_localDb.ExecQuery(sql, {tradeid, tradeid}))
        return false;
    bool all = true;
    if (g_localDb.GetRowCount() > 0) {
        while (!g_localDb.IsEof()) {
            double ordered = 0.0, delivered = 0.0;
            g_localDb.GetFloatField(QStringLiteral("ordered"), &ordered);
            g_localDb.GetFloatField(QStringLiteral("delivered"), &delivered);
            all = all && QuantityCovers(delivered, ordered);
            g_localDb.NextRow();
        }
    }
    *isdelivery = all ? 1 : 0;
    return true;
}

bool UpdateTransactionDeliveredState(int tradeid)
{
    if (tradeid < 1)
        return true;
    // Opened before the reads, so the state is computed and stored within one transaction.
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    if (!g_localDb.ExecQuery(
            QStringLiteral("select transactionid from transactionlog where transactionid = ?"), {tradeid}))
        return false;
    if (g_localDb.GetRowCount() < 1)
        return true; // no such transaction: nothing to keep in step
    int isdelivery = 0;
    if (!IsTransactionDelivered(tradeid, &isdelivery))
        return false;
    // The id names one row, and SQLite counts a matched row as changed even if its values stay the
    // same. Anything but 1 therefore means the store failed.
    if (SetTransactionDelivered(isdelivery, tradeid) != 1)
        return false;
    return transaction.Commit();
}

bool UpdateTransactionPaidState(int tradeid)
{
    if (tradeid < 1)
        return true;
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    if (!g_localDb.ExecQuery(QStringLiteral("select doneprice, areadyrecvprice, yingshouprice from "
                                            "transactionlog where transactionid = ?"),
                             {tradeid}))
        return false;
    if (g_localDb.GetRowCount() < 1)
        return true; // no such transaction: nothing to keep in step
    // The stored amounts are copied out before another query can replace the current result. They
    // serve only to decide whether the old bytes may stay.
    double doneprice = 0.0, storedReceived = 0.0, storedOutstanding = 0.0;
    g_localDb.GetFloatField(QStringLiteral("doneprice"), &doneprice);
    g_localDb.GetFloatField(QStringLiteral("areadyrecvprice"), &storedReceived);
    g_localDb.GetFloatField(QStringLiteral("yingshouprice"), &storedOutstanding);
    bool ok = false;
    const StoredAmountSum receipts = GetReceivedTotal(tradeid, &ok);
    if (!ok)
        return false;
    // What was received is the sum the receipts show, never their sum as stored (1.005 + 1.005 is
    // 2.02); what is outstanding the total as shown less that sum.
    const StoredAmountSum shown = receipts.Rounded();
    const StoredAmountSum total = StoredAmountSum::Of(doneprice);
    // With a total of 2.02 and two receipts of 1.005, the shown sum is 2.02 and the difference
    // 0.00. Subtracting the raw sum, 2.01, would leave the order owing a cent.
    const MoneySum outstanding = ShownDifference(total, shown);
    // Both are stored: beyond what the cents keep nothing is written.
    if (!shown.Rounded().Kept() || !outstanding.Kept())
        return false;
    // An overpaid order counts as paid too: 100.00 less 120.00 is below zero and gives 1, while
    // 100.00 less 99.99 leaves 0.01 and gives 0.
    const int ispaid = outstanding <= MoneySum() ? 1 : 0;
    // The stored copies are never read for a figure: one an earlier build stored from these
    // receipts keeps its bytes, so a save that changes no receipt writes nothing new.
    const double received = StoredFigure(receipts, storedReceived);
    // The outstanding amount is taken from the received figure about to be stored, so the two
    // columns written together agree with each other.
    if (SetTransactionPaid(ispaid, received,
                           StoredDifference(total, StoredAmountSum::Of(received), storedOutstanding),
                           tradeid) != 1)
        return false;
    return transaction.Commit();
}

int InsertDelivery(const DeliveryInfo& d)
{
    return InsertRowReturningCount(d);
}

int InsertDeliveryProduct(const DeliveryProductInfo& p)
{
    return InsertRowReturningCount(p);
}

DeliveryInfo LoadDelivery(int deliveryid)
{
    return LoadRowById<DeliveryInfo>(deliveryid);
}

MoneySum TransactionLeftToReceive(double doneprice, double received)
{
    return ShownDifference(StoredAmountSum::Of(doneprice), StoredAmountSum::Of(received));
}

double TransactionOutstanding(const TransactionInfo& order)
{
    // Uses received, not areadyrecvprice, so an order built in memory must have received filled in
    // before this is called.
    return TransactionLeftToReceive(order.doneprice, order.received).ToDouble();
}
