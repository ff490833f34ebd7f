/*
 * Checks the stock ledger, which sums movements into opening stock, quantity in, quantity out and
 * closing stock for a product in a warehouse. Movements are inserted directly, the view is opened
 * or queried, and its lines are compared with sums worked out by hand. The first test covers
 * units, booking and the period's edges; the second covers the different ways a day can be
 * written.
 */
#include "InventoryFixture.h"

#include "inventory/InventoryViews.h"
#include "support/PeriodDays.h"

namespace {

using LedgerTest = InventoryTest;

// The kind decides whether num becomes the quantity in or out. The ratio is the number of pieces
// in the unit, so 2 at ratio 12 weighs 24 pieces in the ledger.
void Move(int productid, const char* storage, int type, double num, double ratio, const char* day,
          int isproc = 1)
{
    InStorageInfo m;
    m.productid = productid;
    m.storagename = QString::fromUtf8(storage);
    m.type = type;
    (IsStockInKind(type) ? m.innum : m.outnum) = num;
    m.unitpercent = ratio;
    m.productunit = ratio == 1.0 ? QStringLiteral("个") : QStringLiteral("箱");
    m.intime = QString::fromUtf8(day);
    m.isproc = isproc;
    // A failed ASSERT leaves just this helper; the calling test goes on with the movement missing.
    ASSERT_EQ(InsertInStorage(m), 1);
}

} // namespace

TEST_F(LedgerTest, SumsPerProductAndWarehouseInBaseUnitsOverSplitGroups)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    const int q = AddProduct(QStringLiteral("螺母"));
    Move(p, "一号库", StockIn, 2, 12, "2026-11-30");        // before: 24
    Move(p, "一号库", StockIn, 6, 1, "2026-11-02");         // before, in pieces: 6
    Move(p, "一号库", StockOrderOut, 1, 12, "2026-12-01");  // start day: out 12
    Move(p, "一号库", StockPurchaseIn, 5, 1, "2026-12-13"); // end day: in 5
    Move(p, "一号库", StockIn, 100, 1, "2026-12-14");       // after the end: not counted
    Move(p, "一号库", StockIn, 100, 1, "2026-12-05", 0);    // not booked
    Move(p, "一号库东", StockIn, 1.5, 1, "2026-12-02");
    Move(q, "一号库", StockLendOut, 0.25, 1, "2026-12-03");
    Move(q, "一号库", StockIn, 3.5, 1, "2026-10-01");

    CStorageView view;
    // No period is set, so the view's own applies: with the clock on the 13th it runs from 1
    // December through today, both days included.
    view.OnInitialUpdate();
    struct Expected
    {
        int productid;
        const char* storage;
        double orig, in, out, last;
    };
    // For 螺丝 in 一号库 the opening stock is 2 * 12 + 6 = 30, then 5 come in and 1 * 12 go out,
    // leaving 30 + 5 - 12 = 23. Neither movement of 100 may show up.
    const Expected expected[] = {
        {p, "一号库", 30, 5, 12, 23}, {q, "一号库", 3.5, 0, 0.25, 3.25}, {p, "一号库东", 0, 1.5, 0, 1.5}};
    ASSERT_EQ(view.Lines().size(), std::size(expected));
    for (const Expected& e : expected) {
        // Looked up by product and warehouse, so the order of the lines is not part of the
        // expectation.
        const auto line =
            std::find_if(view.Lines().begin(), view.Lines().end(), [&](const StorageStockInfo& l) {
                return l.productid == e.productid && l.storagename == QString::fromUtf8(e.storage);
            });
        ASSERT_NE(line, view.Lines().end()) << e.storage;
        EXPECT_DOUBLE_EQ(line->orignum, e.orig);
        EXPECT_DOUBLE_EQ(line->innum, e.in);
        EXPECT_DOUBLE_EQ(line->outnum, e.out);
        EXPECT_DOUBLE_EQ(line->lastnum, e.last);
        EXPECT_EQ(line->productunit, QStringLiteral("个")); // the base unit
    }
    // Sums both products of the one warehouse: 30 + 3.5 = 33.50 opening, 12 + 0.25 = 12.25 out, 23
    // + 3.25 = 26.25 closing. The 1.5 in 一号库东 stay out of it.
    EXPECT_EQ(
        view.TotalsText(QStringLiteral("一号库")),
        QStringLiteral("    期初合计: 33.50, 本期入库合计: 5.00, 本期出库合计: 12.25, 期末合计: 26.25"));

    // One warehouse chosen: only its lines.
    view.Filter(CStorageView::kStorageFilter)->SetCurrentIndex(2);
    view.OnQuery();
    ASSERT_EQ(view.Lines().size(), 1u);
    EXPECT_EQ(view.Lines()[0].storagename, QStringLiteral("一号库东"));
}

// The ledger counts a movement on its day, however the day was written: the period's moves come
// in, the earlier ones make the opening stock, later ones and days that are no date count nowhere.
TEST_F(LedgerTest, MovementsCountOnTheirCalendarDays)
{
    // Each product is named after its day as stored, so the names found in the ledger tell which
    // spellings were counted.
    for (const PeriodDay& d : PeriodDays())
        Move(AddProduct(d.stored), "一号库", StockIn, 1, 1, d.stored.toUtf8().constData());
    CStorageView view;
    view.OnInitialUpdate();
    view.Filter(CStorageView::kPeriodFilter)->SetPeriod(PeriodFirstDay(), PeriodLastDay());
    view.OnQuery();
    QStringList in, before;
    // Every movement is of 1 piece: inside the period it appears as innum, before it as orignum. A
    // line with neither goes into no list.
    for (const StorageStockInfo& line : view.Lines()) {
        if (line.innum == 1)
            in << line.productname;
        if (line.orignum == 1)
            before << line.productname;
    }
    // The lists are compared in text order, where 2026-1-9 comes before 2026-12-04 because a
    // hyphen sorts before a digit.
    in.sort();
    before.sort();
    EXPECT_EQ(in, PeriodDaysIn());
    EXPECT_EQ(before, (QStringList{QStringLiteral("2026-1-9"), QStringLiteral("2026-12-04 23:59:59"),
                                   QStringLiteral("2026-12-1"), QStringLiteral("2026-12-4")}));
}
