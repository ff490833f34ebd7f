/*
 * Works out the money of an order's lines and the sums over them, passing the line's fields to the
 * shared bill-line functions. The total comes first, from quantity, price, discount and unit
 * ratio; the profit is then worked out at that total with the base cost and the extras. A figure
 * that cannot be kept comes back as an empty optional: RecomputeOrderLine then leaves the field
 * alone, while OrderLineMoney names the figure.
 */
#include "sales/OrderLineArithmetic.h"

#include "data/StoredAmountSum.h"
#include "lists/BillLineNumberItem.h" // the one bill-line arithmetic: BillLineTotal, BillLineProfit
#include "sales/ProductLineStart.h"

#include <algorithm>

namespace {

MoneySum AmountsSum(std::initializer_list<double> amounts)
{
    MoneySum sum;
    // Each amount becomes Money before it is added, so 0.1 and 0.2 give exactly 0.30.
    for (double a : amounts)
        sum += Money::FromDouble(a);
    return sum;
}

std::optional<Money> OrderLineProfit(const TransactionProductInfo& l, Money total)
{
    return BillLineProfit(total.ToDouble(), l.num, l.unitpercent, l.basecost0, OrderLineCosts(l),
                          OrderLineIncomes(l));
}

} // namespace

QString OrderTotalCaption()
{
    return QStringLiteral("成交总价");
}

MoneySum OrderLineCosts(const TransactionProductInfo& l)
{
    return AmountsSum({l.selfcost0, l.selfcost1, l.selfcost2, l.selfcost3, l.selfcost4, l.selfcost5});
}

MoneySum OrderLineIncomes(const TransactionProductInfo& l)
{
    return AmountsSum({l.selfrecv0, l.selfrecv1, l.selfrecv2, l.selfrecv3, l.selfrecv4, l.selfrecv5});
}

std::optional<Money> OrderLineTotal(const TransactionProductInfo& l)
{
    return BillLineTotal(l.num, l.perprice, l.discount, l.unitpercent);
}

std::optional<Money> KeptOrderLineTotal(const TransactionProductInfo& l)
{
    return OrderLineMoney(l).total;
}

LineMoney OrderLineMoney(const TransactionProductInfo& l)
{
    LineMoney money =
        LineMoneyOf(LineTotalCaption(), l.perprice, l.num, l.discount, DiscountScale::Percent, l.unitpercent);
    // A total that fits can still lead to a profit that does not. The total is then withdrawn too,
    // so a caller needs to test only that; the profit's text is made first because it needs the
    // total.
    if (money.total && !OrderLineProfit(l, *money.total)) {
        money.beyond = {QStringLiteral("利润"),
                        BillLineProfitText(money.total->ToDouble(), l.num, l.unitpercent, l.basecost0,
                                           OrderLineCosts(l), OrderLineIncomes(l))};
        money.total.reset();
    }
    return money;
}

void RecomputeOrderLine(TransactionProductInfo& l)
{
    if (const std::optional<Money> total = OrderLineTotal(l))
        l.totalprice = total->ToDouble();
    // Reads l.totalprice, not the new total: if that was refused, the profit is worked out at the
    // total the line already had.
    if (const std::optional<Money> profit = OrderLineProfit(l, Money::FromDouble(l.totalprice)))
        l.profits = profit->ToDouble();
}

TransactionProductInfo OrderLineOf(const ProductInfo& p)
{
    TransactionProductInfo l;
    StartLineFromProduct(l, p,
                         {&l.selfdef0, &l.selfdef1, &l.selfdef2, &l.selfdef3, &l.selfdef4, &l.selfdef5,
                          &l.selfdef6, &l.selfdef7, &l.selfdef8, &l.selfdef9, &l.selfdef10, &l.selfdef11});
    // Set before RecomputeOrderLine, whose profit reads the base cost.
    l.basecost0 = PriceAsShown(p.costprice);
    RecomputeOrderLine(l);
    return l;
}

void AddOrderLines(std::vector<TransactionProductInfo>& lines, const std::vector<ProductInfo>& products)
{
    for (const ProductInfo& p : products) {
        // Looks through the lines as they grow, so a product chosen twice is also added once.
        const bool present = std::any_of(lines.begin(), lines.end(), [&p](const TransactionProductInfo& l) {
            return l.productid == p.productid;
        });
        if (!present)
            lines.push_back(OrderLineOf(p));
    }
}

OrderTotals SumOrderLines(const std::vector<TransactionProductInfo>& lines)
{
    OrderTotals totals;
    StoredAmountSum total;
    StoredAmountSum profit;
    for (const TransactionProductInfo& l : lines) {
        totals.quantity = AddQuantities(totals.quantity, l.num);
        total.AddDouble(StoredLineTotal(l));
        // a new line's profit is inserted rounded to the cent, a stored one's kept as stored
        profit.AddDouble(l.transactionproductid > 0 ? l.profits : Money::FromDouble(l.profits).ToDouble());
    }
    totals.total = total.Rounded();
    totals.profit = profit.Rounded();
    return totals;
}
