// Stock bill lines, stock movements and the stock ledger's colours.
#include "ListFixtures.h"
#include "lists/MessageRecordInstorageBill.h"
#include "lists/MessageRecordProductInStorage.h"
#include "lists/MessageRecordProductStorageDetail.h"
#include "lists/MessageRecordStorageInfo.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportModel.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// Both quantities are set whatever the type, so a test can tell which one the record picked. The
// 31 in puchaseid serves as a marker by which its cell is recognised.
InStorageInfo MovementLine(int type, double innum, double outnum)
{
    InStorageInfo line;
    line.type = type;
    line.innum = innum;
    line.outnum = outnum;
    line.multunit = 1;
    line.puchaseid = 31;
    return line;
}

TEST(RecordsStockTest, BillLineShowsTheQuantityOfItsDirection)
{
    struct Case
    {
        int type;
        const char* shown;
        double innumBack;
        double outnumBack;
    };
    // Read back into a line whose innum and outnum hold -1: only the line's direction changes.
    const Case cases[] = {
        {StockOut, "5.00", -1, 5},        {StockOrderOut, "5.00", -1, 5},   {StockIn, "2.00", 2, -1},
        {StockPurchaseIn, "2.00", 2, -1}, {StockTransferIn, "2.00", 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto report = MakeReport(42);
        // The line carries 2 in and 5 out. The outgoing types must show 5.00 and write it back to
        // outnum, the incoming ones 2.00 to innum.
        auto* record = report->AddRecord(new CMessageRecordProductInStorage(1, MovementLine(c.type, 2, 5)));
        EXPECT_EQ(report->DisplayText(record->GetItem(5)), QString::fromUtf8(c.shown));
        InStorageInfo out;
        out.innum = -1;
        out.outnum = -1;
        record->GetInfo(0, &out);
        EXPECT_EQ(out.type, c.type);
        EXPECT_DOUBLE_EQ(out.innum, c.innumBack);
        EXPECT_DOUBLE_EQ(out.outnum, c.outnumBack);
    }
}

TEST(RecordsStockTest, BillEditorLineAndPerUnitEntryLineDiffer)
{
    // The constructor with the leading number puts five unit cells, 31 to 35, before puchaseid,
    // which moves that cell from 31 to 36 and the count from 37 to 42. Code that reads these cells
    // by index has to know which form it holds.
    CMessageRecordProductInStorage editor(1, MovementLine(StockIn, 2, 0));
    CMessageRecordProductInStorage fill(MovementLine(StockIn, 2, 0));
    EXPECT_EQ(editor.GetItemCount(), 42);
    EXPECT_EQ(editor.GetItem(4)->GetButtonCount(), 1);
    EXPECT_EQ(editor.CellNumber(36), 31); // puchaseid after the unit cells
    EXPECT_EQ(fill.GetItemCount(), 37);
    EXPECT_EQ(fill.GetItem(4)->GetButtonCount(), 0);
    EXPECT_EQ(fill.CellNumber(31), 31); // puchaseid right after the line cells

    // The button needs both the editor form and a product with several units; with multunit at 0
    // the editor line has none.
    InStorageInfo single = MovementLine(StockIn, 2, 0);
    single.multunit = 0;
    EXPECT_EQ(CMessageRecordProductInStorage(1, single).GetItem(4)->GetButtonCount(), 0);
}

TEST(RecordsStockTest, LineQuantityKeepsItsFraction)
{
    // As many columns as the longer of the two rows needs, the movement detail with its 43 cells.
    auto report = MakeReport(43);
    InStorageInfo line = MovementLine(StockIn, 2.5, 0);
    line.num = 2.5;
    auto* bill = report->AddRecord(new CMessageRecordProductInStorage(1, line));
    auto* move = report->AddRecord(new CMessageRecordProductStorageDetail(line));
    EXPECT_EQ(report->DisplayText(bill->GetItem(29)), QStringLiteral("2.50"));
    InStorageInfo out;
    bill->GetInfo(0, &out);
    EXPECT_DOUBLE_EQ(out.num, 2.5);
    InStorageInfo moved;
    // The movement was added second, hence row 1.
    move->GetInfo(1, &moved);
    EXPECT_DOUBLE_EQ(moved.num, 2.5);
}

TEST(RecordsStockTest, SetInfoRewritesDatesOnlyWithADate)
{
    auto report = MakeReport(17);
    InStorageBillInfo bill;
    bill.intime = QStringLiteral("2026-03-01");
    auto* record = report->AddRecord(new CMessageRecordInstorageBill(bill));
    InStorageBillInfo empty;
    EXPECT_EQ(report->DisplayText(report->AddRecord(new CMessageRecordInstorageBill(empty))->GetItem(9)),
              QString());

    // An unreadable date leaves the old day in the cell while the rest of the same call is still
    // written: status 2 turns the label to 已完成.
    bill.intime = QStringLiteral("不是日期");
    bill.instoragestatus = 2;
    record->SetInfo(0, bill);
    EXPECT_EQ(record->CellText(9), QStringLiteral("2026-03-01"));
    EXPECT_EQ(record->CellText(2), QStringLiteral("已完成"));
    // A valid date does replace the cell, which then gives the day without the 10:00:00.
    bill.intime = QStringLiteral("2026-03-05 10:00:00");
    record->SetInfo(0, bill);
    EXPECT_EQ(record->CellText(9), QStringLiteral("2026-03-05"));
}

TEST(RecordsStockTest, LedgerTintsOpeningAndClosingQuantityColumns)
{
    auto report = MakeReport(14);
    const char* captions[] = {"库房",     "产品",     "编号",     "规格",     "类别",
                              "单位",     "期初数目", "期初金额", "入库数目", "入库金额",
                              "出库数目", "出库金额", "期末数目", "期末金额"};
    for (int i = 0; i < 14; ++i)
        report->GetColumns()->GetAt(i)->SetCaption(QString::fromUtf8(captions[i]));
    StorageStockInfo row;
    row.orignum = 4;
    row.lastnum = 6;
    report->AddRecord(new CMessageRecordStorageInfo(row));
    // A second row with the same values shows that the tint runs down the whole column and is not
    // tied to one row.
    report->AddRecord(new CMessageRecordStorageInfo(row));
    report->Populate();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 14; ++c) {
            // Columns 6 and 12 are the opening and closing quantities. A cell without a background
            // gives an invalid QColor here, which also differs from the tint.
            const QVariant bg = report->GetModel()->index(r, c).data(Qt::BackgroundRole);
            if (c == 6 || c == 12)
                EXPECT_EQ(bg.value<QColor>(), QColor(0xFF, 0xFF, 0xCC)) << c;
            else
                EXPECT_NE(bg.value<QColor>(), QColor(0xFF, 0xFF, 0xCC)) << c;
        }
}

} // namespace
