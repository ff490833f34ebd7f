/*
 * Turns a record or bill id into filled row structures. Most loaders only name a row type and a
 * condition with a bound "?"; the generic helpers of RowIo.h and RowTables.h run the query and
 * copy the columns. Loaders that need a shorter column list or a value computed per row call
 * LoadRows with their own SQL and row reader instead. The Read functions serve callers that have
 * run a query themselves.
 */
#include "data/Loaders.h"

#include "data/RowIo.h"
#include "data/RowTables.h"

using rowio::LoadRows;

// Works on the current row of the shared result, so a caller looping over rows must not call a
// loader inside the loop: that would replace the result being read.
void ReadCustomerRow(CustomerInfo* info)
{
    ReadRow(info);
}

void ReadTransactionRow(TransactionInfo* info)
{
    ReadRow(info);
}

CustomerInfo LoadCustomer(int customerid)
{
    return LoadRowById<CustomerInfo>(customerid);
}

TransactionInfo LoadTransaction(int transactionid)
{
    return LoadRowById<TransactionInfo>(transactionid);
}

ReturnGoodsInfo LoadReturnGoods(int returngoodsid)
{
    return LoadRowById<ReturnGoodsInfo>(returngoodsid);
}

std::vector<TransactionProductInfo> LoadTransactionProducts(int tradeid)
{
    return LoadRowsWhere<TransactionProductInfo>(QStringLiteral("tradeid = ?"), {tradeid});
}

void ReadPurchaseProductRow(PurchaseProductInfo& row)
{
    ReadRow(&row);
}

std::vector<PurchaseProductInfo> LoadPurchaseProducts(int purchaseid)
{
    return LoadRowsWhere<PurchaseProductInfo>(QStringLiteral("purchaseid = ?"), {purchaseid});
}

std::vector<ReturnProductInfo> LoadReturnProducts(int returngoodid)
{
    return LoadRowsWhere<ReturnProductInfo>(QStringLiteral("returngoodid = ?"), {returngoodid});
}

std::vector<DeclareProductInfo> LoadDeclareProducts(int declarepriceid)
{
    return LoadRowsWhere<DeclareProductInfo>(QStringLiteral("declarepriceid = ?"), {declarepriceid});
}

std::vector<DeliveryProductInfo> LoadDeliveryProductsOfDelivery(int deliveryid)
{
    return LoadRowsWhere<DeliveryProductInfo>(QStringLiteral("deliveryid = ?"), {deliveryid});
}

std::vector<DeliveryProductInfo> LoadDeliveryProductsOfTransaction(int tradeid)
{
    return LoadRowsWhere<DeliveryProductInfo>(QStringLiteral("tradeid = ?"), {tradeid});
}

// A NULL deliverytime is left out as well, since comparing NULL with '' is not true in SQL.
std::vector<DeliveryProductInfo> LoadDeliveredProducts(int tradeid)
{
    return LoadRowsWhere<DeliveryProductInfo>(QStringLiteral("tradeid = ? and deliverytime != ''"),
                                              {tradeid});
}

// num is set after ReadRow because it depends on the type, innum and outnum just read. With innum
// 5 and outnum 0, type 0 gives 5, type 1 gives 0.
void ReadInStorageRow(InStorageInfo& row)
{
    ReadRow(&row);
    // The line's quantity in its bill's direction: taken in for kind 0, out for kind 1.
    if (row.type == 0)
        row.num = row.innum;
    else if (row.type == 1)
        row.num = row.outnum;
    else
        row.num = 0.0;
}

// Goes through LoadRows so that ReadInStorageRow fills num. The condition is appended directly to
// SelectSql(), and the parameters must stay in the order of the "?" marks.
std::vector<InStorageInfo> LoadInStorageLines(int instoragebillid, int type)
{
    return LoadRows<InStorageInfo>(TableOf<InStorageInfo>().SelectSql() +
                                       QStringLiteral("instoragebillid = ? and type = ?"),
                                   {instoragebillid, type}, ReadInStorageRow);
}

// The second test keeps contacts stored under customer 0 from being returned for id 0.
std::vector<ContactorInfo> LoadContactors(int customerid)
{
    return LoadRowsWhere<ContactorInfo>(QStringLiteral("customerid = ? and customerid != 0"), {customerid});
}

// The condition "1" is true for every row, so the whole table is loaded.
std::vector<StorageNameInfo> LoadStorages()
{
    return LoadRowsWhere<StorageNameInfo>(QStringLiteral("1"), {});
}

std::vector<ProductCheckInfo> LoadProductChecks(int checkstorageid)
{
    return LoadRowsWhere<ProductCheckInfo>(QStringLiteral("checkstorageid = ?"), {checkstorageid});
}

std::vector<RightSetInfo> LoadRightSet(int rightid)
{
    return LoadRowsWhere<RightSetInfo>(QStringLiteral("rightid = ?"), {rightid});
}

std::vector<ProtectNumInfo> LoadProtectCustomerNum(int rightid)
{
    return LoadRowsWhere<ProtectNumInfo>(QStringLiteral("rightid = ?"), {rightid});
}

std::vector<TransactionBriefInfo> LoadTransactionsOfCustomer(int customerid)
{
    return LoadRows<TransactionBriefInfo>(
        QStringLiteral("select transactionid, selltitle, sellno, customerid, donetime, seller, doneprice, "
                       "areadyrecvprice, ispaid, isdelivery from transactionlog where customerid = ?"),
        {customerid}, [](TransactionBriefInfo& row) { ReadRow(&row); });
}

// Only the three selected columns are read; amounts and the paid and delivery flags need
// LoadTransactionsOfCustomer.
std::vector<TransactionBriefInfo> LoadTransactionTitle(int transactionid)
{
    return LoadRows<TransactionBriefInfo>(
        QStringLiteral("select transactionid, selltitle, sellno from transactionlog where transactionid = ?"),
        {transactionid}, [](TransactionBriefInfo& row) { ReadRow(&row); });
}

// Not full purchase records: only the selected columns are filled.
std::vector<PurchaseInfo> LoadPurchasesOfCustomer(int customerid)
{
    return LoadRows<PurchaseInfo>(
        QStringLiteral("select purchaseid, purchasetilte, purchaseno from purchase where customerid = ?"),
        {customerid}, [](PurchaseInfo& row) { ReadRow(&row); });
}
