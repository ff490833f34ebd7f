#pragma once

#include "data/MemberStatRows.h"

#include <QString>

#include <map>
#include <vector>

// Per-day member figures keyed by the day "yyyy-MM-dd", and the same summed per period.
using MemberStatsByKey = std::map<QString, MemberStatInfo>;

// The period of a day key: 0 month (the key up to its last "-": 2013-09-12 gives 2013-09),
// 1 year (up to its first "-": 2013), else the day itself. A key without "-" gives "".
QString MemberStatPeriodKey(const QString& dayKey, int period);

// The daily figures summed per period (2: the daily figures unchanged); each period entry takes
// the member name of its days and the sums of their counts and amounts.
MemberStatsByKey SumMemberStatsByPeriod(const MemberStatsByKey& daily, int period);

// The sales of one product, or of one catalogue folder, by one member.
struct ProductSaleTotal
{
    double saleCount = 0;       // base units (quantity × unit ratio), summed at their own precision
    StoredAmountSum saleAmount; // the lines' stored totals as they show
    QString productName;
    QString productNo;
    QString specs;
    QString productType;
    int contentId = 0; // the catalogue folder of the product
};

// The lines of the given transactions summed per product id (one statement for all lines),
// with each product's catalogue folder; false after a failed query (*error says which text to
// show: "查询数据库产品表失败" when a product could not be read, those products count under
// folder 0).
bool LoadProductSaleTotals(const std::vector<int>& tradeIds, std::map<int, ProductSaleTotal>* products,
                           QString* error);
// The product totals summed per catalogue folder (only the folder that holds a product).
std::map<int, ProductSaleTotal> SumSalesByFolder(const std::map<int, ProductSaleTotal>& products);
