#include "sales/ReturnEditing.h"

#include "common/RecordEvents.h"
#include "data/BillLines.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/ScopedLookups.h"
#include "data/SqlWrite.h"
#include "data/StockHelpers.h"
#include "data/StoredAmountSum.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

QString ReturnSaveFailedText()
{
    return QStringLiteral("保存退货记录失败");
}

QString ReturnTakenInAlreadyText()
{
    return QStringLiteral("退货已入库，不能再次入库");
}

// The stock mark a bill is stored with. Its stock-in sets it, and it stays while an in-storage
// bill names the bill. Without one, a mark the bill already had (set by hand before) is kept
// while the form keeps it, and is never set anew: nothing was moved.
int ReturnStockMark(int shown, int stored, bool takenIn)
{
    if (takenIn)
        return 1;
    return shown != 0 && shown == stored ? shown : 0;
}

// The order's return mark follows the return bills it still has: flagged while there is one,
// the returned amount the sum their refunds show (two of 1.005 are 2.02), kept as the order stores
// it while that shows the same (ShownFigure). An order id below 1 has no mark to keep. A sum
// beyond what the cents keep is not stored: false, with the too-large message in *failure.
bool ReturnRecomputeOrderMark(int tradeid, QString* failure = nullptr)
{
    if (tradeid <= 0)
        return true;
    if (!g_localDb.ExecQuery(
            QStringLiteral("select count(*) as bills, amountsumexact(returnmoney) as money, "
                           "(select returnmonery from transactionlog where transactionid = ?) "
                           "as stored from returngoods where tradeid = ?"),
            {tradeid, tradeid}))
        return false;
    int bills = 0;
    StoredAmountSum money;
    double stored = 0.0;
    g_localDb.GetIntField(QStringLiteral("bills"), &bills);
    g_localDb.GetAmountSumField(QStringLiteral("money"), &money);
    g_localDb.GetFloatField(QStringLiteral("stored"), &stored);
    if (!money.Rounded().Kept()) {
        if (failure)
            *failure = TypedAmountRefusedText(ReturnRefundCaption(), money.Text(), NumberRefusal::TooLarge);
        return false;
    }
    int changed = 0;
    // An order that no longer exists has no mark to set: that is no failure.
    return g_localDb.Execute(
        QStringLiteral("update transactionlog set isreturn = ?, %1 where transactionid = ?")
            .arg(KeptAmountAssignment(QStringLiteral("returnmonery"))),
        QVariantList{bills > 0 ? 1 : 0} + KeptAmountValues(ShownFigure(money, stored)) +
            QVariantList{tradeid},
        &changed);
}

// Base units per unit of a returned line (a line without a ratio is in the base unit).
double ReturnLineRatio(const ReturnProductInfo& line)
{
    return line.unitpercent > 0 ? line.unitpercent : 1.0;
}

// The goods of returned lines per product, in base units: what a stock-in of them moves. Lines
// without a quantity move nothing.
std::map<int, double> ReturnGoodsPerProduct(const std::vector<ReturnProductInfo>& lines)
{
    std::map<int, double> goods;
    for (const ReturnProductInfo& l : lines)
        if (l.num > 0)
            goods[l.productid] = AddQuantities(goods[l.productid], l.num * ReturnLineRatio(l));
    return goods;
}

// What a stock-in's lines take in per product, in base units, booked or left to the keeper.
std::map<int, double> ReturnStockPerProduct(const std::vector<InStorageInfo>& lines)
{
    std::map<int, double> goods;
    for (const InStorageInfo& l : lines)
        goods[l.productid] = AddQuantities(goods[l.productid], l.innum * l.unitpercent);
    return goods;
}

bool ReturnSameGoods(const std::map<int, double>& a, const std::map<int, double>& b)
{
    auto covered = [](const std::map<int, double>& x, const std::map<int, double>& y) {
        for (const auto& [product, quantity] : x) {
            const auto other = y.find(product);
            const double there = other == y.end() ? 0.0 : other->second;
            if (!QuantityCovers(there, quantity) || !QuantityCovers(quantity, there))
                return false;
        }
        return true;
    };
    return covered(a, b) && covered(b, a);
}

bool ReturnDeleteLines(int returngoodsid)
{
    return g_localDb.Execute(QStringLiteral("delete from returnproduct where returngoodid = ?"),
                             {returngoodsid});
}

// The stock bill and its lines, carried into stock when stocked in directly; inside the caller's
// transaction.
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
    return StoreInStorageBill(bill, lines);
}

} // namespace

QString ReturnGoodsLockedText()
{
    return QStringLiteral("退货已入库，不能修改退货产品");
}

QString ReturnRefundCaption()
{
    return QStringLiteral("退款金额");
}

std::optional<bool> ReturnHasStockIn(int returngoodsid)
{
    if (returngoodsid <= 0)
        return false;
    if (!g_localDb.ExecQuery(
            QStringLiteral("select count(*) as n from instoragebill where assreturngoodsid = ?"),
            {returngoodsid}))
        return std::nullopt;
    int n = 0;
    g_localDb.GetIntField(QStringLiteral("n"), &n);
    return n > 0;
}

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

namespace {

// Quantities are told apart to the millionth.
constexpr double kQuantityUnits = 1e6;
constexpr double kLargestQuantityUnits = 9e15;

std::optional<qint64> QuantityUnits(double quantity)
{
    const double units = std::round(quantity * kQuantityUnits);
    if (!(std::fabs(units) < kLargestQuantityUnits))
        return std::nullopt;
    return static_cast<qint64>(units);
}

// Whether a returned line is at the terms of an order's line: the same product and unit ratio,
// the price as the lines show it and the discount (the order's percent in tenths).
bool ReturnAtOrderTerms(const ReturnProductInfo& r, const TransactionProductInfo& o)
{
    const double orderRatio = o.unitpercent > 0 ? o.unitpercent : 1.0;
    return r.productid == o.productid && QuantityUnits(ReturnLineRatio(r)) == QuantityUnits(orderRatio) &&
           Money::FromDouble(r.perprice) == Money::FromDouble(o.perprice) &&
           QuantityUnits(r.discount) == QuantityUnits(o.discount / 10.0);
}

bool ReturnSameTerms(const ReturnProductInfo& a, const ReturnProductInfo& b)
{
    return a.productid == b.productid &&
           QuantityUnits(ReturnLineRatio(a)) == QuantityUnits(ReturnLineRatio(b)) &&
           Money::FromDouble(a.perprice) == Money::FromDouble(b.perprice) &&
           QuantityUnits(a.discount) == QuantityUnits(b.discount);
}

} // namespace

std::optional<Money> ReturnRefundOfOrderLine(int tradeid, int returngoodsid,
                                             const std::vector<ReturnProductInfo>& lines, size_t line)
{
    if (tradeid <= 0 || line >= lines.size())
        return std::nullopt;
    const ReturnProductInfo& returned = lines[line];
    const std::optional<qint64> part = QuantityUnits(returned.num);
    if (!part || *part <= 0)
        return std::nullopt;
    // The order's line: its total as its lines show it, and what was sold of it.
    MoneySum total;
    double sold = 0.0;
    bool found = false;
    for (const TransactionProductInfo& o : LoadTransactionProducts(tradeid)) {
        if (!ReturnAtOrderTerms(returned, o))
            continue;
        found = true;
        total += Money::FromDouble(o.totalprice);
        sold = AddQuantities(sold, o.num);
    }
    const std::optional<qint64> soldUnits = QuantityUnits(sold);
    if (!found || !soldUnits || *soldUnits <= 0 || total < MoneySum())
        return std::nullopt;
    // What was returned of it before: the other bills of the order and the bill's other lines.
    std::vector<ReturnProductInfo> others;
    if (!QueryRowsWhere(QStringLiteral("tradeid = ? and returngoodid != ?"), {tradeid, returngoodsid},
                        &others))
        return std::nullopt;
    for (size_t i = 0; i < lines.size(); ++i)
        if (i != line)
            others.push_back(lines[i]);
    MoneySum refunded;
    double before = 0.0;
    for (const ReturnProductInfo& r : others) {
        if (!ReturnSameTerms(returned, r))
            continue;
        refunded += Money::FromDouble(r.totalprice);
        before = AddQuantities(before, r.num);
    }
    const MoneySum left = std::max(total - refunded, MoneySum());
    // The part that completes the line takes what is left of it.
    if (QuantityCovers(AddQuantities(before, returned.num), sold))
        return left.Kept();
    // A share: total × part ÷ sold, rounded once, half away from zero (both are positive).
    using Wide = MoneySum::Cents;
    const Wide scaled = total.CentsWide() * Wide(*part);
    const Wide share = (scaled * 2 + Wide(*soldUnits)) / (Wide(*soldUnits) * 2);
    if (share > Wide(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return std::min(MoneySum(Money::FromCents(static_cast<qint64>(share))), left).Kept();
}

void ReturnLinesAtOrderRefunds(int tradeid, int returngoodsid, std::vector<ReturnProductInfo>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (const std::optional<Money> refund = ReturnRefundOfOrderLine(tradeid, returngoodsid, lines, i))
            lines[i].totalprice = refund->ToDouble();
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
        // A line in another unit goes back as that many base units of the product, under the base
        // unit's name. Without that name (the product is gone) the line stays in its own unit: a
        // quantity never stands beside another unit's name. Both move num × ratio base units.
        const double ratio = ReturnLineRatio(l);
        s.productunit = l.unit;
        s.innum = l.num;
        s.unitpercent = ratio;
        if (ratio != 1.0) {
            const QString baseUnit = LoadProduct(l.productid).unit;
            if (!baseUnit.trimmed().isEmpty()) {
                s.productunit = baseUnit;
                s.innum = l.num * ratio;
                s.unitpercent = 1.0;
            }
        }
        s.num = s.innum;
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
    ReturnLinesAtOrderRefunds(order.transactionid, 0, request.lines);
    return RunReturnEditor(parent, request);
}

bool StoreReturnBill(ReturnGoodsInfo& bill, std::vector<ReturnProductInfo>& lines,
                     const ReturnStockIn* stockIn)
{
    std::vector<ReturnProductInfo> stored = lines;
    ReturnGoodsInfo written = bill;
    int id = bill.returngoodsid;
    int formerOrder = 0;
    QString failure = ReturnSaveFailedText();
    bool ok = false;
    {
        DbTransaction transaction;
        ok = transaction.ok();
        ReturnGoodsInfo before; // a new bill: nothing stored, nothing taken in
        bool takenIn = false;
        if (ok && id > 0) {
            // A bill linked to another order now leaves the former order's mark to be recomputed.
            before = LoadReturnGoods(id);
            formerOrder = before.tradeid;
            const std::optional<bool> named = ReturnHasStockIn(id);
            takenIn = named.value_or(false);
            ok = named.has_value();
            // Goods are taken in once, and what went into stock stays the bill's goods.
            if (ok && takenIn && stockIn) {
                failure = ReturnTakenInAlreadyText();
                ok = false;
            }
            if (ok && takenIn) {
                std::vector<ReturnProductInfo> former;
                ok = QueryRowsWhere(QStringLiteral("returngoodid = ?"), {id}, &former);
                if (ok && !ReturnSameGoods(ReturnGoodsPerProduct(former), ReturnGoodsPerProduct(stored))) {
                    failure = ReturnGoodsLockedText();
                    ok = false;
                }
            }
        }
        // The stock-in moves the goods of the lines stored with it, in base units.
        if (ok && stockIn &&
            !ReturnSameGoods(ReturnStockPerProduct(stockIn->lines), ReturnGoodsPerProduct(stored))) {
            failure = ReturnGoodsLockedText();
            ok = false;
        }
        written.returnproductstatus =
            ReturnStockMark(bill.returnproductstatus, before.returnproductstatus, takenIn || stockIn);
        if (ok && id > 0) {
            ok = UpdateRow(written) == 1;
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
        ok = ok && (!stockIn || ReturnWriteStockIn(id, *stockIn));
        ok = ok && ReturnRecomputeOrderMark(written.tradeid, &failure);
        if (ok && formerOrder != written.tradeid)
            ok = ReturnRecomputeOrderMark(formerOrder, &failure);
        ok = ok && transaction.Commit();
    }
    // Told once the transaction is over: nothing is held while the message is up.
    if (!ok) {
        ShowMessage(failure);
        return false;
    }
    written.returngoodsid = id;
    bill = written;
    lines = std::move(stored);
    NotifyRecordSaved(SavedRecordKind::Return);
    return true;
}

bool StoreReturnBillHead(ReturnGoodsInfo& bill)
{
    ReturnGoodsInfo written = bill;
    bool ok = false;
    {
        DbTransaction transaction;
        ok = transaction.ok() && bill.returngoodsid > 0;
        const std::optional<bool> takenIn = ok ? ReturnHasStockIn(bill.returngoodsid) : std::nullopt;
        ok = ok && takenIn.has_value();
        if (ok)
            written.returnproductstatus = ReturnStockMark(
                bill.returnproductstatus, LoadReturnGoods(bill.returngoodsid).returnproductstatus, *takenIn);
        ok = ok && UpdateRow(written) == 1 && transaction.Commit();
    }
    if (!ok) {
        ShowMessage(ReturnSaveFailedText());
        return false;
    }
    bill = written;
    NotifyRecordSaved(SavedRecordKind::Return);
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
    NotifyRecordSaved(SavedRecordKind::Return);
    return true;
}
