// Bill lines: an in-place edit of a line cell recomputes the line through the shared line
// arithmetic and reports exactly one billLineChanged; text cells recompute and report nothing; a
// typed unit is left to the bill's editor.
#include "RecordsSupport.h"
#include "lists/BillLineNumberItem.h"
#include "lists/MessageRecordDeclare.h"
#include "lists/MessageRecordDelivery.h"
#include "lists/MessageRecordPurchaseProduct.h"
#include "lists/MessageRecordTransaction.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Chooses which of the three prepared infos becomes the record under test.
enum class Line
{
    Trade,
    Delivery,
    Declare
};

// One edit of one cell. prepare fills the info that the line kind uses, typed goes into cell, and
// the two result cells are compared afterwards.
struct LineCase
{
    const char* what;
    Line line;
    // May be empty, which leaves the infos at their defaults.
    std::function<void(TransactionProductInfo*, DeliveryProductInfo*, DeclareProductInfo*)> prepare;
    int cell;
    QString typed;
    int totalCell;
    double total;
    int profitCell; // -1: none
    double profit;
    // With 0 the test expects the numbers to stay as they were, and the total and profit of the
    // row are not used.
    int signals;
};

// A trade line: 90 a piece, no discount, one base unit per unit, base cost 70.
void TradeBase(TransactionProductInfo* t, DeliveryProductInfo*, DeclareProductInfo*)
{
    t->num = 1;
    t->perprice = 90;
    // A percentage: 100 charges the full price, and 50 turns 90 into 45.
    t->discount = 100;
    // Multiplies both the price and the cost of a line, so 1 keeps the sums plain.
    t->unitpercent = 1;
    t->basecost0 = 70;
}

// A trade total is quantity x price x discount / 100 x unitpercent, and its profit takes off
// quantity x unitpercent x base cost. Two pieces at 90 give 180 and a profit of 180 - 140 = 40. A
// total typed over is replaced by the computed one, so 999 goes back to 90.
const LineCase kLineCases[] = {
    {"trade quantity", Line::Trade, TradeBase, 5, "2", 8, 180, 45, 40, 1},
    {"trade price", Line::Trade, TradeBase, 6, "100", 8, 100, 45, 30, 1},
    {"trade discount", Line::Trade, TradeBase, 7, "50", 8, 45, 45, -25, 1},
    {"trade total typed over", Line::Trade, TradeBase, 8, "999", 8, 90, 45, 20, 1},
    {"trade unit of three base units", Line::Trade,
     [](TransactionProductInfo* t, DeliveryProductInfo* d, DeclareProductInfo* q) {
         // The base values come first, since TradeBase would overwrite the two set below. The
         // price counts per base unit: 2 x 3 x 250 = 1500.
         TradeBase(t, d, q);
         t->unitpercent = 3;
         t->perprice = 250;
     },
     5, "2", 8, 1500, 45, 1500 - 2 * 3 * 70, 1},
    {"trade extra cost", Line::Trade,
     [](TransactionProductInfo* t, DeliveryProductInfo* d, DeclareProductInfo* q) {
         TradeBase(t, d, q);
         // Extra income of 5 is already on the line before the cost of 15 is typed, so the profit
         // is 90 + 5 - 70 - 15 = 10.
         t->selfrecv1 = 5;
     },
     22, "15", 8, 90, 45, 90 + 5 - 70 - 15, 1},
    {"trade extra income", Line::Trade, TradeBase, 33, "12.5", 8, 90, 45, 32.5, 1},
    {"trade summary text", Line::Trade, TradeBase, 21, "备注", 8, 0, 45, 0, 0},
    {"delivery quantity ignores discount", Line::Delivery,
     [](TransactionProductInfo*, DeliveryProductInfo* d, DeclareProductInfo*) {
         d->perprice = 60;
         // Applied, this discount would halve the total to 60; the expected 120 shows that
         // deliveries ignore it.
         d->discount = 50;
         d->unitpercent = 1;
     },
     5, "2", 7, 120, -1, 0, 1},
    {"delivery total typed over", Line::Delivery,
     [](TransactionProductInfo*, DeliveryProductInfo* d, DeclareProductInfo*) {
         d->num = 2;
         d->perprice = 60;
         // The typed 1 gives way to 2 x 60 x 2 = 240.
         d->unitpercent = 2;
     },
     7, "1", 7, 240, -1, 0, 1},
    {"delivery summary text", Line::Delivery, {}, 20, "x", 7, 0, -1, 0, 0},
    {"quotation quantity", Line::Declare,
     [](TransactionProductInfo*, DeliveryProductInfo*, DeclareProductInfo* q) {
         q->num = 2;
         q->perprice = 10;
         // Quotations do apply the discount: 3 x 10 x 0.9 = 27.
         q->discount = 90;
         q->unitpercent = 1;
     },
     5, "3", 8, 27, -1, 0, 1},
    {"quotation total typed over", Line::Declare,
     [](TransactionProductInfo*, DeliveryProductInfo*, DeclareProductInfo* q) {
         q->num = 3;
         q->perprice = 10;
         q->discount = 90;
         q->unitpercent = 1;
     },
     8, "50", 8, 27, -1, 0, 1},
};

class BillLineEdit : public ::testing::TestWithParam<LineCase>
{
};

// Builds the record, sends the typed text straight to the cell's edit handler and compares the
// signal count and the two result cells.
TEST_P(BillLineEdit, RecomputesAndReportsOnce)
{
    const LineCase& c = GetParam();
    RecordList list;
    TransactionProductInfo t;
    DeliveryProductInfo d;
    DeclareProductInfo q;
    // Calling an empty std::function throws, and the delivery text case has none.
    if (c.prepare)
        c.prepare(&t, &d, &q);
    CMessageRecord* record = nullptr;
    switch (c.line) {
    case Line::Trade:
        record = list.Add<CMessageRecordTradeProduct>(t);
        break;
    case Line::Delivery:
        record = list.Add<CMessageRecordDeliveryProduct>(d);
        break;
    case Line::Declare:
        record = list.Add<CMessageRecordDelareProduct>(q);
        break;
    }
    // Connected after the record is added, so only signals from the edit are counted.
    int signals = 0;
    QObject::connect(list.report.get(), &CMyReport::billLineChanged, [&signals] { ++signals; });
    // Read before the edit, as the text cases compare against these values.
    const double totalBefore = record->CellNumber(c.totalCell);
    const double profitBefore = c.profitCell >= 0 ? record->CellNumber(c.profitCell) : 0;

    ReportRecordItem* item = record->GetItem(c.cell);
    item->OnEditChanged({list.report.get(), record, nullptr, item}, c.typed);

    EXPECT_EQ(signals, c.signals) << c.what;
    // Nothing was computed, so the numbers must match exactly and the cell must hold the typed
    // text.
    if (c.signals == 0) {
        EXPECT_EQ(record->CellNumber(c.totalCell), totalBefore) << c.what;
        if (c.profitCell >= 0) {
            EXPECT_EQ(record->CellNumber(c.profitCell), profitBefore) << c.what;
        }
        EXPECT_EQ(record->CellText(c.cell), c.typed) << c.what;
        return;
    }
    // Sums in double can miss the decimal value by a rounding error, hence the tolerance.
    EXPECT_NEAR(record->CellNumber(c.totalCell), c.total, 1e-9) << c.what;
    if (c.profitCell >= 0) {
        EXPECT_NEAR(record->CellNumber(c.profitCell), c.profit, 1e-9) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Records, BillLineEdit, ::testing::ValuesIn(kLineCases));

// Cell 36 holds unitpercent. Typing 2 is stored, but the total stays 27 where pricing the line
// again would give 54.
TEST(BillLineTest, PlainNumberCellOfALineRecomputesNothing)
{
    RecordList list;
    DeclareProductInfo q;
    q.num = 3;
    q.perprice = 10;
    q.discount = 90;
    q.unitpercent = 1;
    // Set by hand to the total that matches the fields above, so a recomputation would show as a
    // change.
    q.totalprice = 27;
    auto* r = list.Add<CMessageRecordDelareProduct>(q);
    int signals = 0;
    QObject::connect(list.report.get(), &CMyReport::billLineChanged, [&signals] { ++signals; });
    ReportRecordItem* unitpercent = r->GetItem(36);
    unitpercent->OnEditChanged({list.report.get(), r, nullptr, unitpercent}, QStringLiteral("2"));
    EXPECT_EQ(signals, 0);
    EXPECT_EQ(r->CellNumber(8), 27);
    DeclareProductInfo back;
    r->GetInfo(0, &back);
    EXPECT_EQ(back.unitpercent, 2);
}

TEST(BillLineTest, AUnitTypedIntoALineIsLeftToItsEditor)
{
    // The editor gives the line the product's unit of that name with its ratio, or refuses it:
    // the cell itself takes nothing and the line is not priced again.
    RecordList list;
    TransactionProductInfo t;
    // TradeBase touches only its first argument, so the others can be null.
    TradeBase(&t, nullptr, nullptr);
    t.unit = QStringLiteral("个");
    DeliveryProductInfo d;
    d.unit = t.unit;
    PurchaseProductInfo p;
    p.unit = t.unit;
    const std::vector<CMessageRecord*> lines = {list.Add<CMessageRecordTradeProduct>(t),
                                                list.Add<CMessageRecordDeliveryProduct>(d),
                                                list.Add<CMessageRecordPurchaseProduct>(p)};
    QSignalSpy typed(list.report.get(), &CMyReport::unitTyped);
    QSignalSpy changed(list.report.get(), &CMyReport::billLineChanged);
    // Cell 4 is the unit cell in all three record classes.
    for (CMessageRecord* r : lines) {
        ReportRecordItem* unit = r->GetItem(4);
        unit->OnEditChanged({list.report.get(), r, nullptr, unit}, QStringLiteral("箱"));
        // Asserted because takeFirst needs an entry. Taking it also empties the spy, so the count
        // is 1 again for the next line.
        ASSERT_EQ(typed.count(), 1);
        const QList<QVariant> args = typed.takeFirst();
        EXPECT_EQ(args.at(0).value<ReportRecord*>(), r);
        EXPECT_EQ(args.at(1).toInt(), 4);
        EXPECT_EQ(args.at(2).toString(), QStringLiteral("箱"));
        EXPECT_EQ(r->CellText(4), QStringLiteral("个"));
    }
    EXPECT_EQ(changed.count(), 0);
    // totalprice was never set, and pricing the trade line would have made it 90.
    EXPECT_EQ(lines[0]->CellNumber(8), 0);
}

// The arguments are quantity, price, discount percentage and unitpercent: 2 x 50 x 0.8 x 6 = 480,
// or 48000 cents.
TEST(BillLineTest, SharedArithmetic)
{
    EXPECT_EQ(BillLineTotal(2, 90, 100, 1), Money::FromCents(18000));
    EXPECT_EQ(BillLineTotal(3, 10, 90, 1), Money::FromCents(2700));
    EXPECT_EQ(BillLineTotal(2, 50, 80, 6), Money::FromCents(48000));
    // Total 480, quantity 2, unitpercent 6 and base cost 10: the cost is 120, the 5 is taken off
    // and the 1 added, which leaves 356.
    EXPECT_EQ(BillLineProfit(480, 2, 6, 10, Money::FromDouble(5), Money::FromDouble(1)),
              Money::FromCents((480 + 1 - 120 - 5) * 100));
}

// The edit must reach the info that GetInfo fills: 4 x 90 = 360 with a cost of 4 x 70 = 280.
// Fields that were not edited come back unchanged.
TEST(BillLineTest, EditedLineReadsBackForTheBillTotals)
{
    RecordList list;
    TransactionProductInfo t;
    TradeBase(&t, nullptr, nullptr);
    t.productname = QStringLiteral("打印机");
    auto* r = list.Add<CMessageRecordTradeProduct>(t);
    ReportRecordItem* num = r->GetItem(5);
    num->OnEditChanged({list.report.get(), r, nullptr, num}, QStringLiteral("4"));
    TransactionProductInfo back;
    r->GetInfo(0, &back);
    EXPECT_EQ(back.num, 4);
    EXPECT_NEAR(back.totalprice, 360, 1e-9);
    EXPECT_NEAR(back.profits, 360 - 280, 1e-9);
    EXPECT_EQ(back.productname, "打印机");
    EXPECT_EQ(Shown(r, 8), "360.00");
}

} // namespace
