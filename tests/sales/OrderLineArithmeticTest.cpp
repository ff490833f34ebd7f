// The money of order lines without any widget: line totals and profits, the line a product
// starts as, a unit change, and the totals of a bill with its capitals.
#include "sales/OrderLineArithmetic.h"
#include "lists/BillLineUnit.h"
#include "sales/ProductLineStart.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// The defaults make a plain line: discount is a percentage, so 100 is the full price, and ratio 1
// sells in the unit that is priced. The total and the profit stay unset until a test calls
// RecomputeOrderLine or writes them itself.
TransactionProductInfo Line(double num, double price, double discount = 100, double ratio = 1,
                            double basecost = 0)
{
    TransactionProductInfo l;
    l.num = num;
    l.perprice = price;
    l.discount = discount;
    l.unitpercent = ratio;
    l.basecost0 = basecost;
    return l;
}

// Goes through Money so that amounts are compared as text with two decimals. A direct comparison
// of doubles would fail on binary residue, as a third of a unit shows.
QString Cents(double amount)
{
    return Money::FromDouble(amount).Text();
}

TEST(OrderLineArithmeticTest, LineTotalAndProfitAreRoundedOnceToTheCent)
{
    struct Case
    {
        const char* what;
        TransactionProductInfo line;
        double cost;   // one extra cost
        double income; // one extra income
        const char* total;
        const char* profit;
    };
    // The total is num × ratio × price × discount / 100, and the profit takes off num × ratio ×
    // basecost. Two boxes of twelve at 5 give 120.00, less 24 × 1 leaves 96.00; 1500 grams at
    // 0.001 are 1.5 kilograms, so 3.00 less 1.50. In the last case the cost counts as 12.35: 100 -
    // 60 - 12.35 + 0.50 = 28.15, whereas rounding 28.155 at the end would give 28.16.
    const Case cases[] = {
        {"half a cent rounds up", Line(1, 19.99, 50), 0, 0, "10.00", "10.00"},
        {"half a cent below zero rounds down", Line(-1, 9.995), 0, 0, "-10.00", "-10.00"},
        {"a third of a unit", Line(1, 1.0 / 3.0), 0, 0, "0.33", "0.33"},
        {"boxes of twelve", Line(2, 5, 100, 12, 1), 0, 0, "120.00", "96.00"},
        {"grams of a kilogram price", Line(1500, 2, 100, 0.001, 1), 0, 0, "3.00", "1.50"},
        {"percent discount with cost", Line(3, 10, 85, 1, 4), 0, 0, "25.50", "13.50"},
        {"extra cost and income", Line(1, 100, 100, 1, 60), 12.345, 0.5, "100.00", "28.15"},
    };
    for (const Case& c : cases) {
        // RecomputeOrderLine writes its results into the line it is given and the table is const,
        // so a copy is computed.
        TransactionProductInfo l = c.line;
        l.selfcost3 = c.cost;
        l.selfrecv5 = c.income;
        RecomputeOrderLine(l);
        EXPECT_EQ(Cents(l.totalprice), QString::fromLatin1(c.total)) << c.what;
        EXPECT_EQ(Cents(l.profits), QString::fromLatin1(c.profit)) << c.what;
    }
}

TEST(OrderLineArithmeticTest, ChosenProductsBecomeLinesOnceAndAUnitChangeRecomputes)
{
    ProductInfo screw;
    screw.productid = 1;
    screw.productname = QStringLiteral("螺丝");
    screw.declareprice = 10;
    screw.costprice = 4;
    screw.unit = QStringLiteral("个");
    // Copied from the screw, so price, cost and unit agree and the two products differ in id and
    // name.
    ProductInfo nut = screw;
    nut.productid = 2;
    nut.productname = QStringLiteral("螺母");

    // The nut is already a line and the screw is chosen twice. Neither may be doubled, which
    // leaves the nut at index 0 and one screw at index 1.
    std::vector<TransactionProductInfo> lines{OrderLineOf(nut)};
    AddOrderLines(lines, {screw, nut, screw});
    ASSERT_EQ(lines.size(), 2u);
    const TransactionProductInfo& l = lines[1];
    EXPECT_EQ(l.productname, QStringLiteral("螺丝"));
    EXPECT_EQ(l.unit, QStringLiteral("个"));
    EXPECT_EQ(l.num, 1);
    EXPECT_EQ(l.discount, 100);
    EXPECT_EQ(l.unitpercent, 1);
    EXPECT_EQ(l.includetax, 1);
    // One piece at 10 that costs 4, so the total and the profit are already worked out before any
    // call to RecomputeOrderLine.
    EXPECT_EQ(Cents(l.totalprice), QStringLiteral("10.00"));
    EXPECT_EQ(Cents(l.profits), QStringLiteral("6.00"));

    // The unit is a name, a ratio and an id. Repriced tells the caller that the amounts no longer
    // fit the line, hence the recomputation that follows: 1 × 12 × 10 = 120.00, less 12 × 4 leaves
    // 72.00.
    EXPECT_EQ(TakeLineUnit(lines[1], &TransactionProductInfo::unit, LineUnit{QStringLiteral("箱"), 12, 7}),
              UnitEdit::Repriced);
    RecomputeOrderLine(lines[1]);
    EXPECT_EQ(lines[1].unitid, 7);
    EXPECT_EQ(lines[1].unit, QStringLiteral("箱"));
    EXPECT_EQ(lines[1].multunit, 1);
    EXPECT_EQ(Cents(lines[1].totalprice), QStringLiteral("120.00"));
    EXPECT_EQ(Cents(lines[1].profits), QStringLiteral("72.00"));
}

TEST(OrderLineArithmeticTest, TotalsAreSumsOfRoundedLinesWithCapitalsFromTheSameCents)
{
    // Each line is 0.33 once rounded, so the bill says 0.99; adding the raw thirds first would say
    // 1.00.
    std::vector<TransactionProductInfo> thirds(3, Line(1, 1.0 / 3.0));
    for (TransactionProductInfo& l : thirds)
        RecomputeOrderLine(l);
    // Neither 0.1 nor 0.01 is exact in binary, and a thousand additions let the error grow. The
    // sums still have to read 100.00 and 10.00.
    std::vector<TransactionProductInfo> cents(1000, Line(0.1, 0.1));
    for (TransactionProductInfo& l : cents)
        l.totalprice = 0.01;
    // Half cents go away from zero line by line: 10.00 - 0.01 = 9.99 for the total, and 0.125
    // becomes 0.13 for the profit.
    std::vector<TransactionProductInfo> mixed{Line(0.1, 0), Line(0.2, 0), Line(1, 0)};
    mixed[0].totalprice = 19.99 * 0.5; // 9.995: the line's own rounding is 10.00
    mixed[1].totalprice = -0.005;
    mixed[2].profits = 0.125;

    struct Case
    {
        const char* what;
        // Pointers spare the table a copy of the thousand lines. The vectors are declared above it
        // and so outlive it.
        const std::vector<TransactionProductInfo>* lines;
        const char* quantity;
        const char* total;
        const char* profit;
        // UTF-16, because the Chinese numerals do not fit the Latin-1 conversion used for the
        // other texts.
        const char16_t* capitals;
    };
    const std::vector<TransactionProductInfo> none;
    const Case cases[] = {
        {"no lines", &none, "0.00", "0.00", "0.00", u"零元整"},
        {"three thirds", &thirds, "3.00", "0.99", "0.99", u"玖角玖分"},
        {"a thousand cents", &cents, "100.00", "10.00", "0.00", u"壹拾元整"},
        {"each line rounded first", &mixed, "1.30", "9.99", "0.13", u"玖元玖角玖分"},
    };
    for (const Case& c : cases) {
        const OrderTotals t = SumOrderLines(*c.lines);
        EXPECT_EQ(QuantityText(t.quantity), QString::fromLatin1(c.quantity)) << c.what;
        EXPECT_EQ(t.total.Text(), QString::fromLatin1(c.total)) << c.what;
        EXPECT_EQ(t.profit.Text(), QString::fromLatin1(c.profit)) << c.what;
        EXPECT_EQ(t.Capitals(), QString::fromUtf16(c.capitals)) << c.what;
    }
}

} // namespace

TEST(OrderLineArithmeticTest, OrderAndQuotationLinesTakeTheProductsOwnFieldsInOrder)
{
    ProductInfo p;
    p.productid = 3;
    p.productno = QStringLiteral("LS-3");
    p.productpic = QStringLiteral("ls3.png");
    p.multunit = 1;
    p.declareprice = 2.5;
    // Addresses in field order let the loops reach the fields by index. Each field gets its own
    // number in the text, so a swapped or skipped field fails at its index.
    QString* productFields[] = {&p.selfdef0, &p.selfdef1, &p.selfdef2,  &p.selfdef3,
                                &p.selfdef4, &p.selfdef5, &p.selfdef6,  &p.selfdef7,
                                &p.selfdef8, &p.selfdef9, &p.selfdef10, &p.selfdef11};
    for (int i = 0; i < 12; ++i)
        *productFields[i] = QStringLiteral("自定义%1").arg(i);

    const TransactionProductInfo order = OrderLineOf(p);
    DeclareProductInfo quote;
    // The quotation line names its custom fields differently from the product, so the caller
    // passes their addresses, and their order decides which product field lands where. OrderLineOf
    // needs no such list.
    StartLineFromProduct(quote, p,
                         {&quote.declareproductself0, &quote.declareproductself1, &quote.declareproductself2,
                          &quote.declareproductself3, &quote.declareproductself4, &quote.declareproductself5,
                          &quote.declareproductself6, &quote.declareproductself7, &quote.declareproductself8,
                          &quote.declareproductself9, &quote.declareproductself10,
                          &quote.declareproductself11});
    const QString orderFields[] = {order.selfdef0, order.selfdef1, order.selfdef2,  order.selfdef3,
                                   order.selfdef4, order.selfdef5, order.selfdef6,  order.selfdef7,
                                   order.selfdef8, order.selfdef9, order.selfdef10, order.selfdef11};
    const QString quoteFields[] = {
        quote.declareproductself0, quote.declareproductself1,  quote.declareproductself2,
        quote.declareproductself3, quote.declareproductself4,  quote.declareproductself5,
        quote.declareproductself6, quote.declareproductself7,  quote.declareproductself8,
        quote.declareproductself9, quote.declareproductself10, quote.declareproductself11};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(orderFields[i], *productFields[i]) << i;
        EXPECT_EQ(quoteFields[i], *productFields[i]) << i;
    }
    // Both tuples must have the same type to stand in one braced list, so this compiles only while
    // the two line structs agree on the types of these fields.
    for (const auto& [productno, picpath, multunit, perprice, num, discount] :
         {std::tuple{order.productno, order.picpath, order.multunit, order.perprice, order.num,
                     order.discount},
          std::tuple{quote.productno, quote.picpath, quote.multunit, quote.perprice, quote.num,
                     quote.discount}}) {
        EXPECT_EQ(productno, QStringLiteral("LS-3"));
        EXPECT_EQ(picpath, QStringLiteral("ls3.png"));
        EXPECT_EQ(multunit, 1);
        EXPECT_EQ(perprice, 2.5);
        // The product sets neither value: 1 and 100 are what a line starts with, while the price
        // comes from declareprice.
        EXPECT_EQ(num, 1);
        EXPECT_EQ(discount, 100);
    }
}
