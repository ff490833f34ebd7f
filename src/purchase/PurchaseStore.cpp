/*
 * Turns purchase state numbers into the labels the lists show, and stores or deletes a purchase
 * together with its lines. Both writes run in a DbTransaction, carry one `ok` flag from step to
 * step so that a failed step skips the rest, and count as done only once Commit succeeds.
 */
#include "purchase/PurchaseStore.h"

#include "data/BillLines.h"
#include "data/KeptColumns.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"

QString PurchasePaidText(int haspaid)
{
    return haspaid != 0 ? QStringLiteral("已付款") : QStringLiteral("未付款");
}

QString PurchaseInStorageText(int needinstorage)
{
    switch (needinstorage) {
    case 0:
        return QStringLiteral("已入库");
    case 1:
        return QStringLiteral("未入库");
    case 2:
        return QStringLiteral("部分入库");
    default:
        return {};
    }
}

QString PurchaseStatusText(int purchasestatus)
{
    switch (purchasestatus) {
    case 0:
        return QStringLiteral("执行中");
    case 1:
        return QStringLiteral("审核中");
    case 2:
        return QStringLiteral("完成");
    default:
        return {};
    }
}

bool StorePurchase(PurchaseInfo* purchase, std::vector<PurchaseProductInfo>* lines,
                   const PurchaseInfo* asRead, const std::vector<PurchaseProductInfo>* linesAsRead)
{
    PurchaseInfo bill = *purchase;
    std::vector<PurchaseProductInfo> stored = *lines; // ids of a rolled-back insert never reach the caller
    DbTransaction transaction;
    bool ok = transaction.ok();
    if (ok && bill.purchaseid > 0) {
        ok = (asRead ? WriteChangedColumns(*asRead, bill) : UpdateRow(bill)) == 1;
    } else if (ok) {
        ok = InsertRowReturningCount(bill) == 1;
        if (ok)
            bill.purchaseid = static_cast<int>(GetLastInsertId());
    }
    // The header goes first because the lines carry its id: for a purchase inserted as 57,
    // bill.purchaseid is 57 by now and is handed on for the lines.
    ok = ok && StoreBillLines(&PurchaseProductInfo::purchaseid, bill.purchaseid, stored, linesAsRead);
    ok = ok && transaction.Commit();
    if (!ok)
        return false;
    *purchase = bill;
    *lines = std::move(stored);
    return true;
}

bool DeletePurchaseWithLines(int purchaseid)
{
    DbTransaction transaction;
    bool ok = transaction.ok();
    // Exactly one purchase row has to go, so an id already deleted gives false and nothing is
    // committed. The lines' delete asks for no count, as a purchase may have none.
    ok = ok &&
         g_localDb.ExecSql(QStringLiteral("delete from purchase where purchaseid = ?"), {purchaseid}) == 1;
    ok = ok &&
         g_localDb.Execute(QStringLiteral("delete from purchaseproduct where purchaseid = ?"), {purchaseid});
    return ok && transaction.Commit();
}
