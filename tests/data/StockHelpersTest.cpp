/*
 * Checks how stock is counted and moved: the test whether enough is on hand, the running total
 * kept in each product row, and the storing, carrying out and deleting of in and out bills. Lines
 * of both directions share the table instorage and are told apart by their kind. AddMove writes
 * such a line directly and leaves the running total alone, whereas StoreBill goes through the
 * functions that move it. Quantities are booked in base units, the line's number times
 * unitpercent. Several tests force a write to fail and expect bill, lines and stock to be as
 * before.
 */
#include "data/StockHelpers.h"
#include "QuickDbTest.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"

namespace {

class StockHelpersTest : public QuickDbTest
{
protected:
    // The base class sets up first and the clock comes after it; TearDown undoes this in reverse.
    // With today fixed at 2026-12-13, moves dated 2026-12-01 lie in the past and one dated
    // 2026-12-14 lies in the future, whenever the tests run.
    void SetUp() override
    {
        QuickDbTest::SetUp();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    }
    void TearDown() override
    {
        m_clock.reset();
        QuickDbTest::TearDown();
    }

    static int AddProduct(double stock)
    {
        EXPECT_EQ(g_localDb.ExecSql(
                      QStringLiteral("insert into product (productname, curstoragenum) values (?, ?)"),
                      {QStringLiteral("产品"), stock}),
                  1);
        return static_cast<int>(GetLastInsertId());
    }

    // The quantity goes into innum or outnum depending on the kind, and the other one keeps its
    // default. An isproc of 1 marks the line as carried out but does not change the product's
    // running total, so a test that needs both to agree has to go through the bill functions.
    static void AddMove(int productid, const QString& storage, int type, double num, int isproc,
                        const QString& intime = QStringLiteral("2026-12-01"), int billid = 1,
                        double unitpercent = 1.0)
    {
        InStorageInfo s;
        s.productid = productid;
        s.storagename = storage;
        s.type = type;
        (IsStockInKind(type) ? s.innum : s.outnum) = num;
        s.isproc = isproc;
        s.intime = intime;
        s.instoragebillid = billid;
        s.unitpercent = unitpercent;
        ASSERT_EQ(InsertInStorage(s), 1);
    }

    // Reads the running total in the product row. GetStockTotals works from the moves instead, so
    // the two can differ in these tests.
    static double Stock(int productid) { return LoadProduct(productid).curstoragenum; }

    std::unique_ptr<FixedClock> m_clock;
};

const QString kMain = QStringLiteral("主仓库");
const QString kOther = QStringLiteral("分仓库");

} // namespace

TEST_F(StockHelpersTest, CheckStockForOutCountsProcessedMovesOfTheStorage)
{
    // With no moves, taking out 1 is refused with a message, while taking out 0 passes and leaves
    // the caller's message as it was.
    const int p = AddProduct(0);
    QString message = QStringLiteral("untouched");
    EXPECT_FALSE(CheckStockForOut(p, kMain, 1.0, &message));
    EXPECT_EQ(message, QStringLiteral("库存数目0.00小于出库数目1.00"));
    message = QStringLiteral("untouched");
    EXPECT_TRUE(CheckStockForOut(p, kMain, 0.0, &message));
    EXPECT_EQ(message, QStringLiteral("untouched"));

    // The moves that count for the main storage are 10 + 5.5 - 3 + 0.1 - 0.3 = 12.3. The two lines
    // of 100 drop out, one for its isproc of 0 and one for its storage, but tomorrow's transfer of
    // 0.1 is included in this check.
    AddMove(p, kMain, StockIn, 10.0, 1);
    AddMove(p, kMain, StockPurchaseIn, 5.5, 1);
    AddMove(p, kMain, StockOrderOut, 3.0, 1);
    AddMove(p, kMain, StockIn, 100.0, 0);                                     // not carried out
    AddMove(p, kOther, StockIn, 100.0, 1);                                    // another storage
    AddMove(p, kMain, StockTransferIn, 0.1, 1, QStringLiteral("2026-12-14")); // tomorrow
    AddMove(p, kMain, StockLendOut, 0.3, 1);

    struct Case
    {
        double outnum;
        bool ok;
    };
    // 12.3 is the exact limit and has to pass although 0.1 and 0.3 have no exact binary form; one
    // hundredth more is refused.
    const Case cases[] = {{12.3, true}, {12.31, false}, {0.0, true}, {1000.0, false}};
    for (const Case& c : cases) {
        QString m;
        EXPECT_EQ(CheckStockForOut(p, kMain, c.outnum, &m), c.ok) << c.outnum;
        if (!c.ok) {
            EXPECT_EQ(m, QString::asprintf("库存数目%.2f小于出库数目%.2f", 12.3, c.outnum));
        }
    }
    // The book stock counts only what is dated today or earlier.
    EXPECT_NEAR(GetStockTotals(p, kMain), 12.2, 1e-9);
    // The main storage gave 12.2 just above, which is 12.3 without tomorrow's 0.1. A product that
    // does not exist has a total of 0.
    EXPECT_NEAR(GetStockTotals(p, kOther), 100.0, 1e-9);
    EXPECT_EQ(GetStockTotals(p + 1, kMain), 0.0);
}

TEST_F(StockHelpersTest, RunningTotalArithmetic)
{
    const int p = AddProduct(10.0);
    const int other = AddProduct(1.0);
    struct Case
    {
        bool increase;
        double quantity;
        double expected;
    };
    // The cases build on each other and must keep their order: 10 + 2.346 = 12.346, less 0.35 is
    // 11.996, less -3 is 14.996, plus -5 is 9.996, less 20 is -10.004. The running total may fall
    // below zero; refusing that is left to the stock check.
    const Case cases[] = {
        {true, 2.346, 12.346},                        // a quantity keeps its own precision
        {false, 0.35, 11.996}, {false, -3.0, 14.996}, // a negative quantity stays valid
        {true, -5.0, 9.996},   {false, 20.0, -10.004},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.increase ? IncreaseProductStock(p, c.quantity) : DecreaseProductStock(p, c.quantity), 1);
        EXPECT_NEAR(Stock(p), c.expected, 1e-9) << c.quantity;
    }
    EXPECT_DOUBLE_EQ(Stock(other), 1.0);
    // An id without a product changes 0 rows, which is how a caller can notice it.
    EXPECT_EQ(IncreaseProductStock(other + 100, 1.0), 0);
}

TEST_F(StockHelpersTest, BillLinesAreNamedByBillAndKind)
{
    const int p = AddProduct(0);
    AddMove(p, kMain, StockIn, 4.0, 0, QStringLiteral("2026-12-01"), 5);
    AddMove(p, kMain, StockOut, 1.0, 0, QStringLiteral("2026-12-01"), 5);
    // Both lines carry bill id 5, so the kind has to be part of the condition; a count of 2 would
    // mean the out line was marked as well.
    EXPECT_EQ(MarkInStorageProcessed(5, StockIn), 1);
    // Sorting by type puts the StockIn line first, so the first row must be marked and the second
    // must not.
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select type, isproc from instorage order by type")));
    ASSERT_EQ(g_localDb.GetRowCount(), 2);
    int isproc = -1;
    g_localDb.GetIntField(QStringLiteral("isproc"), &isproc);
    EXPECT_EQ(isproc, 1);
    g_localDb.NextRow();
    g_localDb.GetIntField(QStringLiteral("isproc"), &isproc);
    EXPECT_EQ(isproc, 0);
}

TEST_F(StockHelpersTest, CarryingOutABillMovesStockOnce)
{
    const int a = AddProduct(0);
    const int b = AddProduct(20.0);
    // Product a should gain 3 * 12 = 36 and product b 2, taking it from 20 to 22. The next two
    // lines must not take part in this bill: one has isproc 1 already and the other is of the
    // opposite kind.
    AddMove(a, kMain, StockIn, 3.0, 0, QStringLiteral("2026-12-01"), 7, 12.0); // 3 boxes of 12
    AddMove(b, kMain, StockIn, 2.0, 0, QStringLiteral("2026-12-01"), 7);
    AddMove(a, kMain, StockIn, 1.0, 1, QStringLiteral("2026-12-01"), 7);  // carried out before
    AddMove(b, kMain, StockOut, 5.0, 0, QStringLiteral("2026-12-01"), 7); // an out bill of the same id
    ASSERT_TRUE(CarryOutStockBill(7, StockIn));
    EXPECT_DOUBLE_EQ(Stock(a), 36.0);
    EXPECT_DOUBLE_EQ(Stock(b), 22.0);
    // The first run marked the lines, so the second finds nothing left to move and still succeeds.
    ASSERT_TRUE(CarryOutStockBill(7, StockIn));
    EXPECT_DOUBLE_EQ(Stock(a), 36.0);
    // The out bill with the same id was untouched until now; it takes 5 from 22 and leaves 17.
    ASSERT_TRUE(CarryOutStockBill(7, StockOut));
    EXPECT_DOUBLE_EQ(Stock(b), 17.0);
}

TEST_F(StockHelpersTest, FailedCarryOutLeavesStockAndLinesAsTheyWere)
{
    const int a = AddProduct(5.0);
    AddMove(a, kMain, StockIn, 3.0, 0, QStringLiteral("2026-12-01"), 9);
    // The lines refuse to be marked, after the running totals were already changed.
    g_localDb.Connection().ExecDml(QStringLiteral("create trigger nomark before update on instorage "
                                                  "begin select raise(abort, 'refused'); end"));
    // The running total had already gone from 5 to 8 when the marking failed, so both steps have
    // to be undone together. Otherwise a later retry would add the 3 a second time.
    EXPECT_FALSE(CarryOutStockBill(9, StockIn));
    EXPECT_DOUBLE_EQ(Stock(a), 5.0);
    ASSERT_TRUE(g_localDb.ExecQuery(QStringLiteral("select isproc from instorage")));
    ASSERT_EQ(g_localDb.GetRowCount(), 1);
    int isproc = -1;
    g_localDb.GetIntField(QStringLiteral("isproc"), &isproc);
    EXPECT_EQ(isproc, 0);
}

TEST_F(StockHelpersTest, BillsAndStatus)
{
    OutStorageBillInfo out;
    out.outstoragetitle = QStringLiteral("出库单");
    out.storagename = kMain;
    out.customerid = 4;
    ASSERT_EQ(InsertOutStorageBill(out), 1);
    const int id = static_cast<int>(GetLastInsertId());
    EXPECT_EQ(SetOutStorageBillStatus(1, id), 1);
    const OutStorageBillInfo got = LoadOutStorageBill(id);
    EXPECT_EQ(got.outstoragebillid, id);
    EXPECT_EQ(got.outstoragestatus, 1);
    EXPECT_EQ(got.customerid, 4);
    EXPECT_EQ(got.storagename, kMain);
    // Loading an unknown id gives a record whose id is 0, and callers can tell a missing bill by
    // that.
    EXPECT_EQ(LoadOutStorageBill(id + 1).outstoragebillid, 0);
    EXPECT_EQ(SetOutStorageBillStatus(1, id + 1), 0);
}

namespace {

// Builds the line in memory without storing it. The product name matters because the shortage
// message for a bill begins with it.
InStorageInfo StockLine(int productid, int type, double num, double unitpercent, int isproc)
{
    InStorageInfo l;
    l.productid = productid;
    l.productname = QStringLiteral("产品");
    l.storagename = kMain;
    l.type = type;
    (IsStockInKind(type) ? l.innum : l.outnum) = num;
    l.unitpercent = unitpercent;
    l.isproc = isproc;
    return l;
}

// Stores one bill of the kind with the lines, in or out by the kind's parity.
bool StoreBill(int type, int* billId, std::vector<InStorageInfo>& lines)
{
    // An id of 0 asks for a new bill and any other id stores that bill again. The id is copied
    // back to the caller on failure too, so a test can see that a refused bill was given none.
    if (IsStockInKind(type)) {
        InStorageBillInfo b;
        b.instoragebillid = *billId;
        b.intype = type;
        b.storagename = kMain;
        const bool ok = StoreInStorageBill(b, lines);
        *billId = b.instoragebillid;
        return ok;
    }
    OutStorageBillInfo b;
    b.outstoragebillid = *billId;
    b.outtype = type;
    b.storagename = kMain;
    const bool ok = StoreOutStorageBill(b, lines);
    *billId = b.outstoragebillid;
    return ok;
}

} // namespace

TEST_F(StockHelpersTest, OneRuleMovesStockInBaseUnitsOnceForEveryKind)
{
    // Runs all eight kinds through the same steps with a plain unit, a box of 12 and a thousandth.
    // With ratio 12 an in kind goes from 100 to 136, 160 and back to 100; an out kind goes to 64,
    // 40 and back to 100.
    for (int type = 0; type <= 7; ++type) {
        for (double ratio : {1.0, 12.0, 0.001}) {
            SCOPED_TRACE(testing::Message() << "kind " << type << " ratio " << ratio);
            const int p = AddProduct(100.0);
            const double sign = IsStockInKind(type) ? 1.0 : -1.0;
            // The first store replaces this 0 with the new id, and the later stores then modify
            // the same bill instead of adding another.
            int bill = 0;
            // Booked at once: 3 units.
            std::vector<InStorageInfo> lines = {StockLine(p, type, 3.0, ratio, 1)};
            ASSERT_TRUE(StoreBill(type, &bill, lines));
            EXPECT_NEAR(Stock(p), 100.0 + sign * 3.0 * ratio, 1e-9);
            // Stored again unchanged: nothing moves twice.
            ASSERT_TRUE(StoreBill(type, &bill, lines));
            EXPECT_NEAR(Stock(p), 100.0 + sign * 3.0 * ratio, 1e-9);
            // Modified to 5 units.
            (IsStockInKind(type) ? lines[0].innum : lines[0].outnum) = 5.0;
            // What was booked before has to be taken into account, so the stock moves by the
            // difference of 2 units and not by another 5.
            ASSERT_TRUE(StoreBill(type, &bill, lines));
            EXPECT_NEAR(Stock(p), 100.0 + sign * 5.0 * ratio, 1e-9);
            // Booked into unbooked gives the stock back.
            lines[0].isproc = 0;
            ASSERT_TRUE(StoreBill(type, &bill, lines));
            EXPECT_NEAR(Stock(p), 100.0, 1e-9);
            // Booked again, then the bill deleted: back where it started.
            lines[0].isproc = 1;
            ASSERT_TRUE(StoreBill(type, &bill, lines));
            // Deleting has to give back what the booked lines moved, and it goes by direction
            // because in and out bills have separate functions.
            ASSERT_TRUE(IsStockInKind(type) ? DeleteInStorageBillWithLines(bill)
                                            : DeleteOutStorageBillWithLines(bill));
            EXPECT_NEAR(Stock(p), 100.0, 1e-9);
            EXPECT_TRUE(LoadInStorageLines(bill, type).empty());
        }
    }
}

TEST_F(StockHelpersTest, ABillWhoseLinesAreAllRemovedStoresThat)
{
    const int p = AddProduct(0.0);
    int bill = 0;
    std::vector<InStorageInfo> lines = {StockLine(p, StockIn, 2.0, 1.0, 1),
                                        StockLine(p, StockIn, 4.0, 0.5, 1)};
    ASSERT_TRUE(StoreBill(StockIn, &bill, lines));
    // 2 * 1.0 + 4 * 0.5 = 4: each line is converted with its own ratio, even for the same product.
    EXPECT_DOUBLE_EQ(Stock(p), 4.0);
    std::vector<InStorageInfo> none;
    // An empty list means that the bill has no lines any more, not that they stay as they are.
    // Their stock is taken back and the bill itself remains.
    ASSERT_TRUE(StoreBill(StockIn, &bill, none));
    EXPECT_DOUBLE_EQ(Stock(p), 0.0);
    EXPECT_TRUE(LoadInStorageLines(bill, StockIn).empty());
    EXPECT_EQ(LoadInStorageBill(bill).instoragebillid, bill);
}

TEST_F(StockHelpersTest, InAndOutBillsOfTheSameIdNeverTouchEachOthersLines)
{
    const int p = AddProduct(0.0);
    int in = 0, out = 0;
    std::vector<InStorageInfo> inLines = {StockLine(p, StockIn, 10.0, 1.0, 1)};
    std::vector<InStorageInfo> outLines = {StockLine(p, StockOut, 4.0, 1.0, 1)};
    ASSERT_TRUE(StoreBill(StockIn, &in, inLines));
    ASSERT_TRUE(StoreBill(StockOut, &out, outLines));
    // In and out bills are numbered separately, so the first of each gets the same id. The rest of
    // the test depends on this overlap, hence the ASSERT.
    ASSERT_EQ(in, out);
    std::vector<InStorageInfo> none;
    // Emptying the out bill returns its 4, from 6 back to 10, and must leave the in line with the
    // same bill id in place.
    ASSERT_TRUE(StoreBill(StockOut, &out, none));
    EXPECT_EQ(LoadInStorageLines(in, StockIn).size(), 1u);
    EXPECT_DOUBLE_EQ(Stock(p), 10.0);
    // A line of the in-storage bill given to the out-storage bill is refused, nothing written.
    std::vector<InStorageInfo> foreign = LoadInStorageLines(in, StockIn);
    // Changing the kind in memory does not make the line the out bill's own: it still carries the
    // id of a stored line of the in bill.
    foreign[0].type = StockOut;
    EXPECT_FALSE(StoreBill(StockOut, &out, foreign));
    EXPECT_DOUBLE_EQ(Stock(p), 10.0);
}

TEST_F(StockHelpersTest, AFailedLineWriteLeavesBillLinesAndStockUnchanged)
{
    const int p = AddProduct(7.0);
    MessageLog log;
    // Taken before the trigger exists. Comparing whole tables also catches a bill row left without
    // lines or a total that went from 7 to 43.
    const QStringList before = TableDump({"instoragebill", "instorage", "product"});
    RefusingTrigger refuse(QStringLiteral("before insert on instorage"));
    int bill = 0;
    std::vector<InStorageInfo> lines = {StockLine(p, StockIn, 3.0, 12.0, 1)};
    EXPECT_FALSE(StoreBill(StockIn, &bill, lines));
    // The ids must stay 0, or a retry would try to modify a bill and a line that were never
    // stored.
    EXPECT_EQ(bill, 0);
    EXPECT_EQ(lines[0].instorageid, 0);
    EXPECT_EQ(TableDump({"instoragebill", "instorage", "product"}), before);
}

TEST_F(StockHelpersTest, OutBillStockIsCheckedInBaseUnitsAtTheExactBoundary)
{
    const int p = AddProduct(0.0);
    int in = 0;
    std::vector<InStorageInfo> inLines = {StockLine(p, StockIn, 2.0, 12.0, 1)}; // 24 pieces
    ASSERT_TRUE(StoreBill(StockIn, &in, inLines));
    struct Case
    {
        double outnum;
        double ratio;
        bool ok;
        const char* message;
    };
    // In the third case 24001 * 0.001 = 24.001 is more than the 24 on hand, so it is refused,
    // although both numbers read 24.00 once the message rounds them to two decimals.
    const Case cases[] = {
        {2.0, 12.0, true, ""},                                           // two boxes: exactly the stock
        {24.0, 1.0, true, ""},                                           // the same in pieces
        {24001.0, 0.001, false, "产品: 库存数目24.00小于出库数目24.00"}, // a thousandth more
        {3.0, 12.0, false, "产品: 库存数目24.00小于出库数目36.00"},
    };
    for (const Case& c : cases) {
        QString message;
        // These lines are never stored, and bill id 0 tells the check that there is no earlier
        // booking to add back.
        const std::vector<InStorageInfo> lines = {StockLine(p, StockOut, c.outnum, c.ratio, 1)};
        EXPECT_EQ(CheckOutBillStock(lines, kMain, 0, StockOut, &message), c.ok) << c.outnum;
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        // The other storage has no moves, so even the quantities that fit the main storage are
        // refused there.
        EXPECT_FALSE(CheckOutBillStock(lines, kOther, 0, StockOut, &message));
    }
    // A stored booked bill that takes all the stock passes its own check unchanged, and when it
    // takes a box more it is short by that box only.
    int out = 0;
    std::vector<InStorageInfo> outLines = {StockLine(p, StockOut, 2.0, 12.0, 1)};
    ASSERT_TRUE(StoreBill(StockOut, &out, outLines));
    // The stock is now 0, so the check has to credit the bill with its own 24 booked pieces or a
    // stored bill could never be saved again. The message pointer may be null.
    EXPECT_TRUE(CheckOutBillStock(outLines, kMain, out, StockOut, nullptr));
    outLines[0].outnum = 3.0;
    QString message;
    // Three boxes are 36 pieces, of which 24 are already booked by this bill. The message
    // therefore sets the missing 12 against the 0 left on hand.
    EXPECT_FALSE(CheckOutBillStock(outLines, kMain, out, StockOut, &message));
    EXPECT_EQ(message, QStringLiteral("产品: 库存数目0.00小于出库数目12.00"));
}
