#include "sales/ReturnEditing.h"

#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/RowTables.h"
#include "data/SalesHelpers.h"
#include "data/SqlWrite.h"
#include "data/StockHelpers.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "sales/ReturnTexts.h"

QString ReturnSaveFailedText()
{
    return QStringLiteral("保存退货记录失败");
}

QString ReturnDeleteFailedText()
{
    return QStringLiteral("删除退货记录失败");
}

QString ReturnStockInFailedText()
{
    return QStringLiteral("退货入库失败");
}

namespace {

// The order's return mark follows the return bills it still has: flagged while there is one,
// the returned amount their sum. An order id below 1 has no mark to keep.
bool ReturnRecomputeOrderMark(int tradeid)
{
    if (tradeid <= 0)
        return true;
    if (!g_localDb.ExecQuery(QStringLiteral("select count(*) as bills, ifnull(sum(returnmoney), 0) as money "
                                            "from returngoods where tradeid = ?"),
                             {tradeid}))
        return false;
    int bills = 0;
    double money = 0.0;
    g_localDb.GetIntField(QStringLiteral("bills"), &bills);
    g_localDb.GetFloatField(QStringLiteral("money"), &money);
    int changed = 0;
    // An order that no longer exists has no mark to set: that is no failure.
    return g_localDb.Execute(QStringLiteral("update transactionlog set isreturn = ?, returnmonery = ? "
                                            "where transactionid = ?"),
                             {bills > 0 ? 1 : 0, Amount(money), tradeid}, &changed);
}

bool ReturnDeleteLines(int returngoodsid)
{
    return g_localDb.Execute(QStringLiteral("delete from returnproduct where returngoodid = ?"),
                             {returngoodsid});
}

} // namespace

bool StoreReturnBill(ReturnGoodsInfo& bill, std::vector<ReturnProductInfo>& lines)
{
    std::vector<ReturnProductInfo> stored = lines;
    int id = bill.returngoodsid;
    int formerOrder = 0;
    {
        DbTransaction transaction;
        bool ok = transaction.ok();
        if (ok && id > 0) {
            // A bill linked to another order now leaves the former order's mark to be recomputed.
            formerOrder = LoadReturnGoods(id).tradeid;
            ok = UpdateRow(bill) == 1 && ReturnDeleteLines(id);
        } else if (ok) {
            ok = InsertRowReturningCount(bill) == 1;
            id = ok ? static_cast<int>(GetLastInsertId()) : 0;
        }
        for (ReturnProductInfo& line : stored) {
            if (!ok)
                break;
            line.returngoodid = id;
            line.customerid = bill.customerid;
            line.tradeid = bill.tradeid;
            line.compname = bill.compname;
            line.contactorname = bill.contactorname;
            line.returntime = bill.returntime;
            line.asstrade = bill.asstrade;
            line.returnpersion = bill.addperson;
            line.addpersion = bill.addperson;
            ok = InsertRowReturningCount(line) == 1;
            if (ok)
                line.returnproductid = static_cast<int>(GetLastInsertId());
        }
        ok = ok && ReturnRecomputeOrderMark(bill.tradeid);
        if (ok && formerOrder != bill.tradeid)
            ok = ReturnRecomputeOrderMark(formerOrder);
        if (!ok || !transaction.Commit()) {
            ShowMessage(ReturnSaveFailedText());
            return false;
        }
    }
    bill.returngoodsid = id;
    lines = std::move(stored);
    return true;
}

bool DeleteReturnBill(const ReturnGoodsInfo& bill)
{
    DbTransaction transaction;
    // The order is the stored bill's: the caller's copy may have been relinked in an editor.
    const ReturnGoodsInfo stored = LoadReturnGoods(bill.returngoodsid);
    const int tradeid = stored.returngoodsid > 0 ? stored.tradeid : bill.tradeid;
    const bool ok = transaction.ok() && ReturnDeleteLines(bill.returngoodsid) &&
                    g_localDb.Execute(QStringLiteral("delete from returngoods where returngoodsid = ?"),
                                      {bill.returngoodsid}) &&
                    ReturnRecomputeOrderMark(tradeid);
    if (!ok || !transaction.Commit()) {
        ShowMessage(ReturnDeleteFailedText());
        return false;
    }
    return true;
}

bool StoreReturnStockIn(const ReturnGoodsInfo& bill, const InStorageBillInfo& stockBill,
                        const std::vector<InStorageInfo>& stockLines, bool stockedIn)
{
    DbTransaction transaction;
    bool ok = transaction.ok() && InsertInStorageBill(stockBill) == 1;
    const int stockBillId = ok ? static_cast<int>(GetLastInsertId()) : 0;
    for (InStorageInfo line : stockLines) {
        if (!ok)
            break;
        line.instoragebillid = stockBillId;
        line.type = StockIn;
        line.isproc = 0;
        ok = InsertInStorage(line) == 1;
    }
    if (ok && stockedIn)
        ok = CarryOutStockBill(stockBillId, StockIn);
    // A stored bill is marked at once; a new one takes the mark with its first save.
    if (ok && bill.returngoodsid > 0)
        ok = g_localDb.Execute(
            QStringLiteral("update returngoods set returnproductstatus = 1 where returngoodsid = ?"),
            {bill.returngoodsid});
    if (!ok || !transaction.Commit()) {
        ShowMessage(ReturnStockInFailedText());
        return false;
    }
    return true;
}
