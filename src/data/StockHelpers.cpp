#include "data/StockHelpers.h"

#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/ProductHelpers.h"
#include "data/RowTables.h"
#include "platform/Clock.h"

#include <vector>

int InsertInStorage(const InStorageInfo& s)
{
    return InsertRowReturningCount(s);
}

int UpdateInStorage(const InStorageInfo& s)
{
    return UpdateRow(s);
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
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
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
        c.quantity = (IsStockInKind(type) ? innum : -outnum) * unitpercent;
        changes.push_back(c);
        g_localDb.NextRow();
    }
    // A failed statement stops the bill, while a product that no longer exists just changes
    // no row.
    for (const Change& c : changes)
        if (!g_localDb.Execute(
                QStringLiteral("update product set curstoragenum = curstoragenum + (?) where productid = ?"),
                {c.quantity, c.productid}))
            return false;
    if (!g_localDb.Execute(
            QStringLiteral("update instorage set isproc = 1 where instoragebillid = ? and type = ?"),
            {instoragebillid, type}))
        return false;
    return transaction.Commit();
}

int InsertInStorageBill(const InStorageBillInfo& b)
{
    return InsertRowReturningCount(b);
}

InStorageBillInfo LoadInStorageBill(int instoragebillid)
{
    return LoadRowById<InStorageBillInfo>(instoragebillid);
}

int InsertOutStorageBill(const OutStorageBillInfo& b)
{
    return InsertRowReturningCount(b);
}

OutStorageBillInfo LoadOutStorageBill(int outstoragebillid)
{
    return LoadRowById<OutStorageBillInfo>(outstoragebillid);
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
        {quantity, productid});
}

int DecreaseProductStock(int productid, double quantity)
{
    return g_localDb.ExecSql(
        QStringLiteral("update product set curstoragenum = curstoragenum - (?) where productid = ?"),
        {quantity, productid});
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
    if (QuantityCovers(stock, outnum))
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
    return LoadRowById<ProductInfo>(productid);
}
