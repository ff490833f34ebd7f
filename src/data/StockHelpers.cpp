#include "data/StockHelpers.h"

#include "data/LocalDatabase.h"
#include "data/ProductHelpers.h"
#include "data/SqlWrite.h"
#include "platform/Clock.h"

#include <vector>

namespace {

// Quantities are stored with two decimals; compare them with this much slack.
constexpr double kQuantityTolerance = 0.000001;

std::vector<SqlField> InStorageFields(const InStorageInfo& s)
{
    return {{"productid", s.productid},
            {"productname", s.productname},
            {"productno", s.productno},
            {"specs", s.specs},
            {"producttype", s.producttype},
            {"storagename", s.storagename},
            {"innum", Amount(s.innum)},
            {"intime", s.intime},
            {"procpersion", s.procpersion},
            {"addpersion", s.addpersion},
            {"summary", s.summary},
            {"instoragebillid", s.instoragebillid},
            {"type", s.type},
            {"productunit", s.productunit},
            {"supplierorcustomer", s.supplierorcustomer},
            {"isproc", s.isproc},
            {"inproductselfdef0", s.inproductselfdef0},
            {"inproductselfdef1", s.inproductselfdef1},
            {"inproductselfdef2", s.inproductselfdef2},
            {"inproductselfdef3", s.inproductselfdef3},
            {"inproductselfdef4", s.inproductselfdef4},
            {"inproductselfdef5", s.inproductselfdef5},
            {"inproductselfdef6", s.inproductselfdef6},
            {"inproductselfdef7", s.inproductselfdef7},
            {"inproductselfdef8", s.inproductselfdef8},
            {"inproductselfdef9", s.inproductselfdef9},
            {"inproductselfdef10", s.inproductselfdef10},
            {"inproductselfdef11", s.inproductselfdef11},
            {"billname", s.billname},
            {"productpic", s.productpic},
            {"outnum", Amount(s.outnum)},
            {"unitid", s.unitid},
            {"multspecs", s.multspecs},
            {"multunit", s.multunit},
            {"unitpercent", Amount(s.unitpercent)},
            {"puchaseid", s.puchaseid},
            {"tradepurchaseno", s.tradepurchaseno},
            {"customersupplyerid", s.customersupplyerid},
            {"discount", Amount(s.discount)},
            {"perprice", Amount(s.perprice)},
            {"totalprice", Amount(s.totalprice)}};
}

} // namespace

int InsertInStorage(const InStorageInfo& s)
{
    return InsertRow("instorage", InStorageFields(s));
}

int UpdateInStorage(const InStorageInfo& s)
{
    return UpdateRow("instorage", InStorageFields(s), "instorageid", s.instorageid);
}

int DeleteInStorage(int instorageid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from instorage where instorageid = ?"), {instorageid});
}

int MarkInStorageProcessed(int instoragebillid, int type)
{
    return g_localDb.ExecSql(
        QStringLiteral("update instorage set isproc = 1 where instoragebillid = ? and type = ?"),
        {instoragebillid, type});
}

bool CarryOutStockBill(int instoragebillid, int type)
{
    try {
        DbTransaction transaction;
        if (!g_localDb.ExecQuery(QStringLiteral("select productid, innum, outnum, unitpercent from instorage "
                                                "where instoragebillid = ? and type = ? and isproc = 0"),
                                 {instoragebillid, type}))
            return false;
        struct Change
        {
            int productid;
            double quantity;
        };
        std::vector<Change> changes;
        g_localDb.GetRowCount();
        while (!g_localDb.IsEof()) {
            Change c{0, 0.0};
            double innum = 0.0, outnum = 0.0, unitpercent = 0.0;
            g_localDb.GetIntField(QStringLiteral("productid"), &c.productid);
            g_localDb.GetFloatField(QStringLiteral("innum"), &innum);
            g_localDb.GetFloatField(QStringLiteral("outnum"), &outnum);
            g_localDb.GetFloatField(QStringLiteral("unitpercent"), &unitpercent);
            c.quantity = IsStockInKind(type) ? innum * unitpercent : -outnum * unitpercent;
            changes.push_back(c);
            g_localDb.NextRow();
        }
        // Straight through the connection: a failed statement raises, while a product that no
        // longer exists just changes no row.
        CSqliteDatabase& db = g_localDb.Connection();
        for (const Change& c : changes)
            db.ExecDml(
                QStringLiteral("update product set curstoragenum = curstoragenum + (?) where productid = ?"),
                {Amount(c.quantity), c.productid});
        db.ExecDml(QStringLiteral("update instorage set isproc = 1 where instoragebillid = ? and type = ?"),
                   {instoragebillid, type});
        return transaction.Commit();
    } catch (const CSqliteException&) {
        return false;
    }
}

int InsertInStorageBill(const InStorageBillInfo& b)
{
    return InsertRow("instoragebill", {{"instoragestatus", b.instoragestatus},
                                       {"asspurchaseid", b.asspurchaseid},
                                       {"assreturngoodsid", b.assreturngoodsid},
                                       {"instoragetitle", b.instoragetitle},
                                       {"instorageno", b.instorageno},
                                       {"storagename", b.storagename},
                                       {"addpersion", b.addpersion},
                                       {"asspurchase", b.asspurchase},
                                       {"assreturngoods", b.assreturngoods},
                                       {"intime", b.intime},
                                       {"inpersion", b.inpersion},
                                       {"addtime", b.addtime},
                                       {"summary", b.summary},
                                       {"intype", b.intype},
                                       {"supplyerid", b.supplyerid},
                                       {"supplyername", b.supplyername}});
}

InStorageBillInfo LoadInStorageBill(int instoragebillid)
{
    InStorageBillInfo b;
    if (!g_localDb.ExecQuery(QStringLiteral("select * from instoragebill where instoragebillid = ?"),
                             {instoragebillid}))
        return b;
    if (g_localDb.GetRowCount() == 0)
        return b;
    while (!g_localDb.IsEof()) {
        g_localDb.GetIntField(QStringLiteral("instoragebillid"), &b.instoragebillid);
        g_localDb.GetStringField(QStringLiteral("instoragetitle"), &b.instoragetitle);
        g_localDb.GetStringField(QStringLiteral("instorageno"), &b.instorageno);
        g_localDb.GetStringField(QStringLiteral("storagename"), &b.storagename);
        g_localDb.GetStringField(QStringLiteral("addpersion"), &b.addpersion);
        g_localDb.GetStringField(QStringLiteral("asspurchase"), &b.asspurchase);
        g_localDb.GetStringField(QStringLiteral("assreturngoods"), &b.assreturngoods);
        g_localDb.GetIntField(QStringLiteral("asspurchaseid"), &b.asspurchaseid);
        g_localDb.GetIntField(QStringLiteral("assreturngoodsid"), &b.assreturngoodsid);
        g_localDb.GetIntField(QStringLiteral("instoragestatus"), &b.instoragestatus);
        g_localDb.GetStringField(QStringLiteral("intime"), &b.intime);
        g_localDb.GetStringField(QStringLiteral("inpersion"), &b.inpersion);
        g_localDb.GetStringField(QStringLiteral("addtime"), &b.addtime);
        g_localDb.GetStringField(QStringLiteral("summary"), &b.summary);
        g_localDb.GetIntField(QStringLiteral("intype"), &b.intype);
        g_localDb.GetStringField(QStringLiteral("supplyername"), &b.supplyername);
        g_localDb.GetIntField(QStringLiteral("supplyerid"), &b.supplyerid);
        g_localDb.NextRow();
    }
    return b;
}

int InsertOutStorageBill(const OutStorageBillInfo& b)
{
    return InsertRow("outstoragebill", {{"outstoragestatus", b.outstoragestatus},
                                        {"asstradeid", b.asstradeid},
                                        {"outstoragetitle", b.outstoragetitle},
                                        {"outstorageno", b.outstorageno},
                                        {"storagename", b.storagename},
                                        {"addpersion", b.addpersion},
                                        {"asstradetitle", b.asstradetitle},
                                        {"outtime", b.outtime},
                                        {"outpersion", b.outpersion},
                                        {"addtime", b.addtime},
                                        {"summary", b.summary},
                                        {"outtype", b.outtype},
                                        {"customerid", b.customerid},
                                        {"customername", b.customername}});
}

OutStorageBillInfo LoadOutStorageBill(int outstoragebillid)
{
    OutStorageBillInfo b;
    if (!g_localDb.ExecQuery(QStringLiteral("select * from outstoragebill where outstoragebillid = ?"),
                             {outstoragebillid}))
        return b;
    if (g_localDb.GetRowCount() == 0)
        return b;
    while (!g_localDb.IsEof()) {
        g_localDb.GetIntField(QStringLiteral("outstoragebillid"), &b.outstoragebillid);
        g_localDb.GetStringField(QStringLiteral("outstoragetitle"), &b.outstoragetitle);
        g_localDb.GetStringField(QStringLiteral("outstorageno"), &b.outstorageno);
        g_localDb.GetStringField(QStringLiteral("storagename"), &b.storagename);
        g_localDb.GetStringField(QStringLiteral("addpersion"), &b.addpersion);
        g_localDb.GetStringField(QStringLiteral("asstradetitle"), &b.asstradetitle);
        g_localDb.GetIntField(QStringLiteral("asstradeid"), &b.asstradeid);
        g_localDb.GetIntField(QStringLiteral("outstoragestatus"), &b.outstoragestatus);
        g_localDb.GetStringField(QStringLiteral("outtime"), &b.outtime);
        g_localDb.GetStringField(QStringLiteral("outpersion"), &b.outpersion);
        g_localDb.GetStringField(QStringLiteral("addtime"), &b.addtime);
        g_localDb.GetStringField(QStringLiteral("summary"), &b.summary);
        g_localDb.GetIntField(QStringLiteral("outtype"), &b.outtype);
        g_localDb.GetStringField(QStringLiteral("customername"), &b.customername);
        g_localDb.GetIntField(QStringLiteral("customerid"), &b.customerid);
        g_localDb.NextRow();
    }
    return b;
}

int SetOutStorageBillStatus(int outstoragestatus, int outstoragebillid)
{
    return g_localDb.ExecSql(
        QStringLiteral("update outstoragebill set outstoragestatus = ? where outstoragebillid = ?"),
        {outstoragestatus, outstoragebillid});
}

int IncreaseProductStock(int productid, double quantity)
{
    return g_localDb.ExecSql(
        QStringLiteral("update product set curstoragenum = curstoragenum + (?) where productid = ?"),
        {Amount(quantity), productid});
}

int DecreaseProductStock(int productid, double quantity)
{
    return g_localDb.ExecSql(
        QStringLiteral("update product set curstoragenum = curstoragenum - (?) where productid = ?"),
        {Amount(quantity), productid});
}

bool CheckStockForOut(int productid, const QString& storagename, double outnum, QString* message)
{
    QString ignored;
    if (!message)
        message = &ignored;
    if (!g_localDb.ExecQuery(
            QStringLiteral("select productid, sum(innum) as curinnum, sum(outnum) as curoutnum "
                           "from instorage where isproc = 1 and productid = ? and storagename = ? "
                           "group by productid"),
            {productid, storagename})) {
        *message = QStringLiteral("查询数据库产品表失败");
        return false;
    }
    double curinnum = 0.0;
    double curoutnum = 0.0;
    if (g_localDb.GetRowCount() > 0) {
        while (!g_localDb.IsEof()) {
            g_localDb.GetFloatField(QStringLiteral("curinnum"), &curinnum);
            g_localDb.GetFloatField(QStringLiteral("curoutnum"), &curoutnum);
            g_localDb.NextRow();
        }
    }
    const double stock = curinnum - curoutnum;
    if (outnum <= stock + kQuantityTolerance)
        return true;
    *message = QString::asprintf("库存数目%.2f小于出库数目%.2f", stock, outnum);
    return false;
}

double GetStockTotals(int productid, const QString& storagename)
{
    if (!g_localDb.ExecQuery(
            QStringLiteral("select storagename, productid, sum(innum) as totalinnum, "
                           "sum(outnum) as totaloutnum from instorage where isproc = 1 and "
                           "productid = ? and storagename = ? and "
                           "(datediff('day', intime, ?) >= 0) group by storagename, productid"),
            {productid, storagename, TodayText()}))
        return 0.0;
    double result = 0.0;
    if (g_localDb.GetRowCount() == 0)
        return result;
    while (!g_localDb.IsEof()) {
        double totalinnum = 0.0;
        double totaloutnum = 0.0;
        g_localDb.GetFloatField(QStringLiteral("totalinnum"), &totalinnum);
        g_localDb.GetFloatField(QStringLiteral("totaloutnum"), &totaloutnum);
        result = totalinnum - totaloutnum;
        g_localDb.NextRow();
    }
    return result;
}

ProductInfo LoadProduct(int productid)
{
    ProductInfo p;
    if (!g_localDb.ExecQuery(QStringLiteral("select * from product where productid = ?"), {productid}))
        return p;
    if (g_localDb.GetRowCount() == 0)
        return p;
    while (!g_localDb.IsEof()) {
        ReadProductRow(&p);
        g_localDb.NextRow();
    }
    return p;
}
