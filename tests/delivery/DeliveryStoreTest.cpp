/*
 * Checks how storing, moving and deleting delivery bills changes the delivered flag and the trade
 * status of their orders, and how order, stock and delivery lines are converted into each other.
 * The database tests store an order, add or remove bills and then fetch the order again by its id,
 * so they check what the bill functions left behind and not the caller's copy. Table dumps taken
 * before and after show that a refused store, or a bill without an order, leaves the tables
 * concerned as they were. The conversion test needs no fixture, since it works on values alone.
 */
#include "DeliveryFixture.h"

#include "data/Loaders.h"

namespace {

class DeliveredStateTest : public DeliveryTest
{
};

// One order with its bills. The outer vector of sent holds bills and the inner one their lines.
// The expected value serves for both isdelivery and tradestatus, which agree here because the
// orders are stored as paid.
struct StateCase
{
    const char* what;
    std::vector<TransactionProductInfo> ordered;
    std::vector<std::vector<DeliveryProductInfo>> sent; // one delivered bill each
    std::vector<DeliveryProductInfo> pending;           // one pending bill, when not empty
    int expected;
};

} // namespace

TEST_F(DeliveredStateTest, OrdersAreDeliveredWhenEveryProductIsCoveredInBaseUnits)
{
    // Quantities are summed per product in base units. 2 units of 12 make 24, so 24 pieces cover
    // them and 23 do not. Two lines of 3 and 5 need 8: a delivery of 5 would cover either line
    // alone but not their sum. An order without lines has nothing left to cover, so it counts as
    // delivered.
    const std::vector<StateCase> cases = {
        {"an order without lines", {}, {{DeliveryLine(1, 1)}}, {}, 1},
        {"4 + 6 of 10", {OrderLine(1, 10)}, {{DeliveryLine(1, 4)}, {DeliveryLine(1, 6)}}, {}, 1},
        {"4 of 10 and a pending 6", {OrderLine(1, 10)}, {{DeliveryLine(1, 4)}}, {DeliveryLine(1, 6)}, 0},
        {"A x 3 + A x 5 against 5", {OrderLine(1, 3), OrderLine(1, 5)}, {{DeliveryLine(1, 5)}}, {}, 0},
        {"A x 3 + A x 5 against 8", {OrderLine(1, 3), OrderLine(1, 5)}, {{DeliveryLine(1, 8)}}, {}, 1},
        {"2 dozen against 24 pieces", {OrderLine(1, 2, 10, 12)}, {{DeliveryLine(1, 24)}}, {}, 1},
        {"2 dozen against 23 pieces", {OrderLine(1, 2, 10, 12)}, {{DeliveryLine(1, 23)}}, {}, 0},
        {"another product", {OrderLine(1, 1), OrderLine(2, 1)}, {{DeliveryLine(1, 1)}}, {}, 0},
    };
    for (const StateCase& c : cases) {
        const TransactionInfo order = StoreOrder(c.ordered, 1);
        for (const std::vector<DeliveryProductInfo>& bill : c.sent)
            StoreBill(order.transactionid, bill);
        // The empty day makes this bill pending. In the case of 4 and a pending 6 only the 4 count
        // against 10, so the expected state is 0.
        if (!c.pending.empty())
            StoreBill(order.transactionid, c.pending, QString());
        const TransactionInfo stored = Order(order.transactionid);
        EXPECT_EQ(stored.isdelivery, c.expected) << c.what;
        EXPECT_EQ(stored.tradestatus, c.expected) << c.what; // paid orders
    }
}

TEST_F(DeliveredStateTest, DeletingABillAndPaymentDecideTheTradeStatus)
{
    const TransactionInfo paid = StoreOrder({OrderLine(1, 10)}, 1);
    StoreBill(paid.transactionid, {DeliveryLine(1, 4)});
    // 4 + 6 cover the 10 ordered. This bill is kept in a variable because deleting it later leaves
    // only 4.
    const DeliveryInfo six = StoreBill(paid.transactionid, {DeliveryLine(1, 6)});
    StoreBill(paid.transactionid, {DeliveryLine(1, 5)}, QString()); // pending: never counts
    EXPECT_EQ(Order(paid.transactionid).tradestatus, 1);
    ASSERT_TRUE(DeleteDeliveryBill(six.deliveryid));
    EXPECT_EQ(Order(paid.transactionid).isdelivery, 0);
    EXPECT_EQ(Order(paid.transactionid).tradestatus, 0);
    // The lines must go together with their bill, or they would stay behind under an id that no
    // bill has.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from deliveryproduct where deliveryid = ?"),
                    {six.deliveryid}),
              0);

    // Delivered but not paid: not completed.
    const TransactionInfo unpaid = StoreOrder({OrderLine(1, 2)}, 0);
    StoreBill(unpaid.transactionid, {DeliveryLine(1, 2)});
    EXPECT_EQ(Order(unpaid.transactionid).isdelivery, 1);
    // The two fields part here: 2 of 2 are delivered, so isdelivery is 1, but without payment the
    // trade status stays 0.
    EXPECT_EQ(Order(unpaid.transactionid).tradestatus, 0);

    // A bill of no order changes no order.
    const QStringList before = TableDump({"transactionlog"});
    // Order id 0 stands for no order, so the dump of all orders must stay the same although
    // product 1 is still open in one of them.
    StoreBill(0, {DeliveryLine(1, 2)});
    EXPECT_EQ(TableDump({"transactionlog"}), before);
}

TEST_F(DeliveredStateTest, MovingABillToAnotherOrderRecomputesBoth)
{
    const TransactionInfo first = StoreOrder({OrderLine(1, 2)});
    const TransactionInfo second = StoreOrder({OrderLine(1, 2)});
    DeliveryInfo bill = StoreBill(first.transactionid, {DeliveryLine(1, 2)});
    EXPECT_EQ(Order(first.transactionid).isdelivery, 1);
    // The lines are loaded from the database, so they come with the ids they were stored under.
    // Each holds its own tradeid, which has to be changed along with that of the bill.
    std::vector<DeliveryProductInfo> lines = LoadDeliveryProductsOfDelivery(bill.deliveryid);
    bill.tradeid = second.transactionid;
    for (DeliveryProductInfo& l : lines)
        l.tradeid = second.transactionid;
    // The last argument is the order the bill belonged to before. bill.tradeid already names the
    // new one, so nothing else in this call points to the first order, which has to become
    // undelivered again.
    ASSERT_TRUE(StoreDeliveryBill(bill, lines, first.transactionid));
    EXPECT_EQ(Order(first.transactionid).isdelivery, 0);
    EXPECT_EQ(Order(second.transactionid).isdelivery, 1);
}

TEST_F(DeliveredStateTest, AFailedStoreWritesNothing)
{
    const TransactionInfo order = StoreOrder({OrderLine(1, 2)});
    const QStringList before = TableDump({"delivery", "deliveryproduct", "transactionlog"});
    // Only the insert of a line is refused. A store that writes the bill first has to take that
    // row back when its line fails.
    RefusingTrigger refuse(QStringLiteral("before insert on deliveryproduct"));
    DeliveryInfo bill;
    bill.tradeid = order.transactionid;
    bill.deliverytime = QStringLiteral("2026-03-05");
    std::vector<DeliveryProductInfo> lines{DeliveryLine(1, 2)};
    EXPECT_FALSE(StoreDeliveryBill(bill, lines, 0));
    // The caller's objects must not keep the id of a row that was not stored, or they would look
    // like saved ones.
    EXPECT_EQ(bill.deliveryid, 0);
    EXPECT_EQ(lines[0].deliveryproductid, 0);
    EXPECT_EQ(TableDump({"delivery", "deliveryproduct", "transactionlog"}), before);
}

TEST(DeliveryConversions, OrderLinesStockLinesAndWhatIsLeft)
{
    // The order line is consistent in itself: 4 boxes of 12 at 2.5 make 120, and 90 percent of
    // that is the 108 in totalprice.
    TransactionProductInfo o;
    o.tradeid = 7;
    o.customerid = 3;
    o.productid = 5;
    o.productname = QStringLiteral("螺丝");
    o.unit = QStringLiteral("盒");
    o.num = 4;
    o.perprice = 2.5;
    o.discount = 90;
    o.unitpercent = 12;
    o.totalprice = 108;
    o.sellor = QStringLiteral("张三");
    o.sellno = QStringLiteral("NO: 1");
    o.compname = QStringLiteral("甲公司");
    o.contactor = QStringLiteral("李四");
    o.selfdef11 = QStringLiteral("2026-01-01");
    // at(0) throws when the conversion returns nothing, so an empty result fails the test instead
    // of reading past the end.
    const DeliveryProductInfo d = ConvertTransactionLinesToDeliveryProducts({o}).at(0);
    EXPECT_EQ(d.tradeid, 7);
    EXPECT_EQ(d.customerid, 3);
    EXPECT_EQ(d.productid, 5);
    EXPECT_EQ(d.unit, QStringLiteral("盒"));
    EXPECT_EQ(d.num, 4);
    EXPECT_EQ(d.discount, 90);
    EXPECT_EQ(d.unitpercent, 12);
    // The ordered quantity is kept beside num, where it remains known when the quantity sent is
    // changed.
    EXPECT_EQ(d.orderedNum, 4);
    EXPECT_EQ(d.sellorpersion, QStringLiteral("张三"));
    EXPECT_EQ(d.asstrade, QStringLiteral("NO: 1"));
    EXPECT_EQ(d.compname, QStringLiteral("甲公司"));
    EXPECT_EQ(d.contactorname, QStringLiteral("李四"));
    EXPECT_EQ(d.selfdef11, QStringLiteral("2026-01-01"));
    // The total computed from the delivery line equals that of the order line: 108 is 10800 cents.
    EXPECT_EQ(DeliveryLineTotal(d), Money::FromCents(10800));

    const InStorageInfo stock = ConvertTradeLinesToStockLines({o}, QStringLiteral("admin")).at(0);
    EXPECT_EQ(stock.outnum, 4);
    EXPECT_EQ(stock.productunit, QStringLiteral("盒"));
    EXPECT_EQ(stock.puchaseid, 7);
    EXPECT_EQ(stock.supplierorcustomer, QStringLiteral("甲公司"));
    const DeliveryProductInfo back = ConvertStockLinesToDeliveryProducts({stock}).at(0);
    EXPECT_EQ(back.num, 4);
    EXPECT_EQ(back.unit, QStringLiteral("盒"));
    // The way back through a stock line drops the links: the order, customer and delivery ids are
    // 0 although the stock line still holds 7 in puchaseid.
    EXPECT_EQ(back.tradeid, 0);
    EXPECT_EQ(back.customerid, 0);
    EXPECT_EQ(back.deliveryid, 0);
    EXPECT_EQ(back.selfdef11, QStringLiteral("2026-01-01"));

    // What is left: product 1 ordered 3 + 5 with 4 delivered, product 2 fully delivered.
    auto line = [](int product, double num) {
        TransactionProductInfo l;
        l.productid = product;
        l.num = num;
        l.perprice = 10;
        l.discount = 100;
        l.unitpercent = 1;
        return l;
    };
    DeliveryProductInfo sent1;
    sent1.productid = 1;
    sent1.num = 4;
    DeliveryProductInfo sent2;
    sent2.productid = 2;
    sent2.num = 2;
    // Product 1 has 3 + 5 = 8 ordered and 4 sent, so 4 are left, joined in one line worth 4 x 10 =
    // 40. Product 2 has 2 - 2 = 0 left and gets no line.
    const std::vector<TransactionProductInfo> rest =
        RemainingOrderLines({line(1, 3), line(1, 5), line(2, 2)}, {sent1, sent2});
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].num, 4);
    EXPECT_EQ(rest[0].totalprice, 40);
}
