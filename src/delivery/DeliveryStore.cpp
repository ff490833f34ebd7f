#include "delivery/DeliveryStore.h"

#include "data/BillLines.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SalesHelpers.h"

#include <algorithm>
#include <map>

namespace {

double BaseRatio(double unitpercent)
{
    return unitpercent > 0 ? unitpercent : 1.0;
}

template <class Line> void CopySelfDefs(DeliveryProductInfo& to, const Line& from)
{
    to.selfdef0 = from.selfdef0;
    to.selfdef1 = from.selfdef1;
    to.selfdef2 = from.selfdef2;
    to.selfdef3 = from.selfdef3;
    to.selfdef4 = from.selfdef4;
    to.selfdef5 = from.selfdef5;
    to.selfdef6 = from.selfdef6;
    to.selfdef7 = from.selfdef7;
    to.selfdef8 = from.selfdef8;
    to.selfdef9 = from.selfdef9;
    to.selfdef10 = from.selfdef10;
    to.selfdef11 = from.selfdef11;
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
        CopySelfDefs(d, s);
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
        d.num = s.outnum;
        d.picpath = s.productpic;
        d.selfdef0 = s.inproductselfdef0;
        d.selfdef1 = s.inproductselfdef1;
        d.selfdef2 = s.inproductselfdef2;
        d.selfdef3 = s.inproductselfdef3;
        d.selfdef4 = s.inproductselfdef4;
        d.selfdef5 = s.inproductselfdef5;
        d.selfdef6 = s.inproductselfdef6;
        d.selfdef7 = s.inproductselfdef7;
        d.selfdef8 = s.inproductselfdef8;
        d.selfdef9 = s.inproductselfdef9;
        d.selfdef10 = s.inproductselfdef10;
        d.selfdef11 = s.inproductselfdef11;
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
        l.num = s.num;
        l.unitid = s.unitid;
        l.multunit = s.multunit;
        l.multspecs = s.multspecs;
        l.unitpercent = s.unitpercent;
        l.perprice = s.perprice;
        l.discount = s.discount;
        l.totalprice = s.totalprice;
        l.inproductselfdef0 = s.selfdef0;
        l.inproductselfdef1 = s.selfdef1;
        l.inproductselfdef2 = s.selfdef2;
        l.inproductselfdef3 = s.selfdef3;
        l.inproductselfdef4 = s.selfdef4;
        l.inproductselfdef5 = s.selfdef5;
        l.inproductselfdef6 = s.selfdef6;
        l.inproductselfdef7 = s.selfdef7;
        l.inproductselfdef8 = s.selfdef8;
        l.inproductselfdef9 = s.selfdef9;
        l.inproductselfdef10 = s.selfdef10;
        l.inproductselfdef11 = s.selfdef11;
        l.productpic = s.picpath;
        l.puchaseid = s.tradeid;
        l.tradepurchaseno = s.sellno;
        l.supplierorcustomer = s.compname.isEmpty() ? s.contactor : s.compname;
        l.type = 1;
        l.addpersion = addPerson;
        lines.push_back(l);
    }
    return lines;
}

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
        double& left = pool[o.productid];
        const double taken = std::min(std::max(left, 0.0), want);
        left -= taken;
        if (QuantityCovers(taken, want))
            continue; // nothing of this line is left
        TransactionProductInfo r = o;
        r.num = (want - taken) / ratio;
        r.totalprice =
            LineTotal(r.perprice, r.num, r.discount > 0 ? r.discount : 100, DiscountScale::Percent, ratio)
                .ToDouble();
        rest.push_back(r);
    }
    return rest;
}

double DeliveryLineTotal(const DeliveryProductInfo& line)
{
    return LineTotal(line.perprice, line.num, line.discount > 0 ? line.discount : 100, DiscountScale::Percent,
                     BaseRatio(line.unitpercent))
        .ToDouble();
}

bool StoreDeliveryBill(DeliveryInfo& bill, std::vector<DeliveryProductInfo>& lines, int previousTradeId)
{
    DeliveryInfo stored = bill;
    std::vector<DeliveryProductInfo> work = lines; // ids of a rolled-back insert never come back
    DbTransaction transaction;
    bool ok = transaction.ok();
    if (ok && stored.deliveryid > 0)
        ok = UpdateRow(stored) == 1;
    else if (ok && (ok = InsertRowReturningCount(stored) == 1))
        stored.deliveryid = static_cast<int>(GetLastInsertId());
    ok = ok && StoreBillLines(&DeliveryProductInfo::deliveryid, stored.deliveryid, work);
    ok = ok && UpdateTransactionDeliveredState(stored.tradeid);
    if (ok && previousTradeId > 0 && previousTradeId != stored.tradeid)
        ok = UpdateTransactionDeliveredState(previousTradeId);
    ok = ok && transaction.Commit();
    if (!ok)
        return false;
    bill = stored;
    lines = std::move(work);
    return true;
}

bool DeleteDeliveryBill(int deliveryid)
{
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
    return QueryRowsWhere(condition.isEmpty() ? QStringLiteral("1 = 1") : condition, params, rows);
}

bool LoadExpresses(std::vector<ExpressInfo>* rows)
{
    return QueryRowsWhere(QStringLiteral("1 = 1"), {}, rows);
}

int InsertExpress(ExpressInfo& express)
{
    const int written = InsertRowReturningCount(express);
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
