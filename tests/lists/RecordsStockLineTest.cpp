// The number cells of purchase and stock-check lines: what an in-place edit recomputes and
// what it reports to the bill's dialog.
#include "ListFixtures.h"
#include "lists/BillLineNumberItem.h"
#include "lists/MessageRecordCheckProduct.h"
#include "lists/MessageRecordPurchaseProduct.h"
#include "platform/report/ReportModel.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// One edit on one line. Cells absent from expect and expectTexts are not checked, so a case names
// both those that must change and those that must stay.
struct StockLineCase
{
    const char* name;
    std::function<CMessageRecord*()> make;
    int cell;                           // the edited cell
    const char* typed;                  // what the user typed
    std::map<int, double> expect;       // cell → value after the edit
    int signals;                        // billLineChanged reported
    std::map<int, QString> expectTexts; // text cells after the edit
};

// The total in cell 8 is not worked out when the line is built; it stays 0 until a cell it depends
// on is edited. That is why cases that edit other cells expect 0 there.
CMessageRecord* PurchaseLine(double perprice, double discount, double unitpercent)
{
    PurchaseProductInfo line;
    line.productname = QStringLiteral("螺丝");
    line.num = 1;
    line.perprice = perprice;
    line.discount = discount;
    line.unitpercent = unitpercent;
    line.innum = 4;
    line.summary = QStringLiteral("备注");
    return new CMessageRecordPurchaseProduct(line);
}

// Counted and booked quantity are equal, so difference and total start at 0 and a change in either
// comes from the edit.
CMessageRecord* CheckLine()
{
    ProductCheckInfo line;
    line.productinfo = QStringLiteral("螺丝 M4");
    line.accnum = 10;
    line.actualnum = 10;
    line.perprice = 3;
    return new CMessageRecordCheckProduct(line);
}

std::vector<StockLineCase> LineCases()
{
    auto plain = [] { return PurchaseLine(20, 100, 1); };
    auto dozen = [] { return PurchaseLine(20, 90, 12); };
    // The purchase total is quantity × price × discount / 100 × unitpercent: 3 × 20 × 90 / 100 ×
    // 12 = 648. On a check line, counting 8 against 10 gives a difference of -2 and, at price 3, a
    // total of -6. Typing the difference 4 works backwards to a count of 14 and gives a total of
    // 12.
    return {
        {"purchase quantity", plain, 5, "3", {{5, 3}, {8, 60}}, 1, {}},
        {"purchase quantity, discount and unit of twelve", dozen, 5, "3", {{8, 648}}, 1, {}},
        {"purchase price", plain, 6, "2.5", {{8, 2.5}}, 1, {}},
        {"purchase discount", plain, 7, "50", {{8, 10}}, 1, {}},
        {"purchase total is recomputed", plain, 8, "999", {{8, 20}}, 1, {}},
        {"purchase stocked-in quantity is a plain cell", plain, 27, "9", {{27, 9}, {8, 0}}, 0, {}},
        {"purchase summary is text", plain, 21, "新备注", {{8, 0}}, 0, {{21, QStringLiteral("新备注")}}},
        {"check counted quantity", CheckLine, 2, "8", {{3, -2}, {5, -6}}, 0, {}},
        {"check difference", CheckLine, 3, "4", {{2, 14}, {5, 12}}, 0, {}},
        {"check price",
         [] {
             CMessageRecord* line = CheckLine();
             // A difference of 4 lets the new price show: 4 × 2.5 = 10. With the difference at 0
             // the total would be 0 at any price.
             line->SetCellNumber(3, 4);
             return line;
         },
         4,
         "2.5",
         {{5, 10}},
         0,
         {}},
        {"check book quantity is a plain cell", CheckLine, 1, "12", {{1, 12}, {3, 0}, {5, 0}}, 0, {}},
        {"check total is a plain cell", CheckLine, 5, "7", {{5, 7}, {3, 0}}, 0, {}},
        {"check summary is text", CheckLine, 6, "盘点", {{5, 0}}, 0, {{6, QStringLiteral("盘点")}}},
    };
}

TEST(RecordsStockLineTest, EditsRecomputeTheLineAndReportOncePerBillLineEdit)
{
    for (const StockLineCase& c : LineCases()) {
        SCOPED_TRACE(c.name);
        CMessageRecord* line = c.make();
        const int cells = line->GetItemCount();
        auto report = MakeReport(cells);
        report->AllowEdit(true);
        report->AddRecord(line);
        report->Populate();
        int signals = 0;
        // Connected after the line is added and the report populated, so that only signals from
        // the edit are counted.
        QObject::connect(report.get(), &CMyReport::billLineChanged, [&signals] { ++signals; });

        const QModelIndex index = report->GetModel()->index(0, c.cell);
        // Goes through the model with the edit role, as an in-cell editor would, so that the
        // recomputing tied to an edit runs. A refused write ends the test here.
        ASSERT_TRUE(report->GetModel()->setData(index, QString::fromUtf8(c.typed), Qt::EditRole));

        for (const auto& [cell, value] : c.expect)
            EXPECT_NEAR(line->CellNumber(cell), value, 1e-9) << "cell " << cell;
        for (const auto& [cell, text] : c.expectTexts)
            EXPECT_EQ(line->CellText(cell), text) << "cell " << cell;
        EXPECT_EQ(signals, c.signals);
        EXPECT_EQ(line->GetItemCount(), cells);
    }
}

TEST(RecordsStockLineTest, UnitButtonOnlyForProductsWithSeveralUnits)
{
    PurchaseProductInfo several;
    several.multunit = 1;
    PurchaseProductInfo single;
    CMessageRecordPurchaseProduct a(several);
    CMessageRecordPurchaseProduct b(single);
    // Asserted rather than expected, because GetButton(0) below needs a button to exist.
    ASSERT_EQ(a.GetItem(4)->GetButtonCount(), 1);
    EXPECT_EQ(a.GetItem(4)->GetButton(0).caption, QStringLiteral("..."));
    EXPECT_EQ(a.GetItem(4)->GetButton(0).width, 22);
    EXPECT_EQ(b.GetItem(4)->GetButtonCount(), 0);
}

} // namespace
