#include "sales/ReturnEditing.h"

#include "data/BillLines.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/RowTables.h"
#include "data/ScopedLookups.h"
#include "data/SqlWrite.h"
#include "data/StockHelpers.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

namespace {

QString ReturnSaveFailedText()
{
    return QStringLiteral("保存退货记录失败");
}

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

// The stock bill and its lines, carried into stock when stocked in directly, and the bill marked
// back in stock; inside the caller's transaction.
bool ReturnWriteStockIn(int returngoodsid, const ReturnStockIn& stockIn)
{
    // The in-storage bill as the user confirmed it: booked into stock ("直接入库") or left to
    // the keeper ("提交库管入库"); the one stock rule moves the stock.
    InStorageBillInfo bill = stockIn.bill;
    bill.instoragebillid = 0;
    bill.assreturngoodsid = returngoodsid;
    bill.intype = StockIn;
    bill.instoragestatus = stockIn.stockedIn ? 1 : 0;
    std::vector<InStorageInfo> lines = stockIn.lines;
    for (InStorageInfo& line : lines) {
        line.instorageid = 0;
        line.isproc = stockIn.stockedIn ? 1 : 0;
    }
    return StoreInStorageBill(bill, lines) &&
           g_localDb.Execute(
               QStringLiteral("update returngoods set returnproductstatus = 1 where returngoodsid = ?"),
               {returngoodsid});
}

} // namespace

bool CheckReturnModifyRights(const QString& addperson)
{
    if (!HasRight(&RightsInfo::modifyReturn)) {
        ShowMessage(QStringLiteral("您没有权限修改退货记录"));
        return false;
    }
    if (addperson.compare(g_currentUser.name, Qt::CaseInsensitive) != 0 &&
        !HasRight(&RightsInfo::modifyOthersReturn)) {
        ShowMessage(QStringLiteral("您没有权限修改他人的退货记录"));
        return false;
    }
    return true;
}

std::vector<ReturnProductInfo> ReturnLinesFromOrder(const std::vector<TransactionProductInfo>& lines)
{
    std::vector<ReturnProductInfo> out;
    for (const TransactionProductInfo& t : lines) {
        ReturnProductInfo l;
        l.customerid = t.customerid;
        l.productno = t.productno;
        l.productname = t.productname;
        l.specs = t.specs;
        l.producttype = t.producttype;
        l.unit = t.unit;
        l.unitpercent = t.unitpercent > 0 ? t.unitpercent : 1.0;
        l.perprice = t.perprice;
        l.num = t.num;
        l.discount = t.discount / 10.0; // the order's percent in tenths
        l.totalprice = t.totalprice;
        l.includetax = t.includetax;
        l.summary = t.summary;
        l.productid = t.productid;
        out.push_back(l);
    }
    return out;
}

bool MakeReturnStockLines(const std::vector<ReturnProductInfo>& lines, const QString& remark,
                          const QString& companyName, std::vector<InStorageInfo>* stockLines)
{
    stockLines->clear();
    for (const ReturnProductInfo& l : lines) {
        if (l.num <= 0)
            continue;
        InStorageInfo s;
        s.productid = l.productid;
        s.productname = l.productname;
        s.productno = l.productno;
        s.specs = l.specs;
        s.producttype = l.producttype;
        // A line in another unit goes back as that many base units of the product.
        const double ratio = l.unitpercent > 0 ? l.unitpercent : 1.0;
        s.productunit = l.unit;
        if (ratio != 1.0) {
            const ProductInfo product = LoadProduct(l.productid);
            if (!product.unit.isEmpty())
                s.productunit = product.unit;
        }
        s.innum = l.num * ratio;
        s.num = s.innum;
        s.unitpercent = 1.0;
        s.type = StockIn;
        s.isproc = 0;
        s.addpersion = g_currentUser.name;
        s.summary = remark;
        s.supplierorcustomer = companyName;
        s.intime = NowText();
        const std::vector<QString> storages = GetEmptyLineList(l.productid);
        if (storages.empty()) {
            ShowMessage(QStringLiteral("产品: %1, 没有指定仓库，不能入库").arg(l.productname));
            stockLines->clear();
            return false;
        }
        s.storagename = storages.front();
        stockLines->push_back(s);
    }
    if (stockLines->empty()) {
        ShowMessage(QStringLiteral("没有需要提交入库的产品"));
        return false;
    }
    return true;
}

bool AddReturnFromOrder(QWidget* parent, int transactionid)
{
    // Booking a return changes the return bills and the order's mark.
    if (!HasRight(&RightsInfo::modifyReturn)) {
        ShowMessage(QStringLiteral("您没有权限修改退货记录"));
        return false;
    }
    const TransactionInfo order = LoadTransaction(transactionid);
    if (order.transactionid <= 0) {
        ShowMessage(QStringLiteral("请选择成交记录"));
        return false;
    }
    ReturnEditRequest request;
    ReturnGoodsInfo& bill = request.bill;
    bill.tradeid = order.transactionid;
    bill.customerid = order.customerid;
    bill.contactorname = order.contactorname;
    bill.compname = order.compname;
    bill.compphone = order.compphone;
    bill.compfax = order.fax;
    bill.sellor = order.seller;
    bill.asstrade = order.selltitle;
    request.lines = ReturnLinesFromOrder(LoadTransactionProducts(order.transactionid));
    return RunReturnEditor(parent, request);
}

bool StoreReturnBill(ReturnGoodsInfo& bill, std::vector<ReturnProductInfo>& lines,
                     const ReturnStockIn* stockIn)
{
    std::vector<ReturnProductInfo> stored = lines;
    ReturnGoodsInfo written = bill;
    int id = bill.returngoodsid;
    int formerOrder = 0;
    bool ok = false;
    bool inStockAlready = false;
    {
        DbTransaction transaction;
        ok = transaction.ok();
        if (ok && id > 0) {
            // A bill linked to another order now leaves the former order's mark to be recomputed;
            // goods back in stock stay back in stock, and are never taken in twice.
            const ReturnGoodsInfo before = LoadReturnGoods(id);
            formerOrder = before.tradeid;
            if (before.returnproductstatus == 1) {
                written.returnproductstatus = 1;
                inStockAlready = stockIn != nullptr;
                ok = !inStockAlready;
            }
            ok = ok && UpdateRow(written) == 1;
        } else if (ok) {
            ok = InsertRowReturningCount(written) == 1;
            id = ok ? static_cast<int>(GetLastInsertId()) : 0;
        }
        for (ReturnProductInfo& line : stored) {
            line.customerid = written.customerid;
            line.tradeid = written.tradeid;
            line.compname = written.compname;
            line.contactorname = written.contactorname;
            line.returntime = written.returntime;
            line.asstrade = written.asstrade;
            line.returnpersion = written.addperson;
            line.addpersion = written.addperson;
        }
        ok = ok && StoreBillLines(&ReturnProductInfo::returngoodid, id, stored);
        if (ok && stockIn) {
            ok = ReturnWriteStockIn(id, *stockIn);
            written.returnproductstatus = 1;
        }
        ok = ok && ReturnRecomputeOrderMark(written.tradeid);
        if (ok && formerOrder != written.tradeid)
            ok = ReturnRecomputeOrderMark(formerOrder);
        ok = ok && transaction.Commit();
    }
    // Told once the transaction is over: nothing is held while the message is up.
    if (!ok) {
        ShowMessage(inStockAlready ? QStringLiteral("退货已入库，不能再次入库") : ReturnSaveFailedText());
        return false;
    }
    written.returngoodsid = id;
    bill = written;
    lines = std::move(stored);
    return true;
}

bool StoreReturnBillHead(ReturnGoodsInfo& bill)
{
    ReturnGoodsInfo written = bill;
    bool ok = false;
    {
        DbTransaction transaction;
        ok = transaction.ok() && bill.returngoodsid > 0;
        if (ok && LoadReturnGoods(bill.returngoodsid).returnproductstatus == 1)
            written.returnproductstatus = 1; // goods back in stock stay back in stock
        ok = ok && UpdateRow(written) == 1 && transaction.Commit();
    }
    if (!ok) {
        ShowMessage(ReturnSaveFailedText());
        return false;
    }
    bill = written;
    return true;
}

bool DeleteReturnBill(const ReturnGoodsInfo& bill)
{
    bool ok = false;
    {
        DbTransaction transaction;
        // The order is the stored bill's: the caller's copy may have been relinked in an editor.
        const ReturnGoodsInfo stored = LoadReturnGoods(bill.returngoodsid);
        const int tradeid = stored.returngoodsid > 0 ? stored.tradeid : bill.tradeid;
        ok = transaction.ok() && ReturnDeleteLines(bill.returngoodsid) &&
             g_localDb.Execute(QStringLiteral("delete from returngoods where returngoodsid = ?"),
                               {bill.returngoodsid}) &&
             ReturnRecomputeOrderMark(tradeid) && transaction.Commit();
    }
    if (!ok) {
        ShowMessage(QStringLiteral("删除退货记录失败"));
        return false;
    }
    return true;
}
