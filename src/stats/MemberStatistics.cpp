/*
 * Sums a member's figures in two ways: daily statistics into months or years, and the sold lines
 * of given deals into totals per product and then per catalogue folder. SumMemberStatsByPeriod()
 * takes its map keys from MemberStatPeriodKey(). LoadProductSaleTotals() reads g_localDb and sets
 * the contentId by which SumSalesByFolder() groups, so the load has to come first.
 */
#include "stats/MemberStatistics.h"

#include "data/LocalDatabase.h"
#include "data/Money.h"

#include <QStringList>

QString MemberStatPeriodKey(const QString& dayKey, int period)
{
    if (period == 2)
        return dayKey;
    // For 2013-09-12, period 0 cuts at index 7 and leaves 2013-09; a period other than 0 and 2
    // cuts at index 4 and leaves 2013.
    const qsizetype cut = period == 0 ? dayKey.lastIndexOf(u'-') : dayKey.indexOf(u'-');
    return cut < 0 ? QString() : dayKey.left(cut);
}

MemberStatsByKey SumMemberStatsByPeriod(const MemberStatsByKey& daily, int period)
{
    if (period == 2)
        return daily;
    MemberStatsByKey sums;
    for (const auto& [key, day] : daily) {
        MemberStatInfo& s = sums[MemberStatPeriodKey(key, period)];
        s.name = day.name;
        s.newCustomers += day.newCustomers;
        s.dealCount += day.dealCount;
        s.dealAmount += day.dealAmount;
        s.unreceivedAmount += day.unreceivedAmount;
        // Called after both amounts have taken in the day, so it works from the sums so far.
        s.UpdateReceived();
        s.contactCount += day.contactCount;
    }
    return sums;
}

bool LoadProductSaleTotals(const std::vector<int>& tradeIds, std::map<int, ProductSaleTotal>* products,
                           QString* error)
{
    products->clear();
    if (tradeIds.empty())
        return true;
    // SQLite binds at most 32766 values per statement: larger sets go in slices.
    constexpr size_t kSlice = 30000;
    // 70000 ids run as slices of 30000, 30000 and 10000 that add into the same map. An id repeated
    // within one slice counts once, but one repeated in two slices counts twice, so the ids have
    // to be unique.
    for (size_t start = 0; start < tradeIds.size(); start += kSlice) {
        const size_t end = std::min(tradeIds.size(), start + kSlice);
        QStringList marks;
        QVariantList params;
        for (size_t i = start; i < end; ++i) {
            marks << QStringLiteral("?");
            params << tradeIds[i];
        }
        const QString sql =
            QStringLiteral("select productid, num, unitpercent, totalprice, productname, productno, "
                           "specs, producttype from transactionproduct where tradeid in (%1) "
                           "order by tradeid, transactionproductid")
                .arg(marks.join(u','));
        if (!g_localDb.ExecQuery(sql, params)) {
            *error = QStringLiteral("查询数据库产品表失败");
            // The totals of earlier slices stay in the map, so it may be partial after this
            // return.
            return false;
        }
        while (!g_localDb.IsEof()) {
            int productId = 0;
            double num = 0, ratio = 1, total = 0;
            g_localDb.GetIntField(QStringLiteral("productid"), &productId);
            g_localDb.GetFloatField(QStringLiteral("num"), &num);
            g_localDb.GetFloatField(QStringLiteral("unitpercent"), &ratio);
            g_localDb.GetFloatField(QStringLiteral("totalprice"), &total);
            ProductSaleTotal& t = (*products)[productId];
            // Counted in base units: 2.25 boxes of 12 are 27 pieces, whatever unit each line
            // was sold in, so the lines of one product (and a folder's products) add up.
            t.saleCount = AddQuantities(t.saleCount, num * ratio);
            t.saleAmount += total;
            g_localDb.GetStringField(QStringLiteral("productname"), &t.productName);
            g_localDb.GetStringField(QStringLiteral("productno"), &t.productNo);
            g_localDb.GetStringField(QStringLiteral("specs"), &t.specs);
            g_localDb.GetStringField(QStringLiteral("producttype"), &t.productType);
            g_localDb.NextRow();
        }
    }
    bool ok = true;
    // The folders are looked up after the lines are read, because a new ExecQuery() inside that
    // loop would disturb the row position held by g_localDb. A failed lookup leaves folder 0 and
    // the loop goes on; a product without a row also keeps 0 but is no error.
    for (auto& [productId, total] : *products) {
        total.contentId = 0;
        if (!g_localDb.ExecQuery(QStringLiteral("select productcontent from product where productid = ?"),
                                 {productId})) {
            ok = false;
            continue;
        }
        if (!g_localDb.IsEof())
            g_localDb.GetIntField(QStringLiteral("productcontent"), &total.contentId);
    }
    if (!ok)
        *error = QStringLiteral("查询数据库产品表失败");
    return ok;
}

std::map<int, ProductSaleTotal> SumSalesByFolder(const std::map<int, ProductSaleTotal>& products)
{
    std::map<int, ProductSaleTotal> folders;
    for (const auto& [id, p] : products) {
        // A folder entry gets just the count and amount: its id is the map key, while contentId
        // and the texts keep their defaults.
        ProductSaleTotal& f = folders[p.contentId];
        f.saleCount = AddQuantities(f.saleCount, p.saleCount);
        f.saleAmount += p.saleAmount;
    }
    return folders;
}
