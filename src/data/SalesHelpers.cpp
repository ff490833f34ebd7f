#include "data/SalesHelpers.h"

#include "data/LocalDatabase.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/SqlWrite.h"

int InsertDeclarePrice(const DeclarePriceInfo& d)
{
    return InsertRow("declareprice", {{"customerid", d.customerid},
                                      {"declarepriceno", d.declarepriceno},
                                      {"contactorname", d.contactorname},
                                      {"compname", d.compname},
                                      {"phone", d.phone},
                                      {"customertype", d.customertype},
                                      {"declaretime", d.declaretime},
                                      {"declareendtime", d.declareendtime},
                                      {"declarepersion", d.declarepersion},
                                      {"addpersion", d.addpersion},
                                      {"summary", d.summary},
                                      {"declaretitle", d.declaretitle},
                                      {"declaretotalprice", Amount(d.declaretotalprice)}});
}

int InsertDeclareProduct(const DeclareProductInfo& d)
{
    return InsertRow("declareproduct", {{"declarepriceid", d.declarepriceid},
                                        {"customerid", d.customerid},
                                        {"productid", d.productid},
                                        {"productno", d.productno},
                                        {"productname", d.productname},
                                        {"specs", d.specs},
                                        {"producttype", d.producttype},
                                        {"unit", d.unit},
                                        {"perprice", Amount(d.perprice)},
                                        {"num", Amount(d.num)},
                                        {"discount", Amount(d.discount)},
                                        {"totalprice", Amount(d.totalprice)},
                                        {"includetax", d.includetax},
                                        {"summary", d.summary},
                                        {"compname", d.compname},
                                        {"contactorname", d.contactorname},
                                        {"declaretime", d.declaretime},
                                        {"declarepersion", d.declarepersion},
                                        {"declareproductself0", d.declareproductself0},
                                        {"declareproductself1", d.declareproductself1},
                                        {"declareproductself2", d.declareproductself2},
                                        {"declareproductself3", d.declareproductself3},
                                        {"declareproductself4", d.declareproductself4},
                                        {"declareproductself5", d.declareproductself5},
                                        {"declareproductself6", d.declareproductself6},
                                        {"declareproductself7", d.declareproductself7},
                                        {"declareproductself8", d.declareproductself8},
                                        {"declareproductself9", d.declareproductself9},
                                        {"declareproductself10", d.declareproductself10},
                                        {"declareproductself11", d.declareproductself11},
                                        {"picpath", d.picpath},
                                        {"unitid", d.unitid},
                                        {"multunit", d.multunit},
                                        {"multspecs", d.multspecs},
                                        {"unitpercent", Amount(d.unitpercent)},
                                        {"declareno", d.declareno},
                                        {"declaretitle", d.declaretitle},
                                        {"costprice", Amount(d.costprice)}});
}

namespace {

// Every column of transactionlog but the id, in the order of the stored statements.
std::vector<SqlField> TransactionFields(const TransactionInfo& t)
{
    return {{"customerid", t.customerid},
            {"contactorname", t.contactorname},
            {"compname", t.compname},
            {"compphone", t.compphone},
            {"fax", t.fax},
            {"addr", t.addr},
            {"productcontentid", t.productcontentid},
            {"productname", t.productname},
            {"producttable", t.producttable},
            {"isreturn", t.isreturn},
            {"contactneed", t.contactneed},
            {"contactstatus", t.contactstatus},
            {"productnum", Amount(t.productnum)},
            {"doneprice", Amount(t.doneprice)},
            {"isdelivery", t.isdelivery},
            {"ispaid", t.ispaid},
            {"yingshouprice", Amount(t.yingshouprice)},
            {"donetime", t.donetime},
            {"seller", t.seller},
            {"integ", Amount(t.integ)},
            {"processor", t.processor},
            {"summary", t.summary},
            {"selfdef0", t.selfdef0},
            {"selfdef1", t.selfdef1},
            {"selfdef2", t.selfdef2},
            {"selfdef3", t.selfdef3},
            {"selfdef4", t.selfdef4},
            {"selfdef5", t.selfdef5},
            {"selfdef6", t.selfdef6},
            {"selfdef7", t.selfdef7},
            {"aftersell", t.aftersell},
            {"aftersellday", t.aftersellday},
            {"totalprofits", Amount(t.totalprofits)},
            {"expectdeliverytime", t.expectdeliverytime},
            {"checkedmoney", Amount(t.checkedmoney)},
            {"needcheckmoney", Amount(t.needcheckmoney)},
            {"areadyrecvprice", Amount(t.areadyrecvprice)},
            {"recordtime", t.recordtime},
            {"selltitle", t.selltitle},
            {"sellno", t.sellno},
            {"tradestatus", t.tradestatus},
            {"returnmonery", Amount(t.returnmonery)}};
}

// Every column of transactionproduct but the id.
std::vector<SqlField> TransactionProductFields(const TransactionProductInfo& p)
{
    return {{"tradeid", p.tradeid},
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
            {"profits", Amount(p.profits)},
            {"includetax", p.includetax},
            {"summary", p.summary},
            {"selltitle", p.selltitle},
            {"sellno", p.sellno},
            {"compname", p.compname},
            {"contactor", p.contactor},
            {"area", p.area},
            {"sellor", p.sellor},
            {"selltime", p.selltime},
            {"tichengpercent", Amount(p.tichengpercent)},
            {"pricename", p.pricename},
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
            {"returntotalprice", Amount(p.returntotalprice)},
            {"selfcost0", Amount(p.selfcost0)},
            {"selfcost1", Amount(p.selfcost1)},
            {"selfcost2", Amount(p.selfcost2)},
            {"selfcost3", Amount(p.selfcost3)},
            {"selfcost4", Amount(p.selfcost4)},
            {"selfcost5", Amount(p.selfcost5)},
            {"selfrecv0", Amount(p.selfrecv0)},
            {"selfrecv1", Amount(p.selfrecv1)},
            {"selfrecv2", Amount(p.selfrecv2)},
            {"selfrecv3", Amount(p.selfrecv3)},
            {"selfrecv4", Amount(p.selfrecv4)},
            {"selfrecv5", Amount(p.selfrecv5)},
            {"basecost0", Amount(p.basecost0)}};
}

// Amounts compared after they were stored with two decimals.
constexpr double kQuantityTolerance = 0.000001;

} // namespace

int InsertTransaction(const TransactionInfo& t)
{
    return InsertRow("transactionlog", TransactionFields(t));
}

int UpdateTransaction(const TransactionInfo& t)
{
    return UpdateRow("transactionlog", TransactionFields(t), "transactionid", t.transactionid);
}

int InsertTransactionProduct(const TransactionProductInfo& p)
{
    return InsertRow("transactionproduct", TransactionProductFields(p));
}

int UpdateTransactionProduct(const TransactionProductInfo& p)
{
    return UpdateRow("transactionproduct", TransactionProductFields(p), "transactionproductid",
                     p.transactionproductid);
}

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
    return g_localDb.ExecSql(
        QStringLiteral("update transactionlog set isreturn = ?, returnmonery = ? where transactionid = ?"),
        {isreturn, Amount(returnmonery), transactionid});
}

int SetTransactionDelivered(int isdelivery, int transactionid)
{
    return g_localDb.ExecSql(
        QStringLiteral("update transactionlog set isdelivery = ?, tradestatus = (ispaid * ?) "
                       "where transactionid = ?"),
        {isdelivery, isdelivery, transactionid});
}

int SetTransactionPaid(int ispaid, double areadyrecvprice, double yingshouprice, int transactionid)
{
    return g_localDb.ExecSql(
        QStringLiteral("update transactionlog set ispaid = ?, tradestatus = (isdelivery * ?), "
                       "areadyrecvprice = ?, yingshouprice = ? where transactionid = ?"),
        {ispaid, ispaid, Amount(areadyrecvprice), Amount(yingshouprice), transactionid});
}

void GetTransactionAmounts(int transactionid, double* doneprice, double* areadyrecvprice,
                           double* yingshouprice)
{
    if (transactionid < 1)
        return;
    if (!g_localDb.ExecQuery(
            QStringLiteral("select areadyrecvprice, doneprice, yingshouprice from transactionlog "
                           "where transactionid = ?"),
            {transactionid}))
        return;
    if (g_localDb.GetRowCount() < 1)
        return;
    g_localDb.GetFloatField(QStringLiteral("doneprice"), doneprice);
    g_localDb.GetFloatField(QStringLiteral("areadyrecvprice"), areadyrecvprice);
    g_localDb.GetFloatField(QStringLiteral("yingshouprice"), yingshouprice);
}

bool IsTransactionDelivered(int tradeid, int* isdelivery)
{
    // The products whose ordered total exceeds what delivered bills carried of them.
    const QString sql = QStringLiteral(
        "select count(*) as shortcount from (select productid, sum(num) as ordered from transactionproduct "
        "where tradeid = ? group by productid) o where o.ordered - (select coalesce(sum(d.num), 0) "
        "from deliveryproduct d where d.tradeid = ? and d.productid = o.productid and d.deliverytime != '') "
        "> ?");
    if (!g_localDb.ExecQuery(sql, {tradeid, tradeid, kQuantityTolerance}) || g_localDb.GetRowCount() < 1)
        return false;
    int shortCount = 0;
    g_localDb.GetIntField(QStringLiteral("shortcount"), &shortCount);
    *isdelivery = shortCount == 0 ? 1 : 0;
    return true;
}

bool UpdateTransactionDeliveredState(int tradeid)
{
    if (tradeid < 1)
        return true;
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
    if (!g_localDb.ExecQuery(QStringLiteral("select doneprice from transactionlog where transactionid = ?"),
                             {tradeid}))
        return false;
    if (g_localDb.GetRowCount() < 1)
        return true; // no such transaction: nothing to keep in step
    double doneprice = 0.0;
    g_localDb.GetFloatField(QStringLiteral("doneprice"), &doneprice);
    bool ok = false;
    const double received = GetReceivedTotal(tradeid, &ok);
    if (!ok)
        return false;
    const int ispaid = received + kQuantityTolerance >= doneprice ? 1 : 0;
    if (SetTransactionPaid(ispaid, received, doneprice - received, tradeid) != 1)
        return false;
    return transaction.Commit();
}

int InsertDelivery(const DeliveryInfo& d)
{
    return InsertRow("delivery", {{"customerid", d.customerid},
                                  {"tradeid", d.tradeid},
                                  {"expresscompname", d.expresscompname},
                                  {"fax", d.fax},
                                  {"deliveryphone", d.deliveryphone},
                                  {"recvname", d.recvname},
                                  {"recvaddr", d.recvaddr},
                                  {"contactorname", d.contactorname},
                                  {"contactorphone", d.contactorphone},
                                  {"deliverypersion", d.deliverypersion},
                                  {"deliverytime", d.deliverytime},
                                  {"deliverno", d.deliverno},
                                  {"fees", Amount(d.fees)},
                                  {"arrivetime", d.arrivetime},
                                  {"summary", d.summary},
                                  {"deliverymethod", d.deliverymethod},
                                  {"sendno", d.sendno},
                                  {"deliveryproductvalue", Amount(d.deliveryproductvalue)},
                                  {"deliveryproductnum", Amount(d.deliveryproductnum)},
                                  {"addpersion", d.addpersion},
                                  {"asstradetitle", d.asstradetitle},
                                  {"expectarrivetime", d.expectarrivetime},
                                  {"expectdeliverytime", d.expectdeliverytime}});
}

int InsertDeliveryProduct(const DeliveryProductInfo& p)
{
    return InsertRow("deliveryproduct", {{"tradeid", p.tradeid},
                                         {"customerid", p.customerid},
                                         {"deliveryid", p.deliveryid},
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
                                         {"compname", p.compname},
                                         {"contactorname", p.contactorname},
                                         {"deliverytime", p.deliverytime},
                                         {"asstrade", p.asstrade},
                                         {"deliverypersion", p.deliverypersion},
                                         {"summary", p.summary},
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
                                         {"isarrived", p.isarrived},
                                         {"arrivetime", p.arrivetime},
                                         {"expressno", p.expressno},
                                         {"comphone", p.comphone},
                                         {"sellorpersion", p.sellorpersion},
                                         {"picpath", p.picpath},
                                         {"expectdeliverytime", p.expectdeliverytime},
                                         {"unitid", p.unitid},
                                         {"multunit", p.multunit},
                                         {"multspecs", p.multspecs},
                                         {"unitpercent", Amount(p.unitpercent)},
                                         {"type", p.type},
                                         {"returnnum", Amount(p.returnnum)},
                                         {"returnperprice", Amount(p.returnperprice)},
                                         {"returndiscount", Amount(p.returndiscount)},
                                         {"returntotalprice", Amount(p.returntotalprice)}});
}

DeliveryInfo LoadDelivery(int deliveryid)
{
    DeliveryInfo d;
    if (!g_localDb.ExecQuery(QStringLiteral("select * from delivery where deliveryid = ?"), {deliveryid}))
        return d;
    if (g_localDb.GetRowCount() == 0)
        return d;
    while (!g_localDb.IsEof()) {
        g_localDb.GetIntField(QStringLiteral("deliveryid"), &d.deliveryid);
        g_localDb.GetIntField(QStringLiteral("customerid"), &d.customerid);
        g_localDb.GetIntField(QStringLiteral("tradeid"), &d.tradeid);
        g_localDb.GetStringField(QStringLiteral("expresscompname"), &d.expresscompname);
        g_localDb.GetStringField(QStringLiteral("fax"), &d.fax);
        g_localDb.GetStringField(QStringLiteral("deliveryphone"), &d.deliveryphone);
        g_localDb.GetStringField(QStringLiteral("recvname"), &d.recvname);
        g_localDb.GetStringField(QStringLiteral("recvaddr"), &d.recvaddr);
        g_localDb.GetStringField(QStringLiteral("contactorname"), &d.contactorname);
        g_localDb.GetStringField(QStringLiteral("contactorphone"), &d.contactorphone);
        g_localDb.GetStringField(QStringLiteral("deliverypersion"), &d.deliverypersion);
        g_localDb.GetStringField(QStringLiteral("deliverytime"), &d.deliverytime);
        g_localDb.GetStringField(QStringLiteral("deliverno"), &d.deliverno);
        g_localDb.GetFloatField(QStringLiteral("fees"), &d.fees);
        g_localDb.GetStringField(QStringLiteral("arrivetime"), &d.arrivetime);
        g_localDb.GetStringField(QStringLiteral("summary"), &d.summary);
        g_localDb.GetStringField(QStringLiteral("deliverymethod"), &d.deliverymethod);
        g_localDb.GetStringField(QStringLiteral("sendno"), &d.sendno);
        g_localDb.GetStringField(QStringLiteral("addpersion"), &d.addpersion);
        g_localDb.GetFloatField(QStringLiteral("deliveryproductvalue"), &d.deliveryproductvalue);
        g_localDb.GetFloatField(QStringLiteral("deliveryproductnum"), &d.deliveryproductnum);
        g_localDb.GetStringField(QStringLiteral("expectarrivetime"), &d.expectarrivetime);
        g_localDb.GetStringField(QStringLiteral("asstradetitle"), &d.asstradetitle);
        g_localDb.GetStringField(QStringLiteral("expectdeliverytime"), &d.expectdeliverytime);
        g_localDb.NextRow();
    }
    return d;
}
