#pragma once

#include "data/Money.h"
#include "data/ProductRows.h"
#include "data/SalesRows.h"
#include "lists/BillLineMoney.h"

#include <QString>

#include <optional>
#include <vector>

// The money of an order's lines, without any widget: what a line costs and earns, the line a
// chosen product starts as, and the order's totals. Amounts are exact cents
// (data/Money.h); quantities, discounts and unit ratios keep their own precision.

// "成交总价": the caption of an order's total.
QString OrderTotalCaption();

// The line's six extra costs and six extra incomes, exact.
MoneySum OrderLineCosts(const TransactionProductInfo& line);
MoneySum OrderLineIncomes(const TransactionProductInfo& line);

// The total of a line from its quantity, price, discount (percent) and unit ratio; nothing when
// it is beyond what the cents keep.
std::optional<Money> OrderLineTotal(const TransactionProductInfo& line);
// OrderLineTotal, and nothing as well when the profit the line would have at that total is
// beyond what the cents keep: what the order's grid asks before it takes a number or a unit
// (lists/BillLineMoney.h), as a line's total and its profit are both stored. OrderLineMoney
// names, when there is none, the figure beyond: the line's 总价, or its 利润.
std::optional<Money> KeptOrderLineTotal(const TransactionProductInfo& line);
LineMoney OrderLineMoney(const TransactionProductInfo& line);
// Total and profit of a line from its quantity, price, discount (percent), unit ratio, base cost
// and extras. A total or a profit beyond what the cents keep leaves the line's as it is (the
// grid refuses what would make one).
void RecomputeOrderLine(TransactionProductInfo& line);

// The line a chosen product starts as: one of its unit at its declared price, full price, tax
// included, its cost price as the base cost, both as the line shows them (PriceAsShown).
TransactionProductInfo OrderLineOf(const ProductInfo& product);

// Appends a line for each chosen product the bill does not hold yet.
void AddOrderLines(std::vector<TransactionProductInfo>& lines, const std::vector<ProductInfo>& products);

// What an order's lines add up to: the sums of the line totals and profits as the lines show them
// (a stored line finer than a cent by the cents it shows, a new one rounded to the cent:
// StoredLineTotal), exact to the cent however many lines there are (the editor shows them; its OK
// refuses a sum beyond what the cents of an amount keep).
struct OrderTotals
{
    double quantity = 0;
    MoneySum total;
    MoneySum profit;

    // The total in Chinese capitals, from the same cents as the figures; empty for a total
    // beyond what the cents of an amount keep.
    QString Capitals() const
    {
        const std::optional<Money> kept = total.Kept();
        return kept ? kept->Capitals() : QString();
    }
};
OrderTotals SumOrderLines(const std::vector<TransactionProductInfo>& lines);
