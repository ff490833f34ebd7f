/*
 * Checks how the paid, delivered and stocked-in states of transactions and purchases are derived
 * from the rows that belong to them. The fixture's helpers insert transactions, order lines and
 * deliveries and read the resulting columns back with plain SQL, while purchases are read through
 * LoadPurchase. A typical test inserts rows, calls a setter or an Update function, then compares
 * the stored state. The rule running through the transaction tests is that tradestatus is 1 just
 * when isdelivery and ispaid are both 1. The last test makes the database refuse the write and
 * expects the old state to remain.
 */
#include "QuickDbTest.h"
#include "data/LocalDatabase.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/SalesHelpers.h"

namespace {

class StateHelpersTest : public QuickDbTest
{
protected:
    // The row starts consistent: tradestatus is the product of the two flags and the full price is
    // still owed, so a doneprice of 1000 also gives a yingshouprice of 1000. The new id has to be
    // read before another insert replaces it. EXPECT is used because the fatal ASSERT macros need
    // a function that returns void.
    static int AddTransaction(int isdelivery, int ispaid, double doneprice = 0.0)
    {
        TransactionInfo t;
        t.isdelivery = isdelivery;
        t.ispaid = ispaid;
        t.tradestatus = isdelivery * ispaid;
        t.doneprice = doneprice;
        t.yingshouprice = doneprice;
        EXPECT_EQ(InsertTransaction(t), 1);
        return static_cast<int>(GetLastInsertId());
    }

    static void AddLine(int tradeid, int productid, double num)
    {
        TransactionProductInfo p;
        p.tradeid = tradeid;
        p.productid = productid;
        p.num = num;
        ASSERT_EQ(InsertTransactionProduct(p), 1);
    }

    static void AddDelivered(int tradeid, int productid, double num, bool delivered)
    {
        DeliveryProductInfo d;
        d.tradeid = tradeid;
        d.productid = productid;
        d.num = num;
        // An empty deliverytime makes the bill pending, and the delivered sum leaves such a bill
        // out.
        d.deliverytime = delivered ? QStringLiteral("2026-12-01") : QString();
        ASSERT_EQ(InsertDeliveryProduct(d), 1);
    }

    // isdelivery, ispaid, tradestatus of a transaction.
    static std::array<int, 3> State(int id)
    {
        // -1 is no valid flag, so a missing row cannot pass for an undelivered, unpaid
        // transaction.
        std::array<int, 3> s{-1, -1, -1};
        EXPECT_TRUE(g_localDb.ExecQuery(
            QStringLiteral(
                "select isdelivery, ispaid, tradestatus from transactionlog where transactionid = ?"),
            {id}));
        if (g_localDb.GetRowCount() == 1) {
            g_localDb.GetIntField(QStringLiteral("isdelivery"), &s[0]);
            g_localDb.GetIntField(QStringLiteral("ispaid"), &s[1]);
            g_localDb.GetIntField(QStringLiteral("tradestatus"), &s[2]);
        }
        return s;
    }

    // The query must name its column v, because the value is fetched by that name. Unless exactly
    // one row comes back the result is -999, which no test here expects.
    static double Number(const QString& sql, const QVariantList& params)
    {
        double v = -999.0;
        EXPECT_TRUE(g_localDb.ExecQuery(sql, params));
        if (g_localDb.GetRowCount() == 1)
            g_localDb.GetFloatField(QStringLiteral("v"), &v);
        return v;
    }
};

} // namespace

TEST_F(StateHelpersTest, TradeStatusIsPaidTimesDelivered)
{
    struct Case
    {
        const char* what;
        int isdelivery, ispaid;
        int op; // 0: SetTransactionDelivered, 1: SetTransactionPaid
        // New value for the flag that op selects; the other flag must keep its value and
        // tradestatus must follow.
        int flag;
        std::array<int, 3> expected;
    };
    const Case cases[] = {
        {"paid order becomes delivered", 0, 1, 0, 1, {1, 1, 1}},
        {"unpaid order becomes delivered", 0, 0, 0, 1, {1, 0, 0}},
        {"completed order undelivered", 1, 1, 0, 0, {0, 1, 0}},
        {"delivered order becomes paid", 1, 0, 1, 1, {1, 1, 1}},
        {"undelivered order becomes paid", 0, 0, 1, 1, {0, 1, 0}},
        {"completed order unpaid", 1, 1, 1, 0, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const int id = AddTransaction(c.isdelivery, c.ispaid);
        // A second row in the same starting state shows whether the update is limited to the given
        // id; touching both rows would also make the returned count 2.
        const int other = AddTransaction(c.isdelivery, c.ispaid);
        // The amounts 10 and 5 have no part in the state: the flag passed in decides ispaid,
        // whatever is still owed.
        const int changed =
            c.op == 0 ? SetTransactionDelivered(c.flag, id) : SetTransactionPaid(c.flag, 10.0, 5.0, id);
        EXPECT_EQ(changed, 1) << c.what;
        EXPECT_EQ(State(id), c.expected) << c.what;
        EXPECT_EQ(State(other)[0], c.isdelivery) << c.what; // only the named row changes
    }
}

TEST_F(StateHelpersTest, DeliveredWhenEachProductsDeliveredSumReachesItsOrderedSum)
{
    struct Line
    {
        int productid;
        double num;
    };
    struct Shipped
    {
        int productid;
        double num;
        bool delivered;
    };
    struct Case
    {
        const char* what;
        std::vector<Line> ordered;
        std::vector<Shipped> shipped;
        int expected;
    };
    // An order without lines has nothing outstanding and counts as delivered. A product with no
    // delivery at all still holds the order back, as with product 2 in the fifth case. In the last
    // case 0.1 + 0.2 as doubles is slightly more than 0.3, so the sums cannot be compared with a
    // bare "delivered >= ordered".
    const std::vector<Case> cases = {
        {"no lines", {}, {}, 1},
        {"two bills reach the order", {{1, 10}}, {{1, 4, true}, {1, 6, true}}, 1},
        {"a pending bill does not count", {{1, 10}}, {{1, 4, true}, {1, 6, false}}, 0},
        {"a pending bill on top changes nothing", {{1, 10}}, {{1, 4, true}, {1, 6, true}, {1, 5, false}}, 1},
        {"one product of two short", {{1, 2}, {2, 1}}, {{1, 2, true}}, 0},
        {"other product does not help", {{1, 2}}, {{2, 5, true}}, 0},
        // The same product on two lines: the delivered total must cover both lines together.
        {"repeated product, only the larger line covered", {{1, 3}, {1, 5}}, {{1, 6, true}}, 0},
        {"repeated product, both lines covered", {{1, 3}, {1, 5}}, {{1, 8, true}}, 1},
        {"fractions add up", {{1, 0.1}, {1, 0.2}}, {{1, 0.3, true}}, 1},
    };
    for (const Case& c : cases) {
        // Starting as paid makes tradestatus end up equal to isdelivery, which is why the expected
        // state below is {expected, 1, expected}.
        const int id = AddTransaction(0, 1);
        for (const Line& l : c.ordered)
            AddLine(id, l.productid, l.num);
        for (const Shipped& s : c.shipped)
            AddDelivered(id, s.productid, s.num, s.delivered);
        // Starts outside 0 and 1, so a result that was never written shows up as a mismatch.
        int isdelivery = -1;
        ASSERT_TRUE(IsTransactionDelivered(id, &isdelivery)) << c.what;
        EXPECT_EQ(isdelivery, c.expected) << c.what;
        ASSERT_TRUE(UpdateTransactionDeliveredState(id)) << c.what;
        EXPECT_EQ(State(id), (std::array<int, 3>{c.expected, 1, c.expected})) << c.what;
    }
}

TEST_F(StateHelpersTest, DeliveredStateOfNoTransactionChangesNothing)
{
    const int id = AddTransaction(0, 1);
    // Gives the update a row with id 0 that it could hit. The transaction has no lines and would
    // therefore count as delivered, so the unchanged 0 below proves that id 0 is left alone and
    // not merely that no row matched. The call still reports success.
    ASSERT_EQ(
        g_localDb.ExecSql(
            QStringLiteral("update transactionlog set transactionid = 0 where transactionid = ?"), {id}),
        1);
    EXPECT_TRUE(UpdateTransactionDeliveredState(0));
    EXPECT_EQ(State(0), (std::array<int, 3>{0, 1, 0}));
}

TEST_F(StateHelpersTest, ReceivedTotalCountsOnlyTheTransactionsOwnReceipts)
{
    const int id = AddTransaction(1, 0, 1000.0);
    const auto receipt = [](int tradeid, double amount, int yewutype) {
        YingShouRecordInfo r;
        r.tradeid = tradeid;
        r.inmoneyrecord = amount;
        // Receipts of kind 0 belong to transactions. Kind 1 uses the same tradeid column for
        // purchases, so the id alone does not tell the two apart.
        r.yewutype = yewutype;
        ASSERT_EQ(InsertYingShouRecord(r), 1);
    };
    EXPECT_EQ(GetReceivedTotal(id), MoneySum());
    EXPECT_EQ(GetReceivedTotal(0), MoneySum());
    receipt(id, 600.0, 0);
    receipt(id, 500.0, 1); // a purchase with the same id
    // Counting the purchase as well would give 1100 and wrongly cover the price of 1000.
    EXPECT_EQ(GetReceivedTotal(id).Text(), QStringLiteral("600.00"));

    ASSERT_TRUE(UpdateTransactionPaidState(id));
    EXPECT_EQ(State(id), (std::array<int, 3>{1, 0, 0}));
    receipt(id, 400.0, 0);
    // 600 + 400 reaches the price of 1000 exactly, which is enough for paid. The goods were
    // delivered from the start, so tradestatus turns 1 too, and the stored amounts become 1000
    // received and 0 owed.
    ASSERT_TRUE(UpdateTransactionPaidState(id));
    EXPECT_EQ(State(id), (std::array<int, 3>{1, 1, 1}));
    EXPECT_DOUBLE_EQ(
        Number(QStringLiteral("select areadyrecvprice as v from transactionlog where transactionid = ?"),
               {id}),
        1000.0);
    EXPECT_DOUBLE_EQ(
        Number(QStringLiteral("select yingshouprice as v from transactionlog where transactionid = ?"), {id}),
        0.0);
}

TEST_F(StateHelpersTest, TransactionAmountsOfNoTransactionLeaveTheCallersValues)
{
    const int id = AddTransaction(0, 0, 300.0);
    // Three different values, so an output overwritten with zero or mixed up with another is
    // noticed.
    double done = 7, recv = 8, owe = 9;
    GetTransactionAmounts(0, &done, &recv, &owe);
    EXPECT_EQ(done, 7);
    GetTransactionAmounts(id + 100, &done, &recv, &owe);
    EXPECT_EQ(recv, 8);
    // 120 received and 180 owed add up to the price of 300, which this setter leaves as it was.
    ASSERT_EQ(SetTransactionPaid(0, 120.0, 180.0, id), 1);
    GetTransactionAmounts(id, &done, &recv, &owe);
    EXPECT_DOUBLE_EQ(done, 300.0);
    EXPECT_DOUBLE_EQ(recv, 120.0);
    EXPECT_DOUBLE_EQ(owe, 180.0);
}

TEST_F(StateHelpersTest, PurchasePaidAndStockInStates)
{
    struct Case
    {
        const char* what;
        int needinstorage;
        double paid;
        int haspaid, status;
        double needpay;
    };
    // Status 2 needs both conditions: paid in full and needinstorage 0. The remaining need is the
    // price less the payment, 1000 - 600 = 400, and it is not cut off at zero, so 1000 - 1050
    // stays -50.
    const Case cases[] = {
        {"paid in full, not stocked in", 1, 1000.0, 1, 0, 0.0},
        {"paid in full and stocked in", 0, 1000.0, 1, 2, 0.0},
        {"partly paid and stocked in", 0, 600.0, 0, 0, 400.0},
        {"overpaid keeps a negative need", 0, 1050.0, 1, 2, -50.0},
    };
    for (const Case& c : cases) {
        PurchaseInfo p;
        p.purchaseacc = 1000.0;
        p.needpay = 1000.0;
        p.needinstorage = c.needinstorage;
        ASSERT_EQ(InsertPurchase(p), 1);
        const int id = static_cast<int>(GetLastInsertId());
        ASSERT_TRUE(UpdatePurchasePaidState(id, Money::FromDouble(c.paid))) << c.what;
        const PurchaseInfo got = LoadPurchase(id);
        EXPECT_EQ(got.haspaid, c.haspaid) << c.what;
        EXPECT_EQ(got.purchasestatus, c.status) << c.what;
        EXPECT_DOUBLE_EQ(got.needpay, c.needpay) << c.what;
    }

    PurchaseInfo p;
    p.purchaseacc = 500.0;
    p.needinstorage = 1;
    ASSERT_EQ(InsertPurchase(p), 1);
    const int id = static_cast<int>(GetLastInsertId());
    // 600 covers the price of 500, yet the status stays 0 while the goods still have to be stocked
    // in.
    ASSERT_TRUE(UpdatePurchasePaidState(id, Money::FromDouble(600)));
    EXPECT_EQ(LoadPurchase(id).purchasestatus, 0);
    ASSERT_TRUE(UpdatePurchaseInStorageState(id, 0));
    EXPECT_EQ(LoadPurchase(id).needinstorage, 0);
    EXPECT_EQ(LoadPurchase(id).purchasestatus, 2);
    // A needinstorage of 2 does not take the finished status away; setting it to 1 further down
    // does.
    ASSERT_TRUE(UpdatePurchaseInStorageState(id, 2));
    EXPECT_EQ(LoadPurchase(id).purchasestatus, 2);
    // The direct setter stores the amount it is given, negative ones included.
    EXPECT_EQ(SetPurchasePaidState(0, 0, -50.0, id), 1);
    EXPECT_DOUBLE_EQ(LoadPurchase(id).needpay, -50.0);
    ASSERT_TRUE(UpdatePurchaseInStorageState(id, 1));
    EXPECT_EQ(LoadPurchase(id).purchasestatus, 0);
    // An unknown purchase is a failure, unlike transaction id 0 above, while deleting the lines of
    // a purchase that has none simply reports 0 rows.
    EXPECT_FALSE(UpdatePurchasePaidState(id + 1, Money::FromDouble(10))); // no such purchase
    EXPECT_EQ(DeletePurchaseProducts(id), 0);
}

TEST_F(StateHelpersTest, FailedStateUpdateChangesNothing)
{
    const int id = AddTransaction(0, 1, 100.0);
    AddLine(id, 1, 1.0);
    AddDelivered(id, 1, 1.0, true);
    YingShouRecordInfo r;
    r.tradeid = id;
    r.inmoneyrecord = 100.0;
    ASSERT_EQ(InsertYingShouRecord(r), 1);
    // By now the delivery covers the ordered quantity and the receipt covers the price, so both
    // updates have something to write or confirm and run into the trigger, which aborts any update
    // of the table.
    g_localDb.Connection().ExecDml(QStringLiteral("create trigger nochange before update on transactionlog "
                                                  "begin select raise(abort, 'refused'); end"));
    EXPECT_FALSE(UpdateTransactionDeliveredState(id));
    EXPECT_FALSE(UpdateTransactionPaidState(id));
    EXPECT_EQ(State(id), (std::array<int, 3>{0, 1, 0}));

    // The database stays usable: the next state update goes through.
    g_localDb.ExecSql(QStringLiteral("drop trigger nochange"));
    EXPECT_TRUE(UpdateTransactionDeliveredState(id));
    EXPECT_EQ(State(id), (std::array<int, 3>{1, 1, 1}));
}
