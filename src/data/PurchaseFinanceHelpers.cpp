#include "data/PurchaseFinanceHelpers.h"

#include "data/LocalDatabase.h"
#include "data/SqlWrite.h"

#include <vector>

namespace {

constexpr double kAmountTolerance = 0.000001;

std::vector<SqlField> PurchaseProductFields(const PurchaseProductInfo& p)
{
    return {{"purchaseid", p.purchaseid},
            {"customerid", p.customerid},
            {"productid", p.productid},
            {"productno", p.productno},
            {"productname", p.productname},
            {"specs", p.specs},
            {"producttype", p.producttype},
            {"unit", p.unit},
            {"perprice", Amount(p.perprice)},
            {"num", Amount(p.num)},
            {"discount", Amount(p.discount)},
            {"totalprice", Amount(p.totalprice)},
            {"includetax", p.includetax},
            {"summary", p.summary},
            {"innum", Amount(p.innum)},
            {"uninnum", Amount(p.uninnum)},
            {"purchasepersion", p.purchasepersion},
            {"purchasetitle", p.purchasetitle},
            {"purchaseno", p.purchaseno},
            {"supplier", p.supplier},
            {"purchasetime", p.purchasetime},
            {"selfdef0", p.selfdef0},
            {"selfdef1", p.selfdef1},
            {"selfdef2", p.selfdef2},
            {"selfdef3", p.selfdef3},
            {"selfdef4", p.selfdef4},
            {"selfdef5", p.selfdef5},
            {"selfdef6", p.selfdef6},
            {"selfdef7", p.selfdef7},
            {"selfdef8", p.selfdef8},
            {"selfdef9", p.selfdef9},
            {"selfdef10", p.selfdef10},
            {"selfdef11", p.selfdef11},
            {"picpath", p.picpath},
            {"unitid", p.unitid},
            {"multunit", p.multunit},
            {"multspecs", p.multspecs},
            {"unitpercent", Amount(p.unitpercent)},
            {"type", p.type},
            {"returnnum", Amount(p.returnnum)},
            {"returnperprice", Amount(p.returnperprice)},
            {"returndiscount", Amount(p.returndiscount)},
            {"returntotalprice", Amount(p.returntotalprice)}};
}

std::vector<SqlField> SupplyProductFields(const SupplyProductInfo& s)
{
    return {{"productid", s.productid},
            {"supplyerid", s.supplyerid},
            {"supplyer", s.supplyer},
            {"contactor", s.contactor},
            {"phone", s.phone},
            {"productname", s.productname},
            {"productspecs", s.productspecs},
            {"producttype", s.producttype},
            {"productno", s.productno},
            {"supplycostprice", Amount(s.supplycostprice)},
            {"sellprice", Amount(s.sellprice)},
            {"otherinfo", s.otherinfo},
            {"summary", s.summary}};
}

std::vector<SqlField> PlanPayFields(const PayPlanInfo& p)
{
    return {{"planpaytime", p.planpaytime},
            {"supplyerid", p.supplyerid},
            {"periode", p.periode},
            {"paymoney", Amount(p.paymoney)},
            {"responpersion", p.responpersion},
            {"addpersion", p.addpersion},
            {"purchaseid", p.purchaseid},
            {"supplyer", p.supplyer},
            {"purchasetitle", p.purchasetitle},
            {"paystatus", p.paystatus},
            {"summary", p.summary}};
}

std::vector<SqlField> YingShouFields(const YingShouPlanInfo& y)
{
    return {{"customerid", y.customerid},
            {"tradeid", y.tradeid},
            {"contactname", y.contactname},
            {"compname", y.compname},
            {"compphone", y.compphone},
            {"yinshouprice", Amount(y.yinshouprice)},
            {"owetime", y.owetime},
            {"expectrecvtime", y.expectrecvtime},
            {"isyingshoufinish", y.isyingshoufinish},
            {"addtime", y.addtime},
            {"responspersion", y.responspersion},
            {"addpersion", y.addpersion},
            {"summary", y.summary},
            {"expireday", Amount(y.expireday)},
            {"expirefees", Amount(y.expirefees)},
            {"sellno", y.sellno},
            {"selltitle", y.selltitle},
            {"yingshouplancount", y.yingshouplancount}};
}

std::vector<SqlField> YingShouRecordFields(const YingShouRecordInfo& r)
{
    return {{"yingshouinfoid", r.yingshouinfoid},
            {"customerid", r.customerid},
            {"tradeid", r.tradeid},
            {"sellno", r.sellno},
            {"paymethod", r.paymethod},
            {"checkstatus", r.checkstatus},
            {"checkhead", r.checkhead},
            {"compname", r.compname},
            {"inmoneyrecord", Amount(r.inmoneyrecord)},
            {"outmoneyrecord", Amount(r.outmoneyrecord)},
            {"owetime", r.owetime},
            {"addtime", r.addtime},
            {"responspersion", r.responspersion},
            {"addpersion", r.addpersion},
            {"summary", r.summary},
            {"prepayrecordid", r.prepayrecordid},
            {"yingshoutype", r.yingshoutype},
            {"recvno", r.recvno},
            {"recvbankacc", r.recvbankacc},
            {"recvbankid", r.recvbankid},
            {"type", r.type},
            {"decpremoney", Amount(r.decpremoney)},
            {"yewutype", r.yewutype},
            {"inbankmoney", Amount(r.inbankmoney)},
            {"outbankmoney", Amount(r.outbankmoney)}};
}

} // namespace

int InsertPurchase(const PurchaseInfo& p)
{
    return InsertRow("purchase", {{"customerid", p.customerid},
                                  {"supplier", p.supplier},
                                  {"contactor", p.contactor},
                                  {"phone", p.phone},
                                  {"fax", p.fax},
                                  {"purchasenum", p.purchasenum},
                                  {"purchaseacc", Amount(p.purchaseacc)},
                                  {"purchasetime", p.purchasetime},
                                  {"purchasestatus", p.purchasestatus},
                                  {"donetime", p.donetime},
                                  {"purchasepersion", p.purchasepersion},
                                  {"addpersion", p.addpersion},
                                  {"summary", p.summary},
                                  {"needpay", Amount(p.needpay)},
                                  {"haspaid", p.haspaid},
                                  {"purchasetilte", p.purchasetilte},
                                  {"purchaseno", p.purchaseno},
                                  {"instoragename", p.instoragename},
                                  {"needinstorage", p.needinstorage},
                                  {"asscustomerid", p.asscustomerid},
                                  {"asstradeid", p.asstradeid},
                                  {"asscustomername", p.asscustomername},
                                  {"asstradeno", p.asstradeno},
                                  {"purchasetype", p.purchasetype},
                                  {"returnpurchasemoney", Amount(p.returnpurchasemoney)}});
}

PurchaseInfo LoadPurchase(int purchaseid)
{
    PurchaseInfo p;
    if (!g_localDb.ExecQuery(QStringLiteral("select * from purchase where purchaseid = ?"), {purchaseid}))
        return p;
    if (g_localDb.GetRowCount() == 0)
        return p;
    const auto text = [](const char* column, QString* value) {
        g_localDb.GetStringField(QLatin1String(column), value);
    };
    const auto integer = [](const char* column, int* value) {
        g_localDb.GetIntField(QLatin1String(column), value);
    };
    const auto amount = [](const char* column, double* value) {
        g_localDb.GetFloatField(QLatin1String(column), value);
    };
    while (!g_localDb.IsEof()) {
        integer("purchaseid", &p.purchaseid);
        integer("customerid", &p.customerid);
        text("supplier", &p.supplier);
        text("contactor", &p.contactor);
        text("phone", &p.phone);
        text("fax", &p.fax);
        integer("purchasenum", &p.purchasenum);
        amount("purchaseacc", &p.purchaseacc);
        text("purchasetime", &p.purchasetime);
        integer("purchasestatus", &p.purchasestatus);
        text("donetime", &p.donetime);
        text("purchasepersion", &p.purchasepersion);
        text("addpersion", &p.addpersion);
        text("summary", &p.summary);
        integer("haspaid", &p.haspaid);
        amount("needpay", &p.needpay);
        text("purchasetilte", &p.purchasetilte);
        text("purchaseno", &p.purchaseno);
        text("instoragename", &p.instoragename);
        integer("needinstorage", &p.needinstorage);
        integer("asscustomerid", &p.asscustomerid);
        integer("asstradeid", &p.asstradeid);
        text("asscustomername", &p.asscustomername);
        text("asstradeno", &p.asstradeno);
        integer("purchasetype", &p.purchasetype);
        amount("returnpurchasemoney", &p.returnpurchasemoney);
        g_localDb.NextRow();
    }
    return p;
}

int SetPurchaseInStorageState(int needinstorage, int purchasestatus, int purchaseid)
{
    return g_localDb.ExecSql(
        QStringLiteral("update purchase set needinstorage = ?, purchasestatus = ? where purchaseid = ?"),
        {needinstorage, purchasestatus, purchaseid});
}

int SetPurchasePaidState(int haspaid, int purchasestatus, double needpay, int purchaseid)
{
    return g_localDb.ExecSql(
        QStringLiteral(
            "update purchase set haspaid = ?, purchasestatus = ?, needpay = ? where purchaseid = ?"),
        {haspaid, purchasestatus, Amount(needpay), purchaseid});
}

bool UpdatePurchasePaidState(int purchaseid, double paidTotal)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    if (!g_localDb.ExecQuery(
            QStringLiteral("select purchaseacc, needinstorage from purchase where purchaseid = ?"),
            {purchaseid}))
        return false;
    if (g_localDb.GetRowCount() < 1)
        return false;
    double purchaseacc = 0.0;
    int needinstorage = 0;
    g_localDb.GetFloatField(QStringLiteral("purchaseacc"), &purchaseacc);
    g_localDb.GetIntField(QStringLiteral("needinstorage"), &needinstorage);
    const int haspaid = paidTotal + kAmountTolerance >= purchaseacc ? 1 : 0;
    const int status = needinstorage != 0 ? 0 : (haspaid ? 2 : 0);
    if (SetPurchasePaidState(haspaid, status, purchaseacc - paidTotal, purchaseid) != 1)
        return false;
    return transaction.Commit();
}

bool UpdatePurchaseInStorageState(int purchaseid, int needinstorage)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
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
    return InsertRow("purchaseproduct", PurchaseProductFields(p));
}

int UpdatePurchaseProduct(const PurchaseProductInfo& p)
{
    return UpdateRow("purchaseproduct", PurchaseProductFields(p), "purchaseproductid", p.purchaseproductid);
}

int DeletePurchaseProducts(int purchaseid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from purchaseproduct where purchaseid = ?"),
                             {purchaseid});
}

int InsertSupplyProduct(const SupplyProductInfo& s)
{
    return InsertRow("supplyproduct", SupplyProductFields(s));
}

int UpdateSupplyProduct(const SupplyProductInfo& s)
{
    return UpdateRow("supplyproduct", SupplyProductFields(s), "supplyproductid", s.supplyproductid);
}

int DeleteSupplyProduct(int supplyproductid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from supplyproduct where supplyproductid = ?"),
                             {supplyproductid});
}

int InsertPlanPay(const PayPlanInfo& p)
{
    return InsertRow("planpay", PlanPayFields(p));
}

int UpdatePlanPay(const PayPlanInfo& p)
{
    return UpdateRow("planpay", PlanPayFields(p), "planpayid", p.planpayid);
}

int InsertYingShou(const YingShouPlanInfo& y)
{
    return InsertRow("yingshou", YingShouFields(y));
}

int UpdateYingShou(const YingShouPlanInfo& y)
{
    return UpdateRow("yingshou", YingShouFields(y), "yingshouid", y.yingshouid);
}

int InsertYingShouRecord(const YingShouRecordInfo& r)
{
    return InsertRow("yingshourecord", YingShouRecordFields(r));
}

int UpdateYingShouRecord(const YingShouRecordInfo& r)
{
    return UpdateRow("yingshourecord", YingShouRecordFields(r), "yingshourecordid", r.yingshourecordid);
}

double GetReceivedTotal(int tradeid, bool* ok)
{
    if (ok)
        *ok = true;
    if (tradeid < 1)
        return 0.0;
    if (!g_localDb.ExecQuery(QStringLiteral("select sum(inmoneyrecord) as totalyingshou from yingshourecord "
                                            "where tradeid = ? and yewutype = 0"),
                             {tradeid})) {
        if (ok)
            *ok = false;
        return 0.0;
    }
    double total = 0.0;
    if (g_localDb.GetRowCount() > 0)
        g_localDb.GetFloatField(QStringLiteral("totalyingshou"), &total);
    return total;
}

FeeInfo LoadFee(int feeid)
{
    FeeInfo f;
    if (!g_localDb.ExecQuery(QStringLiteral("select * from fees where feeid = ?"), {feeid}))
        return f;
    if (g_localDb.GetRowCount() == 0)
        return f;
    while (!g_localDb.IsEof()) {
        g_localDb.GetIntField(QStringLiteral("feeid"), &f.feeid);
        g_localDb.GetIntField(QStringLiteral("customerid"), &f.customerid);
        g_localDb.GetStringField(QStringLiteral("contactorname"), &f.contactorname);
        g_localDb.GetStringField(QStringLiteral("compname"), &f.compname);
        g_localDb.GetStringField(QStringLiteral("feetype"), &f.feetype);
        g_localDb.GetFloatField(QStringLiteral("fee"), &f.fee);
        g_localDb.GetStringField(QStringLiteral("feestatus"), &f.feestatus);
        g_localDb.GetStringField(QStringLiteral("feetime"), &f.feetime);
        g_localDb.GetStringField(QStringLiteral("sellpersion"), &f.sellpersion);
        g_localDb.GetStringField(QStringLiteral("donepersion"), &f.donepersion);
        g_localDb.GetStringField(QStringLiteral("addpersion"), &f.addpersion);
        g_localDb.GetStringField(QStringLiteral("summary"), &f.summary);
        g_localDb.NextRow();
    }
    return f;
}
