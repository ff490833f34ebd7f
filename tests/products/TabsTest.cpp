/*
 * Opens the tabs and the ledger dialog of one stored product without a user and compares their
 * list cells, status lines and messages with rows written straight into the database. The fixture
 * pins today to 2026-05-20 and inserts stock movements, and a derived fixture adds purchase lines.
 * A test writes its rows first, then builds the page and calls OnInitialUpdate. After a change of
 * filter or user the tests either run OnQuery or build a new page. Dialogs that would wait for
 * input are answered beforehand, through the script queue or an installed hook, and messages are
 * read from the log.
 */
#include "ProductFixture.h"

#include "common/hooks/InventoryDialogs.h"
#include "common/hooks/PurchaseDialogs.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/StockHelpers.h"
#include "lists/MessageRecord.h"
#include "lists/MyReport.h"
#include "platform/Clock.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProduct.h"
#include "products/PageProductBaseInfo.h"
#include "products/PageProductInStorage.h"
#include "products/PageProductPurchase.h"
#include "products/PageProductSupplyInfo.h"
#include "support/PeriodDays.h"

#include <QAbstractItemModel>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace {

// Shared state of these tests: a fixed clock, one stored product and three storages. The expected
// storage lists name all three in insertion order, so another storage added here changes what the
// stock tab should show.
class TabsTest : public ProductTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because everything after it already writes to the database.
        ProductTest::SetUp();
        // Today is 2026-05-20 at 15:00. The default period 2026-05-01 to 2026-05-20 and the
        // cut-off of later stock both follow from it, so moving this date breaks expectations in
        // several tests.
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 5, 20), QTime(15, 0)));
        product = Product("冰箱", AddFolder("电器"));
        // The new id goes back into the product. Movements and purchase lines are tied to it, and
        // a ProductInfo left at its defaults serves as the unsaved product in the tests below.
        product.productid = AddProduct(product);
        for (const char* storage : {"一号库", "二号库", "三号库"})
            ASSERT_GT(g_localDb.ExecSql("insert into storage (storagename) values (?)",
                                        {QString::fromUtf8(storage)}),
                      0);
    }
    // Writes one ledger row for the product. The tests use types 0 and 2 with an incoming number
    // and 1 and 3 with an outgoing one, and processed 0 for a row that must not count. The time is
    // stored as the text given, which lets a test choose the exact second.
    void Move(const char* storage, int type, double in, double out, const char* time, int processed = 1,
              const char* bill = "RK: 20260501-001")
    {
        InStorageInfo m;
        m.productid = product.productid;
        m.storagename = QString::fromUtf8(storage);
        m.type = type;
        m.innum = in;
        m.outnum = out;
        m.intime = QString::fromUtf8(time);
        m.isproc = processed;
        m.billname = QString::fromUtf8(bill);
        // A failed ASSERT leaves only this helper, not the calling test, so the test would go on
        // with a row missing and fail again at its own checks.
        ASSERT_GT(InsertInStorage(m), 0);
    }
    // Reads one column from top to bottom, so a single comparison checks the number of rows, their
    // order and their text. The records must be CMessageRecord objects, because the result of the
    // cast is used without a test for null.
    static QStringList Column(CMyReport* list, int cell)
    {
        QStringList texts;
        for (ReportRecord* r : list->GetDisplayedRecords())
            texts << dynamic_cast<CMessageRecord*>(r)->CellText(cell);
        return texts;
    }
    std::unique_ptr<FixedClock> clock;
    ProductInfo product;
};

TEST_F(TabsTest, StockTabListsEveryStorageWithItsProcessedStock)
{
    // The first storage comes to 10 - 3 = 7, since the 100 are not processed. The second keeps
    // only the transfer of 4, as the 5 are dated tomorrow. The third has no movement and is still
    // listed with 0.00, which gives a total of 11.
    Move("一号库", 0, 10, 0, "2026-05-01 09:00:00");
    Move("一号库", 1, 0, 3, "2026-05-02 09:00:00");
    Move("一号库", 0, 100, 0, "2026-05-03 09:00:00", 0); // not processed
    Move("二号库", 0, 5, 0, "2026-05-21 09:00:00");      // after today
    Move("二号库", 2, 4, 0, "2026-05-10 09:00:00");      // a transfer in
    CProductOnly host(product);
    CPageProductBaseInfo page(host);
    page.OnInitialUpdate();
    EXPECT_EQ(Column(page.List(), 0), (QStringList{"一号库", "二号库", "三号库"}));
    EXPECT_EQ(Column(page.List(), 1), (QStringList{"7.00", "4.00", "0.00"}));
    EXPECT_EQ(page.StatusText(), QString("总数目: 11.00"));

    // The answer has to be queued before the click, which opens the dialog and runs this function
    // in place of a user. Record 1 is the second storage, so the dialog must arrive already
    // filtered to it.
    script.Next<CPageProductInStorage>([](CPageProductInStorage* d) {
        EXPECT_EQ(d->StorageFilter(), QString("二号库"));
        return static_cast<int>(IDCANCEL);
    });
    page.OnDetailClick(page.List()->GetRecords()->GetAt(1));
    // Shows that the click really opened the dialog. Without it, the check inside the function
    // could be skipped unnoticed.
    EXPECT_EQ(script.Count(), 1);

    // A product not yet stored has no movements, so the total is zero although the database holds
    // stock for another product.
    CProductOnly newProduct(ProductInfo{});
    CPageProductBaseInfo unsaved(newProduct);
    unsaved.OnInitialUpdate();
    EXPECT_EQ(unsaved.StatusText(), QString("总数目: 0.00"));
}

TEST_F(TabsTest, LedgerCoversWholeDaysOfThePeriodInOneStorage)
{
    // The first and third rows lie one second apart on either side of the period's start. The row
    // of 23:59:59 on the last day counts although the clock stands at 15:00, so the end of the
    // period is the end of the day and not the present moment. That leaves 10 in and 2 out.
    Move("一号库", 0, 10, 0, "2026-05-01 00:00:00", 1, "RK: 1");
    Move("一号库", 3, 0, 2, "2026-05-20 23:59:59", 1, "CK: 2"); // a transfer out, today late
    Move("一号库", 0, 7, 0, "2026-04-30 23:59:59", 1, "RK: 3");
    Move("一号库", 0, 9, 0, "2026-05-05 10:00:00", 0, "RK: 4"); // not processed
    Move("二号库", 0, 1, 0, "2026-05-05 10:00:00", 1, "RK: 5");
    CPageProductInStorage dialog(product, "一号库");
    CProductLedgerPage& ledger = *dialog.Ledger();
    ledger.OnInitialUpdate();
    // Before any choice the period runs from the first day of the current month to today, both
    // taken from the fixed clock.
    EXPECT_EQ(ledger.Filter(CProductLedgerPage::kPeriodFilter)->FirstPicker()->date(), QDate(2026, 5, 1));
    EXPECT_EQ(ledger.Filter(CProductLedgerPage::kPeriodFilter)->LastPicker()->date(), QDate(2026, 5, 20));
    EXPECT_EQ(Column(ledger.List(), 2), (QStringList{"一号库", "一号库"}));
    EXPECT_EQ(ledger.StatusText(), QString("本期入库数目: 10.00, 出库数目2.00"));
    // the bill numbers are links
    EXPECT_TRUE(ledger.List()->GetRecords()->GetAt(0)->GetItem(1)->GetCaption().contains(
        "<Hyperlink>RK: 1</Hyperlink>"));

    // First and last day may be the same: the one day 2026-04-30 still finds its row of 23:59:59,
    // the 7 that the default period left out.
    ledger.Filter(CProductLedgerPage::kPeriodFilter)->FirstPicker()->setDate(QDate(2026, 4, 30));
    ledger.Filter(CProductLedgerPage::kPeriodFilter)->LastPicker()->setDate(QDate(2026, 4, 30));
    ledger.OnQuery();
    EXPECT_EQ(ledger.StatusText(), QString("本期入库数目: 7.00, 出库数目0.00"));
    // Only the first picker moves, so the period now runs from 2026-05-20 back to 2026-04-30. The
    // query accepts that and gives an empty list.
    ledger.Filter(CProductLedgerPage::kPeriodFilter)->FirstPicker()->setDate(QDate(2026, 5, 20));
    ledger.OnQuery(); // start after end: nothing
    EXPECT_EQ(ledger.List()->GetRecords()->GetCount(), 0);

    // The ledger's settings file must be there once the dialog has been closed, even when it is
    // closed by reject.
    dialog.reject();
    EXPECT_TRUE(QFile::exists(g_appDir + "/config/pageinstorage.ini"));
}

// The ledger and the purchases of a product keep the rows of the period's days, however each day
// was written.
TEST_F(TabsTest, LedgerAndPurchasesKeepEveryRowOfThePeriodsDays)
{
    for (const PeriodDay& d : PeriodDays()) {
        // A named byte array keeps the text alive, because Move takes plain pointers. The same
        // text serves as time and as bill number, so the bill column later tells which way of
        // writing a day got through.
        const QByteArray day = d.stored.toUtf8();
        Move("一号库", 0, 1, 0, day.constData(), 1, day.constData());
        PurchaseProductInfo l;
        l.productid = product.productid;
        l.purchasetime = d.stored;
        l.purchaseno = d.stored;
        l.num = 1;
        ASSERT_GT(InsertPurchaseProduct(l), 0);
    }
    // The check is about which rows are kept, not their order. It works on a copy and leaves the
    // list as it is, and PeriodDaysIn has to return its texts in sorted order too.
    auto sorted = [](QStringList texts) {
        texts.sort();
        return texts;
    };

    CPageProductInStorage dialog(product, "一号库");
    CProductLedgerPage& ledger = *dialog.Ledger();
    ledger.OnInitialUpdate();
    ledger.Filter(CProductLedgerPage::kPeriodFilter)->SetPeriod(PeriodFirstDay(), PeriodLastDay());
    ledger.OnQuery();
    EXPECT_EQ(sorted(Column(ledger.List(), 1)), PeriodDaysIn());

    // The purchases hold the same days under their own numbers, so both tabs are measured against
    // one expected list.
    CProductOnly host(product);
    CPageProductPurchase purchases(host);
    purchases.OnInitialUpdate();
    purchases.Filter(CPageProductPurchase::kPeriodFilter)->SetPeriod(PeriodFirstDay(), PeriodLastDay());
    purchases.OnQuery();
    EXPECT_EQ(sorted(Column(purchases.List(), 2)), PeriodDaysIn());
}

// A bill link of the ledger opens its stock bill read-only through the inventory module's hooks,
// and says the module is missing while it is not there.
TEST_F(TabsTest, LedgerBillLinksOpenTheirStockBillReadOnly)
{
    InStorageBillInfo inBill;
    inBill.instoragetitle = "采购入库";
    ASSERT_GT(InsertInStorageBill(inBill), 0);
    // The id has to be read before the next insert, which would replace it.
    const int inBillId = static_cast<int>(GetLastInsertId());
    OutStorageBillInfo outBill;
    outBill.outstoragetitle = "订单出库";
    ASSERT_GT(InsertOutStorageBill(outBill), 0);
    const int outBillId = static_cast<int>(GetLastInsertId());
    // in-storage and out-storage bills number their ids apart: the kind tells the bill
    for (const auto& [type, bill] : {std::pair{6, inBillId}, std::pair{7, outBillId}}) {
        InStorageInfo m;
        m.productid = product.productid;
        m.storagename = "一号库";
        // Type 6 is tied to the in-storage bill with 5 coming in, type 7 to the out-storage bill
        // with 2 going out. Both rows use the same field for the bill id, so the click has to look
        // at the type to find the right table.
        m.type = type;
        m.innum = type == 6 ? 5 : 0;
        m.outnum = type == 7 ? 2 : 0;
        m.intime = "2026-05-10 09:00:00";
        m.isproc = 1;
        m.instoragebillid = bill;
        m.billname = type == 6 ? "RK: 1" : "CK: 1";
        ASSERT_GT(InsertInStorage(m), 0);
    }
    CPageProductInStorage dialog(product, "一号库");
    CProductLedgerPage& ledger = *dialog.Ledger();
    ledger.OnInitialUpdate();
    ASSERT_EQ(ledger.List()->GetRecords()->GetCount(), 2);
    ReportRecord* inRow = ledger.List()->GetRecords()->GetAt(0);
    ReportRecord* outRow = ledger.List()->GetRecords()->GetAt(1);

    // Tried before any hook is installed, because this is the state in which the link can only
    // report the missing module.
    ledger.OnBillClick(inRow);
    EXPECT_EQ(log.Last(), QString("仓库管理模块尚未完成"));

    // Collects the kind of each bill opened, in order. A click that reached the wrong hook, or
    // none, shows up in the final comparison.
    std::vector<QString> opened;
    InStorageBillDialog().Install([&](InStorageBillEdit& edit) {
        EXPECT_TRUE(edit.viewOnly && edit.storedBill);
        EXPECT_EQ(edit.bill.instoragetitle, QString("采购入库"));
        // Each bill has one movement pointing to it, so exactly one line must be loaded along with
        // the bill's head.
        EXPECT_EQ(edit.lines.size(), 1u);
        opened.push_back("in");
        return false;
    });
    OutStorageBillDialog().Install([&](OutStorageBillEdit& edit) {
        EXPECT_TRUE(edit.viewOnly && edit.storedBill);
        EXPECT_EQ(edit.bill.outstoragetitle, QString("订单出库"));
        EXPECT_EQ(edit.lines.size(), 1u);
        opened.push_back("out");
        return false;
    });
    ledger.OnBillClick(inRow);
    ledger.OnBillClick(outRow);
    EXPECT_EQ(opened, (std::vector<QString>{"in", "out"}));
}

class PurchaseTabTest : public TabsTest
{
protected:
    // Writes one purchase line. The numbers stand in the order bought, already in stock, and line
    // total, and swapping the first two would still compile. The buyer decides who may see the
    // line.
    void Line(const char* buyer, const char* time, double num, double innum, double total, const char* no)
    {
        PurchaseProductInfo l;
        l.productid = product.productid;
        l.purchasepersion = QString::fromUtf8(buyer);
        l.purchasetime = QString::fromUtf8(time);
        l.num = num;
        l.innum = innum;
        l.totalprice = total;
        l.purchaseno = QString::fromUtf8(no);
        ASSERT_GT(InsertPurchaseProduct(l), 0);
    }
};

TEST_F(PurchaseTabTest, LinesOfThePeriodThatTheUserMaySee)
{
    // The first two lines stand on the first and last day of the default period and both count: 2
    // + 3 = 5 bought, 1 + 3 = 4 in stock, 200 + 300 = 500. The line of 2026-04-30 is a day too
    // early.
    Line("李四", "2026-05-01", 2, 1, 200, "CG: 1");
    Line("王五", "2026-05-20", 3, 3, 300, "");
    Line("李四", "2026-04-30", 9, 9, 900, "CG: 3");
    CProductOnly host(product);
    CPageProductPurchase page(host);
    page.OnInitialUpdate();
    EXPECT_EQ(page.StatusText(), QString("产品数目: 5.00,已入库: 4.00, 总金额: 500.00"));
    EXPECT_TRUE(page.List()->GetRecords()->GetAt(1)->GetItem(2)->GetCaption().contains("<Hyperlink>"));
    EXPECT_EQ(page.Columns()[7].shown, 0); // 已入库 starts hidden
    EXPECT_EQ(page.Columns().back().caption, QString("备注"));

    // The page is already open, so the new user's rights take effect with the next query. What
    // remains is the first buyer's line within the period: 2, 1 and 200.
    LogIn(4); // sees his own lines only
    page.OnQuery();
    EXPECT_EQ(page.StatusText(), QString("产品数目: 2.00,已入库: 1.00, 总金额: 200.00"));
    page.RunCommand(ListCommand::Export);
    EXPECT_EQ(log.Last(), QString("你没有权限导出数据到Excel"));

    // A product without an id must give an empty list, not the lines of other products.
    CProductOnly newProduct(ProductInfo{});
    CPageProductPurchase unsaved(newProduct);
    unsaved.OnInitialUpdate();
    EXPECT_EQ(unsaved.List()->GetRecords()->GetCount(), 0);
}

// The total is the sum of the line totals, each taken to the cent (1.005 is 1.01), and a selected
// row is drawn as in every other list.
TEST_F(PurchaseTabTest, TotalInCentsAndSelectedRowsDrawnLikeEveryList)
{
    // Rounding each line first gives 1.01 + 2.01 = 3.02, while rounding the plain sum 3.01 would
    // lose a cent. Neither 1.005 nor 2.005 has an exact double, and both are held slightly too
    // low, so cutting off the binary value would give 1.00 and 2.00.
    Line("李四", "2026-05-01", 1, 0, 1.005, "CG: 1");
    Line("李四", "2026-05-02", 1, 0, 2.005, "CG: 2");
    CProductOnly host(product);
    CPageProductPurchase page(host);
    // The page needs a size and must be shown, so that the rows have a place and can be painted
    // for the picture taken below.
    page.resize(900, 400);
    page.show();
    page.OnInitialUpdate();
    EXPECT_EQ(page.StatusText(), QString("产品数目: 2.00,已入库: 0.00, 总金额: 3.02"));

    ASSERT_TRUE(page.List()->SetFocusedRecord(page.List()->GetRecords()->GetAt(0)));
    // The rectangle is in viewport coordinates, which is why the picture is taken of the viewport
    // and not of the whole list.
    const QRect row = page.List()->visualRect(page.List()->model()->index(0, 0));
    const QImage shot = page.List()->viewport()->grab().toImage();
    // The point lies two pixels inside the right edge, where text is least likely to cover the
    // background colour of the selected row.
    EXPECT_EQ(shot.pixelColor(row.right() - 2, row.center().y()), QColor(212, 227, 227));
}

TEST_F(TabsTest, SuppliersOfAStoredProductAreWrittenAtOnce)
{
    ASSERT_GT(
        g_localDb.ExecSql(
            "insert into suppliertable (suppliercomp, ownpersion) values ('甲厂', '李四'), ('乙厂', '王五')"),
        0);
    // The loop takes 1 and 2 as the ids of the suppliers just inserted, so suppliertable has to be
    // empty before that insert.
    for (int supplier : {1, 2}) {
        SupplyProductInfo s;
        s.productid = product.productid;
        s.supplyerid = supplier;
        s.supplyer = supplier == 1 ? "甲厂" : "乙厂";
        ASSERT_GT(InsertSupplyProduct(s), 0);
    }
    CProductOnly host(product);
    CPageProductSupplyInfo page(host);
    page.OnInitialUpdate();
    EXPECT_EQ(Column(page.List(), 0), (QStringList{"甲厂", "乙厂"}));
    EXPECT_EQ(page.Columns()[3].shown, 0); // the product columns start hidden

    // A member without the right to edit suppliers changes and deletes the offers he sees; he
    // neither adds nor exports.
    LogIn(4);
    // A new page is built after the change of user. It lists only the offer whose supplier belongs
    // to this member.
    CPageProductSupplyInfo mine(host);
    mine.OnInitialUpdate();
    EXPECT_EQ(Column(mine.List(), 0), (QStringList{"甲厂"}));

    // Stands in for the entry dialog: it changes the name and returns true, as if the user had
    // confirmed.
    SupplyProductEntryDialog().Install([](SupplyProductInfo& entry, bool) {
        entry.supplyer = "甲厂二部";
        return true;
    });
    mine.List()->SetFocusedRecord(mine.List()->GetRecords()->GetAt(0));
    mine.OnSupplyDblClk(0);
    // An empty function takes the hook away again, so no later call is answered by it.
    SupplyProductEntryDialog().Install({});
    EXPECT_EQ(Column(mine.List(), 0), (QStringList{"甲厂二部"}));
    EXPECT_EQ(Count("select count(*) as n from supplyproduct where supplyer = '甲厂二部'"), 1);

    // The answer has to be set before the command that asks the question. After a no, both offers
    // are still stored.
    log.Answer(IDNO);
    mine.List()->SelectAllRows();
    mine.RunCommand(ListCommand::Delete);
    EXPECT_EQ(Count("select count(*) as n from supplyproduct"), 2);
    mine.RunCommand(ListCommand::Delete); // yes
    EXPECT_TRUE(log.Contains("您确定要删除？"));
    // The other member's offer survives although all rows were selected, because the selection
    // covers only what this page lists.
    EXPECT_EQ(Count("select count(*) as n from supplyproduct"), 1);
    EXPECT_EQ(mine.List()->GetRecords()->GetCount(), 0);

    mine.RunCommand(ListCommand::Export);
    EXPECT_EQ(log.Last(), QString("您没有权限导出供应商信息"));
    mine.OnAddSupply();
    EXPECT_EQ(log.Last(), QString("您没有权限添加供应商产品信息"));
}

// A write the database refuses is told, and the list keeps showing what is stored.
TEST_F(TabsTest, SupplierTabTellsAFailedWriteAndKeepsTheStoredEntry)
{
    SupplyProductInfo stored;
    stored.productid = product.productid;
    stored.supplyer = "甲厂";
    ASSERT_GT(InsertSupplyProduct(stored), 0);
    CProductOnly host(product);
    CPageProductSupplyInfo page(host);
    page.OnInitialUpdate();
    // Confirms with another name, and both the insert and the update go through it. If the list
    // showed the entry instead of the stored row, the new name would appear in it.
    SupplyProductEntryDialog().Install([](SupplyProductInfo& entry, bool) {
        entry.supplyer = "乙厂";
        return true;
    });
    // The event is put into the trigger's SQL and also labels a failure, so it must be a word the
    // database accepts there.
    struct Case
    {
        const char* event;
        std::function<void()> run;
        const char* message;
    };
    const Case cases[] = {
        {"insert", [&] { page.OnAddSupply(); }, "添加供应商产品信息失败"},
        {"update",
         [&] {
             page.List()->SetFocusedRecord(page.List()->GetRecords()->GetAt(0));
             page.OnSupplyDblClk(0);
         },
         "修改供应商产品信息失败"},
        {"delete",
         [&] {
             page.List()->SelectAllRows();
             log.Answer(IDYES);
             page.RunCommand(ListCommand::Delete);
         },
         "删除供应商产品信息失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // The trigger aborts just this kind of write, so the row stored before the loop stays
        // readable and serves the next case as well.
        ASSERT_TRUE(g_localDb.Execute(QString("create trigger refuse before %1 on supplyproduct "
                                              "begin select raise(abort, 'refused'); end")
                                          .arg(c.event)));
        c.run();
        EXPECT_EQ(log.Last(), QString(c.message));
        EXPECT_EQ(Column(page.List(), 0), QStringList{"甲厂"});
        ASSERT_TRUE(g_localDb.ExecQuery("select supplyproductid, supplyer from supplyproduct"));
        // One row rules out an added or a deleted offer, and the unchanged name below rules out an
        // update.
        ASSERT_EQ(g_localDb.GetRowCount(), 1);
        QString name;
        g_localDb.GetStringField("supplyer", &name);
        EXPECT_EQ(name, QString("甲厂"));
        // The trigger has the same name in every round, so it must be gone before the next one can
        // be created.
        ASSERT_TRUE(g_localDb.Execute("drop trigger refuse"));
    }
    SupplyProductEntryDialog().Install({});
}

} // namespace
