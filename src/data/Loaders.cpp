#include "data/Loaders.h"

#include "data/RowIo.h"

using rowio::LoadRows;

// Each field is read from the column of its own name.
#define INT_F(f) row.f = rowio::Int(QStringLiteral(#f))
#define FLT_F(f) row.f = rowio::Float(QStringLiteral(#f))
#define TXT_F(f) row.f = rowio::Text(QStringLiteral(#f))
#define TXT_4(p)                                                                                             \
    TXT_F(p##0);                                                                                             \
    TXT_F(p##1);                                                                                             \
    TXT_F(p##2);                                                                                             \
    TXT_F(p##3)
#define TXT_6(p)                                                                                             \
    TXT_4(p);                                                                                                \
    TXT_F(p##4);                                                                                             \
    TXT_F(p##5)
#define TXT_8(p)                                                                                             \
    TXT_6(p);                                                                                                \
    TXT_F(p##6);                                                                                             \
    TXT_F(p##7)
#define TXT_12(p)                                                                                            \
    TXT_8(p);                                                                                                \
    TXT_F(p##8);                                                                                             \
    TXT_F(p##9);                                                                                             \
    TXT_F(p##10);                                                                                            \
    TXT_F(p##11)

void ReadCustomerRow(CustomerInfo* info)
{
    CustomerInfo& row = *info;
    INT_F(customerid);
    TXT_F(contactor);
    TXT_F(companyname);
    TXT_F(protectkeywords);
    TXT_F(seller);
    TXT_F(customertype);
    TXT_F(customerstate);
    TXT_F(totalinteg);
    TXT_F(valueeval);
    TXT_F(isshare);
    TXT_F(processor);
    TXT_F(phone);
    TXT_F(fax);
    TXT_F(email);
    TXT_F(address);
    TXT_F(zip);
    TXT_F(industry);
    TXT_F(area);
    TXT_F(fromwhere);
    TXT_F(netaddr);
    TXT_F(bank);
    TXT_F(bankaccount);
    FLT_F(accbalance);
    // Read like every other column, so that a record read and written back keeps them.
    TXT_F(recentcontent);
    TXT_F(recentresult);
    TXT_F(summary);
    TXT_F(addtime);
    TXT_F(begowntime);
    TXT_8(selfdef);
    TXT_F(hotcustomer);
    TXT_6(selfdefcombox);
    TXT_4(selfdeftime);
}

void ReadTransactionRow(TransactionInfo* info)
{
    TransactionInfo& row = *info;
    INT_F(transactionid);
    INT_F(customerid);
    TXT_F(contactorname);
    TXT_F(compname);
    INT_F(productcontentid);
    TXT_F(productname);
    TXT_F(producttable);
    FLT_F(checkedmoney);
    FLT_F(needcheckmoney);
    FLT_F(areadyrecvprice);
    TXT_F(recordtime);
    TXT_F(selltitle);
    TXT_F(sellno);
    INT_F(tradestatus);
    INT_F(contactneed);
    INT_F(contactstatus);
    FLT_F(productnum);
    FLT_F(doneprice);
    INT_F(isdelivery);
    INT_F(ispaid);
    FLT_F(yingshouprice);
    TXT_F(donetime);
    TXT_F(seller);
    FLT_F(integ);
    TXT_F(processor);
    TXT_F(compphone);
    TXT_F(summary);
    TXT_F(fax);
    TXT_F(addr);
    INT_F(aftersell);
    INT_F(aftersellday);
    FLT_F(totalprofits);
    INT_F(isreturn);
    TXT_8(selfdef);
    TXT_F(expectdeliverytime);
    FLT_F(returnmonery);
}

namespace {
// A single record by its key; the default record when the query fails or finds nothing.
template <class Row, class Reader> Row LoadOne(const QString& sql, int id, Reader read)
{
    Row row;
    if (!g_localDb.ExecQuery(sql, {id}) || g_localDb.GetRowCount() == 0)
        return row;
    while (!g_localDb.IsEof()) {
        read(&row);
        g_localDb.NextRow();
    }
    return row;
}

void ReadDeliveryProduct(DeliveryProductInfo& row)
{
    INT_F(deliveryproductid);
    INT_F(tradeid);
    INT_F(customerid);
    INT_F(productid);
    INT_F(deliveryid);
    INT_F(includetax);
    INT_F(isarrived);
    INT_F(unitid);
    INT_F(multunit);
    INT_F(multspecs);
    INT_F(type);
    FLT_F(perprice);
    FLT_F(num);
    FLT_F(discount);
    FLT_F(totalprice);
    FLT_F(unitpercent);
    FLT_F(returnnum);
    FLT_F(returnperprice);
    FLT_F(returndiscount);
    FLT_F(returntotalprice);
    TXT_F(productno);
    TXT_F(productname);
    TXT_F(specs);
    TXT_F(producttype);
    TXT_F(unit);
    TXT_F(summary);
    TXT_F(compname);
    TXT_F(contactorname);
    TXT_F(deliverytime);
    TXT_F(asstrade);
    TXT_F(deliverypersion);
    TXT_F(arrivetime);
    TXT_F(expressno);
    TXT_F(comphone);
    TXT_F(sellorpersion);
    TXT_12(selfdef);
    TXT_F(expectdeliverytime);
    TXT_F(picpath);
}

void ReadTransactionBrief(TransactionBriefInfo& row)
{
    INT_F(transactionid);
    TXT_F(selltitle);
    TXT_F(sellno);
}
} // namespace

CustomerInfo LoadCustomer(int customerid)
{
    return LoadOne<CustomerInfo>(QStringLiteral("select * from customers where customerid = ?"), customerid,
                                 ReadCustomerRow);
}

TransactionInfo LoadTransaction(int transactionid)
{
    return LoadOne<TransactionInfo>(QStringLiteral("select * from transactionlog where transactionid = ?"),
                                    transactionid, ReadTransactionRow);
}

std::vector<TransactionProductInfo> LoadTransactionProducts(int tradeid)
{
    // The line's copies of the bill's title, number, company, contact and time are not read.
    return LoadRows<TransactionProductInfo>(
        QStringLiteral("select * from transactionproduct where tradeid = ?"), {tradeid},
        [](TransactionProductInfo& row) {
            INT_F(transactionproductid);
            INT_F(tradeid);
            INT_F(customerid);
            INT_F(productid);
            INT_F(includetax);
            INT_F(unitid);
            INT_F(multunit);
            INT_F(multspecs);
            INT_F(type);
            FLT_F(perprice);
            FLT_F(num);
            FLT_F(discount);
            FLT_F(totalprice);
            FLT_F(profits);
            FLT_F(basecost0);
            FLT_F(tichengpercent);
            FLT_F(unitpercent);
            FLT_F(returnnum);
            FLT_F(returnperprice);
            FLT_F(returndiscount);
            FLT_F(returntotalprice);
            FLT_F(selfcost0);
            FLT_F(selfcost1);
            FLT_F(selfcost2);
            FLT_F(selfcost3);
            FLT_F(selfcost4);
            FLT_F(selfcost5);
            FLT_F(selfrecv0);
            FLT_F(selfrecv1);
            FLT_F(selfrecv2);
            FLT_F(selfrecv3);
            FLT_F(selfrecv4);
            FLT_F(selfrecv5);
            TXT_F(sellor);
            TXT_F(pricename);
            TXT_F(productno);
            TXT_F(productname);
            TXT_F(specs);
            TXT_F(producttype);
            TXT_F(unit);
            TXT_F(summary);
            TXT_F(area);
            TXT_12(selfdef);
            TXT_F(picpath);
        });
}

void ReadPurchaseProductRow(PurchaseProductInfo& row)
{
    INT_F(purchaseproductid);
    INT_F(purchaseid);
    INT_F(customerid);
    INT_F(productid);
    INT_F(includetax);
    INT_F(unitid);
    INT_F(multunit);
    INT_F(multspecs);
    INT_F(type);
    FLT_F(perprice);
    FLT_F(num);
    FLT_F(discount);
    FLT_F(totalprice);
    FLT_F(innum);
    FLT_F(uninnum);
    FLT_F(unitpercent);
    FLT_F(returnnum);
    FLT_F(returnperprice);
    FLT_F(returndiscount);
    FLT_F(returntotalprice);
    TXT_F(productno);
    TXT_F(productname);
    TXT_F(specs);
    TXT_F(producttype);
    TXT_F(unit);
    TXT_F(summary);
    TXT_F(purchasepersion);
    TXT_F(purchasetitle);
    TXT_F(purchaseno);
    TXT_F(supplier);
    TXT_F(purchasetime);
    TXT_12(selfdef);
    TXT_F(picpath);
}

std::vector<PurchaseProductInfo> LoadPurchaseProducts(int purchaseid)
{
    return LoadRows<PurchaseProductInfo>(QStringLiteral("select * from purchaseproduct where purchaseid = ?"),
                                         {purchaseid}, ReadPurchaseProductRow);
}

std::vector<ReturnProductInfo> LoadReturnProducts(int returngoodid)
{
    return LoadRows<ReturnProductInfo>(QStringLiteral("select * from returnproduct where returngoodid = ?"),
                                       {returngoodid}, [](ReturnProductInfo& row) {
                                           INT_F(returnproductid);
                                           INT_F(returngoodid);
                                           INT_F(tradeid);
                                           INT_F(customerid);
                                           INT_F(productid);
                                           INT_F(includetax);
                                           FLT_F(perprice);
                                           FLT_F(num);
                                           FLT_F(discount);
                                           FLT_F(totalprice);
                                           TXT_F(productno);
                                           TXT_F(productname);
                                           TXT_F(specs);
                                           TXT_F(producttype);
                                           TXT_F(unit);
                                           TXT_F(summary);
                                           TXT_F(compname);
                                           TXT_F(contactorname);
                                           TXT_F(returntime);
                                           TXT_F(returnpersion);
                                           TXT_F(asstrade);
                                           TXT_12(returnproductself);
                                       });
}

std::vector<DeclareProductInfo> LoadDeclareProducts(int declarepriceid)
{
    return LoadRows<DeclareProductInfo>(
        QStringLiteral("select * from declareproduct where declarepriceid = ?"), {declarepriceid},
        [](DeclareProductInfo& row) {
            INT_F(declareproductid);
            INT_F(declarepriceid);
            INT_F(customerid);
            INT_F(productid);
            INT_F(includetax);
            INT_F(unitid);
            INT_F(multunit);
            INT_F(multspecs);
            FLT_F(perprice);
            FLT_F(num);
            FLT_F(discount);
            FLT_F(totalprice);
            FLT_F(unitpercent);
            FLT_F(costprice);
            TXT_F(productno);
            TXT_F(productname);
            TXT_F(specs);
            TXT_F(producttype);
            TXT_F(unit);
            TXT_F(summary);
            TXT_F(contactorname);
            TXT_F(compname);
            TXT_F(declaretime);
            TXT_F(declarepersion);
            TXT_12(declareproductself);
            TXT_F(picpath);
            TXT_F(declareno);
            TXT_F(declaretitle);
        });
}

std::vector<DeliveryProductInfo> LoadDeliveryProductsOfDelivery(int deliveryid)
{
    return LoadRows<DeliveryProductInfo>(QStringLiteral("select * from deliveryproduct where deliveryid = ?"),
                                         {deliveryid}, ReadDeliveryProduct);
}

std::vector<DeliveryProductInfo> LoadDeliveryProductsOfTransaction(int tradeid)
{
    return LoadRows<DeliveryProductInfo>(QStringLiteral("select * from deliveryproduct where tradeid = ?"),
                                         {tradeid}, ReadDeliveryProduct);
}

std::vector<DeliveryProductInfo> LoadDeliveredProducts(int tradeid)
{
    return LoadRows<DeliveryProductInfo>(
        QStringLiteral("select * from deliveryproduct where tradeid = ? and deliverytime != ''"), {tradeid},
        ReadDeliveryProduct);
}

void ReadInStorageRow(InStorageInfo& row)
{
    INT_F(instorageid);
    INT_F(productid);
    INT_F(instoragebillid);
    INT_F(type);
    INT_F(isproc);
    INT_F(unitid);
    INT_F(multunit);
    INT_F(multspecs);
    INT_F(puchaseid);
    INT_F(customersupplyerid);
    FLT_F(innum);
    FLT_F(outnum);
    FLT_F(unitpercent);
    FLT_F(perprice);
    FLT_F(discount);
    FLT_F(totalprice);
    TXT_F(productname);
    TXT_F(productno);
    TXT_F(specs);
    TXT_F(producttype);
    TXT_F(storagename);
    TXT_F(intime);
    TXT_F(procpersion);
    TXT_F(addpersion);
    TXT_F(summary);
    TXT_F(productunit);
    TXT_F(supplierorcustomer);
    TXT_12(inproductselfdef);
    TXT_F(billname);
    TXT_F(productpic);
    TXT_F(tradepurchaseno);
    // The line's quantity in its bill's direction: taken in for kind 0, out for kind 1.
    if (row.type == 0)
        row.num = row.innum;
    else if (row.type == 1)
        row.num = row.outnum;
    else
        row.num = 0.0;
}

std::vector<InStorageInfo> LoadInStorageLines(int instoragebillid, int type)
{
    return LoadRows<InStorageInfo>(
        QStringLiteral("select * from instorage where instoragebillid = ? and type = ?"),
        {instoragebillid, type}, ReadInStorageRow);
}

std::vector<ContactorInfo> LoadContactors(int customerid)
{
    return LoadRows<ContactorInfo>(
        QStringLiteral("select * from contactor where customerid = ? and customerid != 0"), {customerid},
        [](ContactorInfo& row) {
            INT_F(contactorid);
            INT_F(customerid);
            INT_F(isprimary);
            TXT_F(contactorname);
            TXT_F(sex);
            TXT_F(birthday);
            TXT_F(department);
            TXT_F(position);
            TXT_F(phone);
            TXT_F(mobilephone);
            TXT_F(email);
            TXT_F(qq);
            TXT_F(msn);
            TXT_F(homeaddr);
            TXT_F(zip);
            TXT_F(favorite);
            TXT_F(summary);
        });
}

std::vector<StorageNameInfo> LoadStorages()
{
    return LoadRows<StorageNameInfo>(QStringLiteral("select * from storage"), {}, [](StorageNameInfo& row) {
        INT_F(storageid);
        TXT_F(storagename);
        TXT_F(canprocpersion);
    });
}

std::vector<ProductCheckInfo> LoadProductChecks(int checkstorageid)
{
    return LoadRows<ProductCheckInfo>(QStringLiteral("select * from productcheck where checkstorageid = ?"),
                                      {checkstorageid}, [](ProductCheckInfo& row) {
                                          INT_F(productcheckid);
                                          INT_F(checkstorageid);
                                          INT_F(productid);
                                          FLT_F(accnum);
                                          FLT_F(actualnum);
                                          FLT_F(disnum);
                                          FLT_F(perprice);
                                          FLT_F(totalprice);
                                          TXT_F(productinfo);
                                          TXT_F(summary);
                                      });
}

std::vector<RightSetInfo> LoadRightSet(int rightid)
{
    return LoadRows<RightSetInfo>(QStringLiteral("select * from rightset where rightid = ?"), {rightid},
                                  [](RightSetInfo& row) {
                                      INT_F(rightsetid);
                                      INT_F(rightid);
                                      INT_F(righttype);
                                      INT_F(rightvalue);
                                  });
}

std::vector<ProtectNumInfo> LoadProtectCustomerNum(int rightid)
{
    return LoadRows<ProtectNumInfo>(QStringLiteral("select * from protectcustomernum where rightid = ?"),
                                    {rightid}, [](ProtectNumInfo& row) {
                                        INT_F(protectcustomernumid);
                                        INT_F(rightid);
                                        INT_F(protectnum);
                                        TXT_F(customertype);
                                    });
}

std::vector<TransactionBriefInfo> LoadTransactionsOfCustomer(int customerid)
{
    return LoadRows<TransactionBriefInfo>(
        QStringLiteral("select transactionid, selltitle, sellno, customerid, donetime, seller, doneprice, "
                       "areadyrecvprice, ispaid, isdelivery from transactionlog where customerid = ?"),
        {customerid}, [](TransactionBriefInfo& row) {
            ReadTransactionBrief(row);
            INT_F(customerid);
            TXT_F(donetime);
            TXT_F(seller);
            FLT_F(doneprice);
            FLT_F(areadyrecvprice);
            INT_F(ispaid);
            INT_F(isdelivery);
        });
}

std::vector<TransactionBriefInfo> LoadTransactionTitle(int transactionid)
{
    return LoadRows<TransactionBriefInfo>(
        QStringLiteral("select transactionid, selltitle, sellno from transactionlog where transactionid = ?"),
        {transactionid}, ReadTransactionBrief);
}

std::vector<PurchaseInfo> LoadPurchasesOfCustomer(int customerid)
{
    return LoadRows<PurchaseInfo>(
        QStringLiteral("select purchaseid, purchasetilte, purchaseno from purchase where customerid = ?"),
        {customerid}, [](PurchaseInfo& row) {
            INT_F(purchaseid);
            TXT_F(purchasetilte);
            TXT_F(purchaseno);
        });
}
