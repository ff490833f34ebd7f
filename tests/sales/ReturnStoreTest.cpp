/*
 * Runs return bills through StoreReturnBill and DeleteReturnBill against the local database, then
 * reads back the bills, their lines and the order they are linked to. Each test first stores an
 * order, since a bill reaches it through tradeid and the order's isreturn and returnmonery are
 * derived from the bills linked to it. The two helpers build bills and lines in memory only.
 * Storing writes the new id into the caller's bill, so saving the same object again modifies that
 * bill instead of adding another.
 */
#include "QuoteReturnFixture.h"

#include "data/Loaders.h"
#include "sales/ReturnEditing.h"

namespace {

using ReturnStoreTest = QuoteReturnTest;

// The bill copies its keys and subject from the order, so the order must be stored first for
// tradeid to point at a row. returngoodsid is not set here; the first successful save supplies it.
ReturnGoodsInfo ReturnBill(const TransactionInfo& order, double money)
{
    ReturnGoodsInfo b;
    b.customerid = order.customerid;
    b.tradeid = order.transactionid;
    b.contactorname = QStringLiteral("李四");
    b.compname = QStringLiteral("甲公司");
    b.returnmoney = money;
    b.returntime = QStringLiteral("2026-03-15");
    b.addperson = QStringLiteral("张三");
    b.asstrade = order.selltitle;
    b.returnno = QStringLiteral("TH: 20260315-001");
    return b;
}

// The total is num times price and takes no account of discount: 0.5 at 24.69 gives 12.345. The
// line gets no bill id, order id or person here, because saving fills those in from the bill.
ReturnProductInfo ReturnLine(const QString& name, double num, double price)
{
    ReturnProductInfo l;
    l.productname = name;
    l.num = num;
    l.perprice = price;
    l.discount = 10;
    l.totalprice = num * price;
    return l;
}

TEST_F(ReturnStoreTest, SaveAndDeleteKeepTheOrdersReturnMarkFromItsRemainingBills)
{
    const TransactionInfo order = StoreTestOrder(7, QStringLiteral("三月订单"));
    ReturnGoodsInfo first = ReturnBill(order, 30.0);
    std::vector<ReturnProductInfo> firstLines{ReturnLine(QStringLiteral("螺丝"), 3, 10)};
    ASSERT_TRUE(StoreReturnBill(first, firstLines));
    ASSERT_GT(first.returngoodsid, 0);
    // Three decimals on purpose: 12.345 is stored as 12.35, and the order's sum then has to be 30
    // + 12.35 = 42.35.
    ReturnGoodsInfo second = ReturnBill(order, 12.345);
    std::vector<ReturnProductInfo> secondLines{ReturnLine(QStringLiteral("螺母"), 0.5, 24.69)};
    ASSERT_TRUE(StoreReturnBill(second, secondLines));

    // Lines carry their bill's keys and texts; amounts keep two decimals.
    const std::vector<ReturnProductInfo> stored = LoadReturnProducts(second.returngoodsid);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].returngoodid, second.returngoodsid);
    EXPECT_EQ(stored[0].tradeid, order.transactionid);
    EXPECT_EQ(stored[0].returnpersion, QStringLiteral("张三"));
    EXPECT_EQ(stored[0].asstrade, QStringLiteral("三月订单"));
    EXPECT_DOUBLE_EQ(LoadReturnGoods(second.returngoodsid).returnmoney, 12.35);

    TransactionInfo marked = LoadTransaction(order.transactionid);
    EXPECT_EQ(marked.isreturn, 1);
    EXPECT_DOUBLE_EQ(marked.returnmonery, 42.35);

    // Modifying replaces the lines, keeps the id and the sum follows the new amount.
    first.returnmoney = 20.0;
    firstLines = {ReturnLine(QStringLiteral("螺丝"), 1, 10), ReturnLine(QStringLiteral("垫片"), 1, 10)};
    const int firstId = first.returngoodsid;
    ASSERT_TRUE(StoreReturnBill(first, firstLines));
    EXPECT_EQ(first.returngoodsid, firstId);
    EXPECT_EQ(LoadReturnProducts(firstId).size(), 2u);
    // Two new lines of the first bill plus one of the second. A save that kept the replaced line
    // would leave 4.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from returnproduct")), 3);
    EXPECT_DOUBLE_EQ(LoadTransaction(order.transactionid).returnmonery, 32.35);

    // With one bill left the order stays marked and its amount drops from 32.35 to 20. Only
    // deleting the last bill clears the mark.
    ASSERT_TRUE(DeleteReturnBill(second));
    marked = LoadTransaction(order.transactionid);
    EXPECT_EQ(marked.isreturn, 1);
    EXPECT_DOUBLE_EQ(marked.returnmonery, 20.0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from returnproduct where returngoodid = ?"),
                    {second.returngoodsid}),
              0);

    ASSERT_TRUE(DeleteReturnBill(first));
    marked = LoadTransaction(order.transactionid);
    EXPECT_EQ(marked.isreturn, 0);
    EXPECT_DOUBLE_EQ(marked.returnmonery, 0.0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from returngoods")), 0);
}

TEST_F(ReturnStoreTest, RelinkingABillClearsTheFormerOrdersMark)
{
    const TransactionInfo a = StoreTestOrder(7, QStringLiteral("A"));
    const TransactionInfo b = StoreTestOrder(7, QStringLiteral("B"));
    ReturnGoodsInfo bill = ReturnBill(a, 50.0);
    std::vector<ReturnProductInfo> lines;
    // A bill with no lines can be saved too, and it marks its order all the same.
    ASSERT_TRUE(StoreReturnBill(bill, lines));
    bill.tradeid = b.transactionid;
    // The bill in hand names only B by now, yet the save must also update A, or A would stay
    // marked with no bill linked to it.
    ASSERT_TRUE(StoreReturnBill(bill, lines));
    EXPECT_EQ(LoadTransaction(a.transactionid).isreturn, 0);
    EXPECT_EQ(LoadTransaction(b.transactionid).isreturn, 1);
    EXPECT_DOUBLE_EQ(LoadTransaction(b.transactionid).returnmonery, 50.0);
}

// The order's 退货金额 is the sum its return bills show: two refunds another program stored as
// 1.005 show 1.01 each, so 2.02, whatever an earlier build stored (their exact sum, 2.01).
TEST_F(ReturnStoreTest, TheOrdersReturnedAmountIsWhatItsBillsShow)
{
    const TransactionInfo order = StoreTestOrder(7, QStringLiteral("三月订单"));
    int first = 0;
    for (int i = 0; i < 2; ++i) {
        ReturnGoodsInfo bill = ReturnBill(order, 1.0);
        std::vector<ReturnProductInfo> lines{ReturnLine(QStringLiteral("螺丝"), 1, 1)};
        ASSERT_TRUE(StoreReturnBill(bill, lines));
        // Keeps the id of the first bill only; 0 means none has been taken yet, as stored ids are
        // above 0.
        first = first == 0 ? bill.returngoodsid : first;
    }
    // Written by SQL because a save would round the amount to two decimals. With no where clause
    // it changes both bills.
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("update returngoods set returnmoney = ?"), {1.005}));
    ASSERT_TRUE(g_localDb.Execute(
        QStringLiteral("update transactionlog set returnmonery = ? where transactionid = ?"),
        {2.01, order.transactionid}));
    // The first bill saved as it is stored: the order's mark follows what the bills show.
    ReturnGoodsInfo bill = LoadReturnGoods(first);
    std::vector<ReturnProductInfo> lines = LoadReturnProducts(first);
    // Saving one bill is enough to have the order's amount worked out again from both: 1.01 + 1.01
    // replaces the 2.01 set above.
    ASSERT_TRUE(StoreReturnBill(bill, lines));
    EXPECT_EQ(AmountText(LoadTransaction(order.transactionid).returnmonery), QStringLiteral("2.02"));
}

TEST_F(ReturnStoreTest, AFailedLineWritesNothing)
{
    MessageLog messages;
    const TransactionInfo order = StoreTestOrder(7, QStringLiteral("A"));
    // The trigger refuses only the line named 'bad'. In SQLite, abort undoes just the failing
    // statement, so the bill and the good line go away only if the whole save is rolled back.
    ASSERT_TRUE(g_localDb.Execute(
        QStringLiteral("create trigger refuse before insert on returnproduct "
                       "when new.productname = 'bad' begin select raise(abort, 'no'); end")));
    ReturnGoodsInfo bill = ReturnBill(order, 10.0);
    std::vector<ReturnProductInfo> lines{ReturnLine(QStringLiteral("ok"), 1, 5),
                                         ReturnLine(QStringLiteral("bad"), 1, 5)};
    EXPECT_FALSE(StoreReturnBill(bill, lines));
    EXPECT_EQ(messages.Last(), QStringLiteral("保存退货记录失败"));
    // The id is still 0 after the failure, so the caller's bill does not pass for a stored one.
    EXPECT_EQ(bill.returngoodsid, 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from returngoods")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from returnproduct")), 0);
    EXPECT_EQ(LoadTransaction(order.transactionid).isreturn, 0);
}

} // namespace
