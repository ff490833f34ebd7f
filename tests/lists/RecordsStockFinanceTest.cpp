// Row records of the inventory, purchase and finance lists: every class built from its row and
// read back, its status labels, and the texts the Excel export takes from its cells.
#include "lists/MessageRecordBankAcc.h"
#include "lists/MessageRecordBankAccChange.h"
#include "lists/MessageRecordBankAccDetail.h"
#include "lists/MessageRecordCheckProduct.h"
#include "lists/MessageRecordCheckStorage.h"
#include "lists/MessageRecordInstorageBill.h"
#include "lists/MessageRecordOutstorageBill.h"
#include "lists/MessageRecordPayPlan.h"
#include "lists/MessageRecordPrePayShou.h"
#include "lists/MessageRecordProductInOutDetail.h"
#include "lists/MessageRecordProductInStorage.h"
#include "lists/MessageRecordProductStorage.h"
#include "lists/MessageRecordProductStorageDetail.h"
#include "lists/MessageRecordPurchase.h"
#include "lists/MessageRecordPurchaseProduct.h"
#include "lists/MessageRecordPurchaseProductDetail.h"
#include "lists/MessageRecordStorageInfo.h"
#include "lists/MessageRecordStorageName.h"
#include "lists/MessageRecordStorageRemind.h"
#include "lists/MessageRecordSupplyProduct.h"
#include "lists/MessageRecordSupplyer.h"
#include "lists/MessageRecordYingShouPlan.h"
#include "lists/MessageRecordYingShouRecord.h"
#include "lists/RecordRegistry.h"
#include "platform/Clock.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportRecordItemDateTime.h"
#include "platform/report/ReportRecordItemNumber.h"
#include "platform/report/ReportRecords.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// A record class seen through its row structure, for the checks that hold for every class.
struct RecordKind
{
    // Class name without its CMessageRecord prefix. The test by name puts the prefix back and asks
    // the registry for the result, so a misspelled name fails there.
    const char* name;
    // Cell count expected of the fresh, the rebuilt and the rewritten row alike. It is also the
    // loop bound of the comparisons, so it is asserted before cells are read.
    int cells;
    std::function<CMessageRecord*(ReportControl*)> makeDefault;        // from a fresh row
    std::function<CMessageRecord*(ReportControl*, int)> makeFromRowOf; // from GetInfo of a row
    std::function<void(CMessageRecord*, int)> setInfoFromRowOf; // SetInfo(GetInfo of a row); may be null
    std::set<int> keep; // cells left as built and not compared (worked out from others)
};

// Wraps one record class in closures that hide its types, so that one loop can drive them all. The
// closures hold their own copies of make and read and stay usable after this function returns.
// Make turns an Info into a new Record; it is a parameter because a constructor may need more than
// the info, like the leading 1 of CMessageRecordProductInStorage.
template <class Record, class Info, class Make>
RecordKind Kind(const char* name, int cells, Make make, std::set<int> keep = {})
{
    RecordKind k{name, cells, {}, {}, {}, std::move(keep)};
    k.makeDefault = [make](ReportControl* list) { return list->AddRecord(make(Info{})); };
    // The static_cast is unchecked, so the row must hold a Record of this very kind. The tests see
    // to that by giving each kind a list of its own.
    auto read = [](ReportControl* list, int row) {
        Info info;
        static_cast<Record*>(list->GetRecords()->GetAt(row))->GetInfo(row, &info);
        return info;
    };
    // The source row is read before the new record is added, and the copy becomes a row of its own
    // in the same list.
    k.makeFromRowOf = [make, read](ReportControl* list, int row) {
        return list->AddRecord(make(read(list, row)));
    };
    // A class without SetInfo(int, Info) leaves the function empty, and the test skips the
    // rewriting step for it. The check depends on the template parameters, so for such a class the
    // branch is dropped instead of failing to compile.
    if constexpr (requires(Record r, Info i) { r.SetInfo(0, i); })
        k.setInfoFromRowOf = [read](CMessageRecord* target, int row) {
            // The source row is looked up in the list that holds the target, so both records must
            // stand in the same list. SetInfo gets the target's index, not that of the source.
            static_cast<Record*>(target)->SetInfo(target->GetIndex(),
                                                  read(target->GetRecords()->GetControl(), row));
        };
    return k;
}

// For classes whose constructor takes the info alone. A keep set written as a braced list, such as
// {2}, gives the compiler nothing to deduce Make from, so that call lands here and not in the
// overload above.
template <class Record, class Info> RecordKind Kind(const char* name, int cells, std::set<int> keep = {})
{
    return Kind<Record, Info>(
        name, cells, [](Info i) { return new Record(std::move(i)); }, std::move(keep));
}

std::vector<RecordKind> AllKinds()
{
    // The two plans keep cell 5, their status label: it is worked out from the code and the
    // planned date, so filling the date cell can make the rebuilt row show another label. Cell 2
    // of ProductStorage is the owner's link cell, which starts empty.
    // CMessageRecordProductInStorage uses its two-argument constructor here, whose row has 42
    // cells; the one-argument form gives 37.
    return {
        Kind<CMessageRecordStorageName, StorageNameInfo>("StorageName", 2),
        Kind<CMessageRecordInstorageBill, InStorageBillInfo>("InstorageBill", 17),
        Kind<CMessageRecordOutstorageBill, OutStorageBillInfo>("OutstorageBill", 15),
        Kind<CMessageRecordProductInStorage, InStorageInfo>(
            "ProductInStorage", 42, [](InStorageInfo i) { return new CMessageRecordProductInStorage(1, i); },
            {26}),
        Kind<CMessageRecordProductStorageDetail, InStorageInfo>("ProductStorageDetail", 43),
        Kind<CMessageRecordProductInOutDetail, InStorageInfo>("ProductInOutDetail", 10),
        Kind<CMessageRecordStorageInfo, StorageStockInfo>("StorageInfo", 14),
        Kind<CMessageRecordCheckStorage, StorageCheckInfo>("CheckStorage", 6),
        Kind<CMessageRecordCheckProduct, ProductCheckInfo>("CheckProduct", 10),
        Kind<CMessageRecordStorageRemind, StorageRemindInfo>("StorageRemind", 5),
        Kind<CMessageRecordProductStorage, ProductStockInfo>("ProductStorage", 3, {2}),
        Kind<CMessageRecordPurchase, PurchaseInfo>("Purchase", 26),
        Kind<CMessageRecordPurchaseProduct, PurchaseProductInfo>("PurchaseProduct", 40),
        Kind<CMessageRecordPurchaseProductDetail, PurchaseProductInfo>("PurchaseProductDetail", 42),
        Kind<CMessageRecordSupplyer, SupplierInfo>("Supplyer", 19),
        Kind<CMessageRecordSupplyProduct, SupplyProductInfo>("SupplyProduct", 14),
        Kind<CMessageRecordBankAcc, BankAccInfo>("BankAcc", 13),
        Kind<CMessageRecordBankAccDetail, BankAccDetailInfo>("BankAccDetail", 11),
        Kind<CMessageRecordBankAccChange, BankAccChangeInfo>("BankAccChange", 9),
        Kind<CMessageRecordYingShouRecord, YingShouRecordInfo>("YingShouRecord", 26),
        Kind<CMessageRecordYingShouPlan, YingShouPlanInfo>("YingShouPlan", 14, {5}),
        Kind<CMessageRecordPrePayShou, PrePayShouInfo>("PrePayShou", 21),
        Kind<CMessageRecordPayPlan, PayPlanInfo>("PayPlan", 12, {5}),
    };
}

// A cell's text, dates compared by their day whatever cell kind or format holds them.
QString Comparable(const CMessageRecord* record, int cell)
{
    // A cell holding 2013-04-11 11:46:51 and one holding 2013-04-11 both give 2013-04-11, so a
    // lost time of day does not count as a difference. Text that does not parse as a date is
    // compared as it stands.
    const QString text = record->CellText(cell);
    const QDateTime date = ParseRecordDate(text);
    return date.isValid() ? date.date().toString(Qt::ISODate) : text;
}

// Gives every cell of a fresh row a value of its own: a distinct day in the text cells (so that
// text and date fields alike keep it) and a distinct whole number in the number cells. Cells
// that show something for a fresh row (labels) and the `keep` cells stay as built.
void FillDistinct(CMessageRecord* record, const std::set<int>& keep)
{
    for (int c = 0; c < record->GetItemCount(); ++c) {
        if (keep.count(c))
            continue;
        // Number cells come first, as their text need not be empty in a fresh row. Number cell 4
        // gets 5 and text cell 4 gets 2020-01-05; even cell 0 gets 1, so no filled number stays at
        // zero. Labels are left alone because a foreign text may not read back as a code.
        if (dynamic_cast<ReportRecordItemNumber*>(record->GetItem(c)))
            record->SetCellNumber(c, c + 1);
        else if (record->CellText(c).isEmpty())
            record->SetCellText(c, QDate(2020, 1, 1).addDays(c).toString(Qt::ISODate));
    }
}

class RecordsStockFinanceTest : public ::testing::Test
{
protected:
    // Fixes the current time, so that Yesterday and Tomorrow give 2026-03-09 and 2026-03-11 and
    // the overdue labels do not depend on the day of the run. As a fixture member it is in place
    // before each test body starts.
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 30))};
};

// Sends one filled row through two routes: GetInfo followed by the constructor, then GetInfo
// followed by SetInfo. As the filled values differ from cell to cell, a field that is dropped, or
// exchanged with another, appears as a mismatch in the cells concerned.
TEST_F(RecordsStockFinanceTest, EveryClassReadsBackAndRewritesEveryCell)
{
    for (const RecordKind& kind : AllKinds()) {
        SCOPED_TRACE(kind.name);
        // With a list per kind, rows 0, 1 and 2 are the filled, the rebuilt and the rewritten
        // record of one class, which the casts in the closures rely on.
        ReportControl list;
        CMessageRecord* filled = kind.makeDefault(&list);
        ASSERT_EQ(filled->GetItemCount(), kind.cells);
        FillDistinct(filled, kind.keep);

        // Built again from what GetInfo read: the same cells.
        CMessageRecord* rebuilt = kind.makeFromRowOf(&list, filled->GetIndex());
        ASSERT_EQ(rebuilt->GetItemCount(), kind.cells);
        for (int c = 0; c < kind.cells; ++c)
            if (!kind.keep.count(c)) {
                EXPECT_EQ(Comparable(rebuilt, c), Comparable(filled, c)) << "cell " << c;
            }

        // A fresh row rewritten with that row by SetInfo: the same cells, none added.
        if (!kind.setInfoFromRowOf)
            continue;
        CMessageRecord* rewritten = kind.makeDefault(&list);
        // The target is still a fresh row, so a cell that SetInfo forgets keeps its starting value
        // and differs from the filled one.
        kind.setInfoFromRowOf(rewritten, filled->GetIndex());
        ASSERT_EQ(rewritten->GetItemCount(), kind.cells);
        for (int c = 0; c < kind.cells; ++c)
            if (!kind.keep.count(c)) {
                EXPECT_EQ(Comparable(rewritten, c), Comparable(filled, c)) << "cell " << c;
            }
    }
}

// Joins the prefix to each name, giving for example CMessageRecordPurchase, and has the registry
// build the record. Such a record starts with no cells, unlike one constructed from an info, so
// cells must be added before one can be read by index.
TEST_F(RecordsStockFinanceTest, EveryClassIsMadeByItsNameWithoutCells)
{
    for (const RecordKind& kind : AllKinds()) {
        const QString name = QStringLiteral("CMessageRecord") + QString::fromUtf8(kind.name);
        std::unique_ptr<ReportRecord> record = CreateRecordByName(name);
        ASSERT_NE(record, nullptr) << kind.name;
        EXPECT_EQ(record->GetItemCount(), 0);
        EXPECT_NE(dynamic_cast<CMessageRecord*>(record.get()), nullptr);
    }
}

// ---- status labels: code → label → code

constexpr int kUntouched = -9;

// Builds a row with the code, shows the label of `cell` (or replaces it with `text`), and reads
// the code back into a row whose field held kUntouched.
using LabelProbe = std::function<std::pair<QString, int>(int code, const QString* text)>;

// Returns a closure for one code field and the cell that shows it. Info is deduced from the member
// pointer, so callers without a prepare step name only the Record. A lambda cannot be matched to
// std::function while Info is still being deduced, so callers that pass one write Info out as
// well.
template <class Record, class Info>
LabelProbe Probe(int Info::*field, int cell, std::function<void(Info&)> prepare = {})
{
    return [=](int code, const QString* text) {
        // A new list for each call makes the record row 0, the index that GetInfo is given below.
        ReportControl list;
        Info info;
        if (prepare)
            prepare(info);
        // Set after prepare has run, so that prepare cannot overwrite the code under test.
        info.*field = code;
        Record* record = list.AddRecord(new Record(info));
        if (text)
            record->SetCellText(cell, *text);
        Info out;
        // If this value comes back, GetInfo did not write the field. The table uses -9 as no code,
        // so it cannot be mistaken for one that was read.
        out.*field = kUntouched;
        record->GetInfo(0, &out);
        return std::pair{record->CellText(cell), out.*field};
    };
}

// One line of the label table: the code put in, the label expected and the code expected back. The
// two codes differ where several codes share a label or where the text is not recognised.
struct StockLabelCase
{
    const char* cell;
    LabelProbe probe;
    int code;
    const char* label; // nullptr: the cell is given the text "其他" instead
    int back;
};

QString Yesterday()
{
    return Today().addDays(-1).toString(Qt::ISODate);
}
QString Tomorrow()
{
    return Today().addDays(1).toString(Qt::ISODate);
}

// Binds a probe to each status field and lists the codes tried on it. The prepare lambdas call
// Yesterday and Tomorrow only when a probe runs, so the date comes from the clock in force at that
// moment.
std::vector<StockLabelCase> LabelCases()
{
    auto inBill = Probe<CMessageRecordInstorageBill>(&InStorageBillInfo::instoragestatus, 2);
    auto outBill = Probe<CMessageRecordOutstorageBill>(&OutStorageBillInfo::outstoragestatus, 2);
    auto moveKind = Probe<CMessageRecordProductStorageDetail>(&InStorageInfo::type, 0);
    auto moveDone = Probe<CMessageRecordProductStorageDetail>(&InStorageInfo::isproc, 5);
    // The fallback for unknown text differs by field: it reads as unpaid (0) here and as done (1)
    // on the in-storage bill, while the other fields in this table stay untouched.
    auto paid = Probe<CMessageRecordPurchase>(&PurchaseInfo::haspaid, 4);
    // Here 0 is the finished state and 1 the open one, the reverse of the paid and bill codes.
    auto stocked = Probe<CMessageRecordPurchase>(&PurchaseInfo::needinstorage, 6);
    auto state = Probe<CMessageRecordPurchase>(&PurchaseInfo::purchasestatus, 9);
    auto flow = Probe<CMessageRecordBankAccDetail>(&BankAccDetailInfo::proctype, 1);
    auto receipt = Probe<CMessageRecordYingShouRecord>(&YingShouRecordInfo::type, 1);
    // The label depends on code and date together. Code 0 shows 未完成 for an expected day of
    // 2026-03-11 and 逾期 for 2026-03-09, and both read back as 0, so overdue exists as a label and
    // not as a code. Code 1 shows 已完成 even when the day has passed.
    auto dueTomorrow = Probe<CMessageRecordYingShouPlan, YingShouPlanInfo>(
        &YingShouPlanInfo::isyingshoufinish, 5, [](YingShouPlanInfo& i) { i.expectrecvtime = Tomorrow(); });
    auto dueYesterday = Probe<CMessageRecordYingShouPlan, YingShouPlanInfo>(
        &YingShouPlanInfo::isyingshoufinish, 5, [](YingShouPlanInfo& i) { i.expectrecvtime = Yesterday(); });
    // Follows the same scheme by planpaytime. Code 2 also shows 已完成 and comes back as 1, so a row
    // does not preserve which nonzero code it was built with.
    auto payTomorrow = Probe<CMessageRecordPayPlan, PayPlanInfo>(
        &PayPlanInfo::paystatus, 5, [](PayPlanInfo& i) { i.planpaytime = Tomorrow(); });
    auto payYesterday = Probe<CMessageRecordPayPlan, PayPlanInfo>(
        &PayPlanInfo::paystatus, 5, [](PayPlanInfo& i) { i.planpaytime = Yesterday(); });
    return {
        {"in-storage bill", inBill, 0, "未完成", 0},
        {"in-storage bill", inBill, 1, "已完成", 1},
        {"in-storage bill", inBill, 3, "已完成", 1},
        {"in-storage bill", inBill, 0, nullptr, 1}, // two-way: any other text reads as done
        {"out-storage bill", outBill, 0, "未完成", 0},
        {"out-storage bill", outBill, 1, "已完成", 1},
        {"out-storage bill", outBill, 2, "未发货", 2},
        {"out-storage bill", outBill, 1, nullptr, kUntouched},
        {"movement kind", moveKind, 0, "入库", 0},
        {"movement kind", moveKind, 1, "出库", 1},
        {"movement kind", moveKind, 2, "调入", 2},
        {"movement kind", moveKind, 3, "调出", 3},
        {"movement kind", moveKind, 4, "借入", 4},
        {"movement kind", moveKind, 5, "借出", 5},
        {"movement kind", moveKind, 6, "采购入库", 6},
        {"movement kind", moveKind, 7, "订单出库", 7},
        {"movement kind", moveKind, 7, nullptr, kUntouched},
        {"movement processed", moveDone, 0, "未处理", 0},
        {"movement processed", moveDone, 1, "已处理", 1},
        {"movement processed", moveDone, 1, nullptr, kUntouched},
        {"purchase paid", paid, 0, "未付款", 0},
        {"purchase paid", paid, 1, "已付款", 1},
        {"purchase paid", paid, 1, nullptr, 0}, // two-way: only "已付款" reads as paid
        {"purchase stock-in", stocked, 0, "已入库", 0},
        {"purchase stock-in", stocked, 1, "未入库", 1},
        {"purchase stock-in", stocked, 2, "部分入库", 2},
        {"purchase stock-in", stocked, 2, nullptr, kUntouched},
        {"purchase status", state, 0, "执行中", 0},
        {"purchase status", state, 1, "审核中", 1},
        {"purchase status", state, 2, "完成", 2},
        {"purchase status", state, 2, nullptr, kUntouched},
        {"account flow", flow, 0, "存入", 0},
        {"account flow", flow, 1, "取出", 1},
        {"account flow", flow, 1, nullptr, kUntouched},
        {"receipt kind", receipt, 0, "收入", 0},
        {"receipt kind", receipt, 1, "支出", 1},
        {"receipt kind", receipt, 1, nullptr, kUntouched},
        {"receivable plan", dueTomorrow, 0, "未完成", 0},
        {"receivable plan", dueYesterday, 0, "逾期", 0},
        {"receivable plan", dueYesterday, 1, "已完成", 1},
        {"receivable plan", dueYesterday, 0, nullptr, kUntouched},
        {"payable plan", payTomorrow, 0, "未完成", 0},
        {"payable plan", payYesterday, 0, "逾期", 0},
        {"payable plan", payYesterday, 1, "已完成", 1},
        {"payable plan", payYesterday, 2, "已完成", 1},
        {"payable plan", payYesterday, 0, nullptr, kUntouched},
    };
}

TEST_F(RecordsStockFinanceTest, StatusCellsShowTheirLabelsAndGiveTheCodesBack)
{
    // Declared outside the loop because the probes take a pointer to it.
    const QString other = QStringLiteral("其他");
    for (const StockLabelCase& c : LabelCases()) {
        SCOPED_TRACE(testing::Message()
                     << c.cell << " code " << c.code << " label " << (c.label ? c.label : "(other)"));
        // A null label selects the replacement text, and the cell is then expected to show that
        // text.
        const auto [shown, back] = c.probe(c.code, c.label ? nullptr : &other);
        EXPECT_EQ(shown, c.label ? QString::fromUtf8(c.label) : other);
        EXPECT_EQ(back, c.back);
    }
}

// ---- export texts

TEST_F(RecordsStockFinanceTest, ExportTextsFollowTheCellKinds)
{
    // The order of adding fixes the row numbers in the table: 0 is the purchase, 1 the receipt
    // with dates, 2 the receipt whose added time is no date, 3 the stock row.
    ReportControl list;
    PurchaseInfo purchase;
    purchase.purchaseid = 12;
    purchase.purchasetime = QStringLiteral("2013-04-11 11:46:51");
    purchase.purchaseacc = 1234.5;
    purchase.haspaid = 1;
    purchase.purchasenum = 7;
    auto* p = list.AddRecord(new CMessageRecordPurchase(purchase));

    YingShouRecordInfo receipt;
    receipt.owetime = QStringLiteral("2013-04-11 11:46:51");
    receipt.addtime = QStringLiteral("2013-04-11 08:05:09");
    auto* r = list.AddRecord(new CMessageRecordYingShouRecord(receipt));
    YingShouRecordInfo noDate;
    noDate.addtime = QStringLiteral("上周五");
    list.AddRecord(new CMessageRecordYingShouRecord(noDate));
    ProductStockInfo stock;
    stock.storagename = QStringLiteral("一号库");
    stock.curnum = 3;
    list.AddRecord(new CMessageRecordProductStorage(stock));

    struct CellExportCase
    {
        int row;
        int cell;
        const char* shown;
        const char* exported;
    };
    // The two texts part where the display shortens or simplifies a value. The identifier 12 is
    // shown without decimals but exported as 12.00, and the purchase time is shown as a day while
    // the export keeps 11:46:51. Where the display is complete already, as with 1234.50, they
    // agree.
    const CellExportCase cases[] = {
        {0, 16, "12", "12.00"},                                // identifier
        {0, 2, "2013-04-11", "2013-04-11 11:46:51"},           // date shown without its time
        {0, 3, "1234.50", "1234.50"},                          // money
        {0, 4, "已付款", "已付款"},                            // label
        {0, 21, "7.00", "7.00"},                               // whole quantity shown as money
        {1, 0, "2013-04-11", "2013-04-11 11:46:51"},           // receipt due date: the day
        {1, 13, "2013-04-11 08:05:09", "2013-04-11 08:05:09"}, // added time to the second
        {2, 13, "上周五", "上周五"},                           // no date: the raw text
        {3, 1, "3.00", "3.00"},
        {3, 2, "", ""}, // the owner's link cell starts empty
    };
    for (const CellExportCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " cell " << c.cell);
        // A record can reach the others of its list, so p fetches each row by index, including
        // rows of other classes.
        const ReportRecordItem* item = p->RecordAt(c.row)->GetItem(c.cell);
        EXPECT_EQ(list.DisplayText(item), QString::fromUtf8(c.shown));
        // The row argument decides which record is read, not the object the call is made on: for
        // row 0 the receipt r returns the purchase's text.
        EXPECT_EQ(r->GetRecordItemText(c.row, c.cell), QString::fromUtf8(c.exported));
    }
}

} // namespace
