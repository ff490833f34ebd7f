/*
 * Writes, deletes and reads delivery bills and express companies in the local database, and
 * converts lines between orders, deliveries and out-storage bills. The conversions and the
 * remaining-quantity calculation work in memory and touch no table. StoreDeliveryBill and
 * DeleteDeliveryBill are the two writers that run in a transaction, because a bill, its lines and
 * the delivered state of its order have to change together. Both chain their steps through one ok
 * flag, so the first failing step skips the later ones and the commit. Money and quantities use
 * the shared unit-ratio rule of BaseRatio, which keeps delivered and ordered amounts comparable.
 */
#include "delivery/DeliveryStore.h"

#include "data/BillLines.h"
#include "data/KeptColumns.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SalesHelpers.h"
#include "data/StockHelpers.h"

#include <algorithm>
#include <map>

namespace {

// A ratio of 0 or below counts as 1, meaning the line is already in base units.
// RemainingOrderLines divides by this result, so it has to stay above 0.
double BaseRatio(double unitpercent)
{
    return unitpercent > 0 ? unitpercent : 1.0;
}

// The twelve user-defined values of a line and of a stock line, in the same order.
constexpr QString DeliveryProductInfo::*kLineSelf[] = {
    &DeliveryProductInfo::selfdef0, &DeliveryProductInfo::selfdef1,  &DeliveryProductInfo::selfdef2,
    &DeliveryProductInfo::selfdef3, &DeliveryProductInfo::selfdef4,  &DeliveryProductInfo::selfdef5,
    &DeliveryProductInfo::selfdef6, &DeliveryProductInfo::selfdef7,  &DeliveryProductInfo::selfdef8,
    &DeliveryProductInfo::selfdef9, &DeliveryProductInfo::selfdef10, &DeliveryProductInfo::selfdef11};
// Each table has to list the fields in the same sequence as kLineSelf: the copy pairs entries by
// index, so a swapped entry would put a value into the wrong user-defined field without any error.
constexpr QString TransactionProductInfo::*kOrderSelf[] = {
    &TransactionProductInfo::selfdef0,  &TransactionProductInfo::selfdef1,
    &TransactionProductInfo::selfdef2,  &TransactionProductInfo::selfdef3,
    &TransactionProductInfo::selfdef4,  &TransactionProductInfo::selfdef5,
    &TransactionProductInfo::selfdef6,  &TransactionProductInfo::selfdef7,
    &TransactionProductInfo::selfdef8,  &TransactionProductInfo::selfdef9,
    &TransactionProductInfo::selfdef10, &TransactionProductInfo::selfdef11};
constexpr QString InStorageInfo::*kStockSelf[] = {
    &InStorageInfo::inproductselfdef0,  &InStorageInfo::inproductselfdef1,
    &InStorageInfo::inproductselfdef2,  &InStorageInfo::inproductselfdef3,
    &InStorageInfo::inproductselfdef4,  &InStorageInfo::inproductselfdef5,
    &InStorageInfo::inproductselfdef6,  &InStorageInfo::inproductselfdef7,
    &InStorageInfo::inproductselfdef8,  &InStorageInfo::inproductselfdef9,
    &InStorageInfo::inproductselfdef10, &InStorageInfo::inproductselfdef11};

// N is deduced from both tables, so tables of different lengths do not compile. The target comes
// first and the source second, each followed by or following its own table.
template <class To, class From, size_t N>
void CopySelfDefs(To& to, QString To::*const (&toFields)[N], const From& from,
                  QString From::*const (&fromFields)[N])
{
    for (size_t i = 0; i < N; ++i)
        to.*toFields[i] = from.*fromFields[i];
}

} // namespace

std::vector<DeliveryProductInfo>
ConvertTransactionLinesToDeliveryProducts(const std::vector<TransactionProductInfo>& orderLines)
{
    std::vector<DeliveryProductInfo> lines;
    for (const TransactionProductInfo& s : orderLines) {
        DeliveryProductInfo d;
        d.tradeid = s.tradeid;
        d.customerid = s.customerid;
        d.productid = s.productid;
        d.productno = s.productno;
        d.productname = s.productname;
        d.specs = s.specs;
        d.producttype = s.producttype;
        d.unit = s.unit;
        d.perprice = s.perprice;
        d.num = s.num;
        d.discount = s.discount;
        d.totalprice = s.totalprice;
        d.includetax = s.includetax;
        d.summary = s.summary;
        d.picpath = s.picpath;
        d.unitid = s.unitid;
        d.multunit = s.multunit;
        d.multspecs = s.multspecs;
        d.unitpercent = s.unitpercent;
        d.returnnum = s.returnnum;
        d.returnperprice = s.returnperprice;
        d.returndiscount = s.returndiscount;
        d.returntotalprice = s.returntotalprice;
        CopySelfDefs(d, kLineSelf, s, kOrderSelf);
        // The ordered quantity is kept apart from num, so it still tells what the order asked for
        // once num is edited. Both start equal: an order line of 8 gives num 8 and orderedNum 8.
        d.orderedNum = s.num;
        d.reservedNum = 0;
        d.sellorpersion = s.sellor;
        d.asstrade = s.sellno;
        d.compname = s.compname;
        d.contactorname = s.contactor;
        lines.push_back(d);
    }
    return lines;
}

std::vector<DeliveryProductInfo>
ConvertStockLinesToDeliveryProducts(const std::vector<InStorageInfo>& stockLines)
{
    std::vector<DeliveryProductInfo> lines;
    for (const InStorageInfo& s : stockLines) {
        DeliveryProductInfo d;
        d.productid = s.productid;
        d.productname = s.productname;
        d.productno = s.productno;
        d.specs = s.specs;
        d.producttype = s.producttype;
        d.perprice = s.perprice;
        d.discount = s.discount;
        d.totalprice = s.totalprice;
        d.unitid = s.unitid;
        d.multunit = s.multunit;
        d.multspecs = s.multspecs;
        d.unitpercent = s.unitpercent;
        d.unit = s.productunit;
        // The delivered quantity is what left the stock on this line, so it comes from outnum and
        // not from the stock line's own num.
        d.num = s.outnum;
        d.picpath = s.productpic;
        CopySelfDefs(d, kLineSelf, s, kStockSelf);
        lines.push_back(d);
    }
    return lines;
}

std::vector<InStorageInfo>
ConvertTradeLinesToStockLines(const std::vector<TransactionProductInfo>& orderLines, const QString& addPerson)
{
    std::vector<InStorageInfo> lines;
    for (const TransactionProductInfo& s : orderLines) {
        InStorageInfo l;
        l.productid = s.productid;
        l.productname = s.productname;
        l.productno = s.productno;
        l.specs = s.specs;
        l.producttype = s.producttype;
        l.productunit = s.unit;
        l.outnum = s.num;
        // Both quantity fields start with the ordered quantity;
        // ConvertStockLinesToDeliveryProducts later reads outnum when such a line becomes a
        // delivery line.
        l.num = s.num;
        l.unitid = s.unitid;
        l.multunit = s.multunit;
        l.multspecs = s.multspecs;
        l.unitpercent = s.unitpercent;
        l.perprice = s.perprice;
        l.discount = s.discount;
        l.totalprice = s.totalprice;
        CopySelfDefs(l, kStockSelf, s, kOrderSelf);
        l.productpic = s.picpath;
        l.puchaseid = s.tradeid;
        l.tradepurchaseno = s.sellno;
        // An order without a company name is shown under its contact, so the customer text is
        // empty only when both are.
        l.supplierorcustomer = s.compname.isEmpty() ? s.contactor : s.compname;
        l.type = 1;
        l.addpersion = addPerson;
        lines.push_back(l);
    }
    return lines;
}

// Delivered quantities are pooled per product in base units, then used up by the order lines from
// first to last. With lines of 5 and 3 for one product at ratio 1 and 6 delivered, the first line
// takes 5 and drops out; the second takes the remaining 1 and is returned with quantity 2. The
// order of the input lines therefore decides which line keeps the rest.
std::vector<TransactionProductInfo> RemainingOrderLines(const std::vector<TransactionProductInfo>& ordered,
                                                        const std::vector<DeliveryProductInfo>& delivered)
{
    std::map<int, double> pool; // base units delivered per product, not yet set against a line
    for (const DeliveryProductInfo& d : delivered)
        pool[d.productid] = AddQuantities(pool[d.productid], d.num * BaseRatio(d.unitpercent));
    std::vector<TransactionProductInfo> rest;
    for (const TransactionProductInfo& o : ordered) {
        const double ratio = BaseRatio(o.unitpercent);
        const double want = o.num * ratio;
        // A reference, so that what this line takes is gone for the next line of the same product.
        // A product never delivered gets a new entry of 0 here.
        double& left = pool[o.productid];
        // A negative pool counts as nothing delivered, and a line takes no more than it wants; a
        // surplus stays in the pool for later lines.
        const double taken = std::min(std::max(left, 0.0), want);
        left -= taken;
        if (QuantityCovers(taken, want))
            continue; // nothing of this line is left
        TransactionProductInfo r = o;
        // Back from base units to the line's own unit: 2 boxes of 12 want 24, and with 6 delivered
        // the rest is 18 / 12 = 1.5 boxes.
        r.num = (want - taken) / ratio;
        // A rest whose total the cents cannot keep (its line's total was set below its price ×
        // quantity) keeps the line's own total, never the nearest end of the cents.
        // Its price as the line shows it, as every line's money counts it (LineMoneyOf).
        const std::optional<Money> restTotal =
            KeptLineTotal(PriceAsShown(r.perprice), r.num, r.discount > 0 ? r.discount : 100,
                          DiscountScale::Percent, ratio);
        r.totalprice = restTotal ? restTotal->ToDouble() : o.totalprice;
        rest.push_back(r);
    }
    return rest;
}

std::optional<Money> DeliveryLineTotal(const DeliveryProductInfo& line)
{
    return DeliveryLineMoney(line).total;
}

LineMoney DeliveryLineMoney(const DeliveryProductInfo& line)
{
    // A discount of 0 or below is taken as 100 percent, so a line without a discount keeps its
    // full price instead of becoming free.
    return LineMoneyOf(LineTotalCaption(), line.perprice, line.num, line.discount > 0 ? line.discount : 100,
                       DiscountScale::Percent, BaseRatio(line.unitpercent));
}

// Works on copies of the bill and its lines and hands them back after the commit, so a failed call
// leaves the caller's objects as they were. The steps depend on their order: the bill first,
// because its lines need its id, then the lines, then the delivered state of the orders.
bool StoreDeliveryBill(DeliveryInfo& bill, std::vector<DeliveryProductInfo>& lines, int previousTradeId,
                       int completedOutBillId, const DeliveryInfo* asRead,
                       const std::vector<DeliveryProductInfo>* linesAsRead)
{
    DeliveryInfo stored = bill;
    std::vector<DeliveryProductInfo> work = lines; // ids of a rolled-back insert never come back
    for (DeliveryProductInfo& l : work)
        l.deliveryid = stored.deliveryid;
    // A stored bill left as it was read, its lines alike, writes nothing, nor its order's state.
    if (asRead && stored.deliveryid > 0 && linesAsRead && completedOutBillId <= 0 &&
        previousTradeId == stored.tradeid && !ColumnsChanged(*asRead, stored) &&
        !LinesChanged(*linesAsRead, work))
        return true;
    DbTransaction transaction;
    bool ok = transaction.ok();
    // Exactly one row has to be written, so an update that finds no row fails the whole call. For
    // a new bill the id is read right after the insert, before the lines are inserted and can
    // change the last insert id.
    if (ok && stored.deliveryid > 0)
        ok = (asRead ? WriteChangedColumns(*asRead, stored) : UpdateRow(stored)) == 1;
    else if (ok && (ok = InsertRowReturningCount(stored) == 1))
        stored.deliveryid = static_cast<int>(GetLastInsertId());
    ok = ok && StoreBillLines(&DeliveryProductInfo::deliveryid, stored.deliveryid, work, linesAsRead);
    // Runs after the lines are written and inside the same transaction, so the order's state and
    // the delivery it reflects are committed together.
    ok = ok && UpdateTransactionDeliveredState(stored.tradeid);
    // A bill moved from one order to another changes both. With the same order before and after,
    // the call above has already done the work.
    if (ok && previousTradeId > 0 && previousTradeId != stored.tradeid)
        ok = UpdateTransactionDeliveredState(previousTradeId);
    // The goods of an out-storage bill are delivered once: its delivery and its "已完成" go
    // together or not at all.
    if (ok && completedOutBillId > 0)
        ok = SetOutStorageBillStatus(1, completedOutBillId) == 1;
    ok = ok && transaction.Commit();
    if (!ok)
        return false;
    // From here the caller holds the new bill id and the line ids, which a later call needs in
    // order to update instead of inserting again.
    bill = stored;
    lines = std::move(work);
    return true;
}

bool DeleteDeliveryBill(int deliveryid)
{
    // Read before the deletes, because the order id is needed for the state update after the
    // bill's row is gone.
    const DeliveryInfo bill = LoadRowById<DeliveryInfo>(deliveryid);
    DbTransaction transaction;
    bool ok =
        transaction.ok() &&
        g_localDb.Execute(QStringLiteral("delete from deliveryproduct where deliveryid = ?"), {deliveryid}) &&
        g_localDb.Execute(QStringLiteral("delete from delivery where deliveryid = ?"), {deliveryid});
    ok = ok && UpdateTransactionDeliveredState(bill.tradeid);
    return ok && transaction.Commit();
}

bool LoadDeliveriesWhere(const QString& condition, const QVariantList& params,
                         std::vector<DeliveryInfo>* rows)
{
    // An empty condition becomes one that holds for each row, so the query still gets a valid
    // condition text.
    return QueryRowsWhere(condition.isEmpty() ? QStringLiteral("1 = 1") : condition, params, rows);
}

bool LoadExpresses(std::vector<ExpressInfo>* rows)
{
    return QueryRowsWhere(QStringLiteral("1 = 1"), {}, rows);
}

int InsertExpress(ExpressInfo& express)
{
    const int written = InsertRowReturningCount(express);
    // The id is set only after a successful insert; otherwise the last insert id would belong to
    // some earlier row.
    if (written == 1)
        express.expressid = static_cast<int>(GetLastInsertId());
    return written;
}

int UpdateExpress(const ExpressInfo& express)
{
    return UpdateRow(express);
}

int DeleteExpress(int expressid)
{
    // The result tells whether the statement succeeded, as 1 or 0, and is not a count taken from
    // the database.
    return g_localDb.Execute(QStringLiteral("delete from expresscomp where expressid = ?"), {expressid}) ? 1
                                                                                                         : 0;
}

QString DeliveryQueryFailedText()
{
    return QStringLiteral("查询数据库 delivery失败");
}

QString DeliveryStoreFailedText()
{
    return QStringLiteral("保存发货记录失败");
}

QString ConfirmDeliveryLinkText()
{
    return QStringLiteral("确认发货");
}
