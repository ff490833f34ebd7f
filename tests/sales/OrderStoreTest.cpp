// Storing an order: all-or-nothing, lines reconciled by their own id (a product may appear
// twice), the lines carrying their order, and the return-visit plan of a new order.
#include "OrderTestSupport.h"

#include "data/Loaders.h"
#include "sales/OrderEditing.h"

#include <algorithm>

namespace {

// Fixture for the storing tests. They save through StoreOrder, then read the result back from the
// database with the loaders or with count queries.
class OrderStoreTest : public OrderTest
{
protected:
    // Leaves transactionid unset. A successful StoreOrder fills it in, so passing the same object
    // again modifies that order instead of adding a second one.
    static TransactionInfo NewOrder()
    {
        TransactionInfo o;
        o.customerid = 7;
        o.contactorname = QStringLiteral("王五");
        o.compname = QStringLiteral("东方公司");
        o.compphone = QStringLiteral("0755-1234");
        o.seller = QStringLiteral("admin");
        o.sellno = QStringLiteral("NO: 20260301-001");
        o.selltitle = QStringLiteral("春季订货");
        o.donetime = QStringLiteral("2026-03-01 10:00:00");
        o.area = QStringLiteral("华南");
        o.doneprice = 300;
        return o;
    }

    // Sorted by line id, so the tests can index the result whatever order the loader returns.
    static std::vector<TransactionProductInfo> Stored(int tradeid)
    {
        std::vector<TransactionProductInfo> lines = LoadTransactionProducts(tradeid);
        std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
            return a.transactionproductid < b.transactionproductid;
        });
        return lines;
    }
};

TEST_F(OrderStoreTest, NewOrderWithAProductTwiceKeepsBothLinesAndTheirOrder)
{
    TransactionInfo order = NewOrder();
    // The two lines differ only in their count, 2 and 4. Matching by product id would merge them
    // or overwrite one with the other.
    std::vector<TransactionProductInfo> lines{OrderLine(1, QStringLiteral("螺丝"), 2, 50),
                                              OrderLine(1, QStringLiteral("螺丝"), 4, 50)};
    ASSERT_TRUE(StoreOrder(order, lines, {}));
    ASSERT_GT(order.transactionid, 0);
    EXPECT_EQ(LoadTransaction(order.transactionid).sellno, QStringLiteral("NO: 20260301-001"));

    const auto stored = Stored(order.transactionid);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].num, 2);
    EXPECT_EQ(stored[1].num, 4);
    // StoreOrder writes the new ids back into the caller's vector. A later store of these lines
    // relies on them to tell an existing line from a new one.
    EXPECT_EQ(lines[0].transactionproductid, stored[0].transactionproductid);
    EXPECT_EQ(lines[1].transactionproductid, stored[1].transactionproductid);
    // The test gives the lines no customer, area or seller, so these values have to come from the
    // order.
    EXPECT_EQ(stored[0].customerid, 7);
    EXPECT_EQ(stored[0].area, QStringLiteral("华南"));
    EXPECT_EQ(stored[0].sellor, QStringLiteral("admin"));
    // The copies the bought-products list shows.
    EXPECT_EQ(
        OrderCount(QStringLiteral("select count(*) as n from transactionproduct where sellno = ? and "
                                  "selltitle = ? and selltime = ? and compname = ? and contactor = ?"),
                   {order.sellno, order.selltitle, order.donetime, order.compname, order.contactorname}),
        2);
    EXPECT_TRUE(log.Texts().isEmpty());
}

TEST_F(OrderStoreTest, ModifyReconcilesLinesByTheirOwnId)
{
    TransactionInfo order = NewOrder();
    std::vector<TransactionProductInfo> lines{OrderLine(1, QStringLiteral("螺丝"), 1, 10),
                                              OrderLine(1, QStringLiteral("螺丝"), 2, 10),
                                              OrderLine(2, QStringLiteral("螺母"), 3, 5)};
    ASSERT_TRUE(StoreOrder(order, lines, {}));
    // Reloaded to get the ids the lines have in the database; the edit below is expressed in terms
    // of them.
    const std::vector<TransactionProductInfo> loaded = Stored(order.transactionid);
    ASSERT_EQ(loaded.size(), 3u);

    // Edited: the first 螺丝 line changed, the second removed, 螺母 kept, 螺丝 added once more
    // and a new product.
    std::vector<TransactionProductInfo> edited{loaded[0], loaded[2],
                                               OrderLine(1, QStringLiteral("螺丝"), 9, 10),
                                               OrderLine(3, QStringLiteral("垫片"), 1, 1)};
    // Still carries the id of loaded[0], so this is a change of count from 1 to 5 on an existing
    // row.
    edited[0].num = 5;
    order.selltitle = QStringLiteral("改过的主题");
    // loaded[1] is absent from the vector, and that absence is what asks for its deletion.
    ASSERT_TRUE(StoreOrder(order, edited));

    const auto stored = Stored(order.transactionid);
    ASSERT_EQ(stored.size(), 4u);
    // Three lines minus one plus two gives four. Kept lines hold their old ids and the added ones
    // get higher ids, so the kept ones sort first.
    EXPECT_EQ(stored[0].transactionproductid, loaded[0].transactionproductid);
    EXPECT_EQ(stored[0].num, 5);
    EXPECT_EQ(stored[1].transactionproductid, loaded[2].transactionproductid);
    EXPECT_EQ(stored[2].productid, 1);
    EXPECT_EQ(stored[2].num, 9);
    EXPECT_EQ(stored[2].transactionproductid, edited[2].transactionproductid);
    EXPECT_EQ(stored[3].productid, 3);
    // Looked up by line id because product 1 still has two other lines, with counts 5 and 9.
    EXPECT_EQ(OrderCount(QStringLiteral(
                             "select count(*) as n from transactionproduct where transactionproductid = ?"),
                         {loaded[1].transactionproductid}),
              0);
    EXPECT_EQ(LoadTransaction(order.transactionid).selltitle, QStringLiteral("改过的主题"));
    // The second store updated the order's row; an insert would have made this 2.
    EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from transactionlog")), 1);
}

TEST_F(OrderStoreTest, OrderThatHadNoLinesGetsItsNewLines)
{
    TransactionInfo order = NewOrder();
    std::vector<TransactionProductInfo> none;
    // An order without lines is accepted and still gets its id, so the next store is a
    // modification that only adds a line.
    ASSERT_TRUE(StoreOrder(order, none, {}));
    std::vector<TransactionProductInfo> lines{OrderLine(4, QStringLiteral("扳手"), 1, 30)};
    ASSERT_TRUE(StoreOrder(order, lines, {}));
    EXPECT_EQ(Stored(order.transactionid).size(), 1u);
}

TEST_F(OrderStoreTest, FailingLineWritesNothingAndSaysSo)
{
    // With the line table gone, the order's own row could still be written but its line cannot,
    // which forces a failure partway through the store.
    ASSERT_TRUE(g_localDb.ExecSql(QStringLiteral("drop table transactionproduct")) >= 0);
    TransactionInfo order = NewOrder();
    std::vector<TransactionProductInfo> lines{OrderLine(1, QStringLiteral("螺丝"), 1, 10)};
    EXPECT_FALSE(StoreOrder(order, lines, {.addAfterSalesPlan = true}));
    // Both ids must be 0 after the failure. A leftover id would make a retry look like a change to
    // an order that was not written.
    EXPECT_EQ(order.transactionid, 0);
    EXPECT_EQ(lines[0].transactionproductid, 0);
    EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from transactionlog")), 0);
    EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from aftersellreturnplan")), 0);
    // Compares the whole list, so the failure must be reported exactly once and with no other
    // message.
    EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("保存订单失败")});
}

TEST_F(OrderStoreTest, ReturnVisitPlanOnlyWhenAskedAndTicked)
{
    // A plan needs both `ask`, the caller's option, and `aftersell`, the order's own setting. The
    // last two cases switch off one of them at a time.
    struct Case
    {
        bool ask;
        int aftersell;
        QString donetime;
        QString plantime; // empty: no plan
    };
    // Used when the order's time cannot be parsed: the plan then counts from now, and 2026-04-02
    // 09:30 plus 5 days gives 2026-04-07 09:30.
    FixedClock clock(QDateTime(QDate(2026, 4, 2), QTime(9, 30, 0)));
    const Case cases[] = {
        {true, 1, QStringLiteral("2026-03-01 10:00:00"), QStringLiteral("2026-03-06 10:00:00")},
        {true, 1, QStringLiteral("不是时间"), QStringLiteral("2026-04-07 09:30:00")},
        {true, 0, QStringLiteral("2026-03-01 10:00:00"), {}},
        {false, 1, QStringLiteral("2026-03-01 10:00:00"), {}},
    };
    for (const Case& c : cases) {
        // Clears the plan of the previous case, because the cases without a plan count the whole
        // table.
        ASSERT_TRUE(g_localDb.ExecSql(QStringLiteral("delete from aftersellreturnplan")) >= 0);
        TransactionInfo order = NewOrder();
        order.aftersell = c.aftersell;
        order.aftersellday = 5;
        order.donetime = c.donetime;
        std::vector<TransactionProductInfo> lines{OrderLine(1, QStringLiteral("螺丝"), 1, 10)};
        ASSERT_TRUE(StoreOrder(order, lines, {.addAfterSalesPlan = c.ask}));
        if (c.plantime.isEmpty()) {
            // The order's time is printed on failure to help tell which case broke.
            EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from aftersellreturnplan")), 0)
                << c.donetime.toStdString();
            continue;
        }
        EXPECT_EQ(
            OrderCount(QStringLiteral("select count(*) as n from aftersellreturnplan where tradeid = ? and "
                                      "customerid = 7 and plantime = ? and status = 0 and phone = ? and "
                                      "addpersion = 'admin' and summary = ?"),
                       {order.transactionid, c.plantime, order.compphone,
                        QStringLiteral("添加成交记录生成售后提醒")}),
            1)
            << c.donetime.toStdString();
    }
    // A modified order never gets another plan.
    TransactionInfo order = NewOrder();
    // The order asks for a visit and the second store passes the option too, so only the existing
    // id can hold the plan back.
    order.aftersell = 1;
    std::vector<TransactionProductInfo> lines;
    ASSERT_TRUE(StoreOrder(order, lines, {}));
    // Whatever the first store wrote is removed, so the final count covers the modification alone.
    ASSERT_TRUE(g_localDb.ExecSql(QStringLiteral("delete from aftersellreturnplan")) >= 0);
    ASSERT_TRUE(StoreOrder(order, lines, {.addAfterSalesPlan = true}));
    EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from aftersellreturnplan")), 0);
}

} // namespace
