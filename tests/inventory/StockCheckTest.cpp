/*
 * Checks stock counting through the CDialogStorageCheck editor, the CStorageCheckView list and the
 * store functions beneath them. A count records the difference between book and counted quantity
 * with its value, but moves no stock; several tests hold on to that by reading both the product's
 * own stock figure and the sum of its movements. Modal editors are driven by callbacks queued on
 * the fixture's script, so a callback has to be queued before the call that opens its dialog.
 * Refusals are read from the fixture's log, which is why loops over cases clear it or count its
 * entries.
 */
#include "InventoryFixture.h"

#include "data/Loaders.h"
#include "data/RowTables.h"
#include "inventory/DialogStorageCheck.h"
#include "inventory/InventoryViews.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogSelectProduct.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The helpers keep the two records of stock apart: BookIn writes both, Booked reads the movements,
// and the fixture's Stock is compared beside it. A change that touched just one of them would show
// up as a disagreement.
class StockCheckTest : public InventoryTest
{
protected:
    // Books `num` (base units) of the product into the warehouse on the day given.
    static void BookIn(int productid, const QString& storage, double num,
                       const QString& day = QStringLiteral("2026-12-01"))
    {
        // The movement row and the product's stock figure are separate writes, and both are needed
        // for Stock and Booked to start out equal. A failed ASSERT here leaves this helper only;
        // the calling test runs on.
        InStorageInfo m;
        m.productid = productid;
        m.storagename = storage;
        m.type = StockIn;
        m.innum = num;
        m.intime = day;
        m.isproc = 1;
        ASSERT_EQ(InsertInStorage(m), 1);
        ASSERT_EQ(IncreaseProductStock(productid, num), 1);
    }

    // Builds a line as if already worked out by the editor, without rounding: book 10 and counted
    // 7.25 at the default price give a difference of -2.75 and a value of -2.75. No productcheckid
    // is set, so a line made here carries no link to a stored one.
    static ProductCheckInfo Counted(int productid, double book, double counted, double price = 1.0)
    {
        ProductCheckInfo l;
        l.productid = productid;
        l.productinfo = LoadProduct(productid).productname;
        l.accnum = book;
        l.actualnum = counted;
        l.disnum = counted - book;
        l.perprice = price;
        l.totalprice = l.disnum * price;
        return l;
    }

    // The stock of the product in 一号库 as the movements book it.
    static double Booked(int productid) { return GetStockTotals(productid, QStringLiteral("一号库")); }

    // Counts the movements tied to a check: for these rows instoragebillid holds the check's
    // storagecheckid, and the type narrows the count to one kind of movement.
    static int Movements(int checkId, int type)
    {
        return Count(
            QStringLiteral("select count(*) as n from instorage where instoragebillid = ? and type = ?"),
            {checkId, type});
    }

    // Adds a check through the list with the lines given, confirmed in its editor.
    void AddThroughList(CStorageCheckView& view, std::vector<ProductCheckInfo> lines)
    {
        // Queued first because OnAddCheck runs the editor before it returns. The lines are
        // assigned directly to the dialog, so FillLines is called to bring the grid into step
        // before OnOK. The callback reports IDOK only if the dialog accepted, so a refused check
        // is passed to the list as cancelled.
        script.Next<CDialogStorageCheck>([lines](CDialogStorageCheck* d) {
            d->titleEdit->setText(QStringLiteral("月末盘点"));
            d->lines = lines;
            d->FillLines();
            d->OnOK();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        view.OnAddCheck();
    }
};

} // namespace

TEST_F(StockCheckTest, NumberCellsRecomputeEachOther)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    CDialogStorageCheck dialog;
    dialog.lines = {Counted(p, 10, 0, 0)};
    dialog.OnInitDialog();
    struct Case
    {
        int column;
        const char* typed;
        const char* counted;
        const char* difference;
        const char* amount;
    };
    // The rows are one running sequence on the same line, so their order matters. From book 10 and
    // counted 0, a price of 3.5 gives -10 × 3.5 = -35; counting 12 gives 2 and 7; a typed
    // difference of -4 works backwards to a count of 6 and gives -14. The refused text must leave
    // those last figures standing.
    const Case cases[] = {
        {CDialogStorageCheck::PriceColumn, "3.5", "0.00", "-10.00", "-35.00"},
        {CDialogStorageCheck::CountedColumn, "12", "12.00", "2.00", "7.00"},
        {CDialogStorageCheck::DifferenceColumn, "-4", "6.00", "-4.00", "-14.00"},
        {CDialogStorageCheck::CountedColumn, "abc", "6.00", "-4.00", "-14.00"}, // refused, kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog.grid->EndCellEdit(0, c.column, QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.grid->GetItemText(0, CDialogStorageCheck::CountedColumn),
                  QString::fromUtf8(c.counted));
        EXPECT_EQ(dialog.grid->GetItemText(0, CDialogStorageCheck::DifferenceColumn),
                  QString::fromUtf8(c.difference));
        EXPECT_EQ(dialog.grid->GetItemText(0, CDialogStorageCheck::AmountColumn),
                  QString::fromUtf8(c.amount));
    }
    EXPECT_EQ(log.Texts().size(), 1); // the refused text
    // The cells are formatted text; this confirms that the line behind them followed the edits and
    // was not altered by the refused one.
    EXPECT_DOUBLE_EQ(dialog.lines[0].actualnum, 6.0);
    EXPECT_DOUBLE_EQ(dialog.lines[0].totalprice, -14.0);
}

TEST_F(StockCheckTest, ALinesValueIsExactAndRefusedBeyondTheCents)
{
    // A line of book quantity 10 counted 10 at a price of 1; two cells are typed in turn.
    const int p = AddProduct(QStringLiteral("螺丝"));
    const QString tooLarge = QStringLiteral("”超出了金额的范围，金额最大为92233720368547758.07");
    struct Case
    {
        const char* what;
        int firstColumn;
        const char* first;
        int secondColumn;
        const char* second;
        const char* refused; // the line's value the second edit's refusal names, or nullptr
        const char* difference;
        const char* price;
        const char* amount;
        double stored; // the line's value as it is stored
    };
    // In doubles 0.1 × 3 is 0.30000000000000004, and 1.005 lies slightly below its decimal value,
    // so plain arithmetic would miss 0.3 and 1.01. In the last two rows the first edit is
    // accepted, since 2 × 1 and 0 × the largest amount both fit. The second makes the value twice
    // the largest amount, so it is refused and the line returns to its state after the first edit.
    const Case cases[] = {
        {"three dimes", CDialogStorageCheck::PriceColumn, "0.1", CDialogStorageCheck::DifferenceColumn, "3",
         nullptr, "3.00", "0.10", "0.30", 0.3},
        {"rounded once, half away from zero", CDialogStorageCheck::PriceColumn, "1.005",
         CDialogStorageCheck::DifferenceColumn, "-1", nullptr, "-1.00", "1.01", "-1.01", -1.01},
        {"a price that takes the value beyond", CDialogStorageCheck::DifferenceColumn, "2",
         CDialogStorageCheck::PriceColumn, "92233720368547758.07", "184467440737095520.00", "2.00", "1.00",
         "2.00", 2},
        {"a count that takes the value beyond", CDialogStorageCheck::PriceColumn, "92233720368547758.07",
         CDialogStorageCheck::CountedColumn, "12", "184467440737095520.00", "0.00", "92233720368547758.07",
         "0.00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        // A fresh editor for each case, unlike the running sequence in the test above, so a huge
        // price from one case can't reach the next.
        CDialogStorageCheck dialog;
        dialog.lines = {Counted(p, 10, 10, 1)};
        dialog.OnInitDialog();
        dialog.grid->EndCellEdit(0, c.firstColumn, QString::fromUtf8(c.first));
        dialog.grid->EndCellEdit(0, c.secondColumn, QString::fromUtf8(c.second));
        // Compares the whole log, so the first edit has to pass silently and the second may add at
        // most the one refusal.
        EXPECT_EQ(log.Texts().join(u'|'),
                  c.refused ? QStringLiteral("总金额：“") + QString::fromUtf8(c.refused) + tooLarge
                            : QString());
        EXPECT_EQ(dialog.grid->GetItemText(0, CDialogStorageCheck::DifferenceColumn),
                  QString::fromUtf8(c.difference));
        EXPECT_EQ(dialog.grid->GetItemText(0, CDialogStorageCheck::PriceColumn), QString::fromUtf8(c.price));
        EXPECT_EQ(dialog.grid->GetItemText(0, CDialogStorageCheck::AmountColumn),
                  QString::fromUtf8(c.amount));
        // Exact equality is intended: EXPECT_DOUBLE_EQ tolerates a few units in the last place and
        // would accept 0.30000000000000004 for 0.3.
        EXPECT_EQ(dialog.lines[0].totalprice, c.stored);
    }
}

TEST_F(StockCheckTest, EnterEndsACellEditAndPressesNoButton)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    CDialogStorageCheck dialog;
    dialog.lines = {Counted(p, 10, 0, 0)};
    dialog.OnInitDialog();
    dialog.show();
    dialog.activateWindow();
    // Keyboard focus and a dialog's default button depend on the window being active, so without
    // this wait the Enter below might prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    int chosen = 0;
    // Always rather than Next, so that an unwanted second opening of the product chooser is
    // answered and counted too. Cancelling adds no product, which keeps the counted line at row 0.
    script.Always<CDialogSelectProduct>([&chosen](CDialogSelectProduct*) {
        ++chosen;
        return IDCANCEL;
    });
    // 添加 used once, then a count typed into a cell and ended with Enter.
    QTest::mouseClick(dialog.addButton, Qt::LeftButton);
    ASSERT_EQ(chosen, 1);
    auto* editor =
        qobject_cast<QLineEdit*>(dialog.grid->BeginCellEdit(0, CDialogStorageCheck::CountedColumn));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("12"));
    // In a QDialog an Enter that the focused widget doesn't consume presses the default button,
    // and a push button that had the focus can take that role. The key must end the edit without
    // reopening the chooser or closing the dialog.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(chosen, 1);
    EXPECT_DOUBLE_EQ(dialog.lines[0].actualnum, 12.0);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(StockCheckTest, AddsProductsOnceWithTheirBookQuantityOfTheChosenWarehouse)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    const int q = AddProduct(QStringLiteral("螺母"));
    // Only this booking belongs in the book quantity. Matching the warehouse by prefix would give
    // 107.5, since 一号库东 begins with 一号库, and ignoring the date would give 57.5.
    BookIn(p, QStringLiteral("一号库"), 7.5);
    BookIn(p, QStringLiteral("一号库东"), 100);                            // another warehouse
    BookIn(p, QStringLiteral("一号库"), 50, QStringLiteral("2026-12-20")); // after today
    CDialogStorageCheck dialog;
    dialog.OnInitDialog();
    const auto choose = [&](std::vector<int> ids) {
        script.Next<CDialogSelectProduct>([ids](CDialogSelectProduct* d) {
            for (int id : ids)
                d->m_selectedProducts.push_back(LoadProduct(id));
            return IDOK;
        });
        dialog.OnAddProducts();
    };
    // Covers both kinds of duplicate: p twice within one selection, then q again in a later one.
    // Two lines must remain, in the order first chosen.
    choose({p, q, p});
    choose({q});
    ASSERT_EQ(dialog.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(dialog.lines[0].accnum, 7.5);
    EXPECT_DOUBLE_EQ(dialog.lines[1].accnum, 0.0);
    EXPECT_EQ(dialog.lines[0].productinfo, QStringLiteral("螺丝个"));
    EXPECT_EQ(dialog.grid->GetItemText(0, CDialogStorageCheck::BookColumn), QStringLiteral("7.50"));

    // No row has been clicked yet, so deletion has to refuse with a message instead of falling
    // back on some line. After the click on row 0, p goes and q stays.
    dialog.OnDeleteLine();
    EXPECT_EQ(log.Last(), QStringLiteral("请选择"));
    dialog.OnLineClick(0);
    dialog.OnDeleteLine();
    ASSERT_EQ(dialog.lines.size(), 1u);
    EXPECT_EQ(dialog.lines[0].productid, q);
}

// A product added to a check is priced at its cost as the line shows it: at a cost of 10.005
// (shown 10.01), three found over the book are worth 30.03, as the line's figures add up.
TEST_F(StockCheckTest, AProductAddedIsPricedAtItsCostAsShown)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    ASSERT_TRUE(
        g_localDb.Execute(QStringLiteral("update product set costprice = 10.005 where productid = ?"), {p}));
    CDialogStorageCheck dialog;
    dialog.OnInitDialog();
    script.Next<CDialogSelectProduct>([p](CDialogSelectProduct* d) {
        d->m_selectedProducts = {LoadProduct(p)};
        return IDOK;
    });
    dialog.OnAddProducts();
    ASSERT_EQ(dialog.lines.size(), 1u);
    // With nothing booked the book quantity is 0, so counting 3 makes a difference of 3. Priced at
    // 10.01 that is 30.03; the unrounded cost would give 30.015, which disagrees with the price on
    // display.
    dialog.grid->EndCellEdit(0, CDialogStorageCheck::CountedColumn, QStringLiteral("3"));
    EXPECT_EQ(dialog.grid->GetItemText(0, CDialogStorageCheck::PriceColumn), QStringLiteral("10.01"));
    EXPECT_EQ(dialog.grid->GetItemText(0, CDialogStorageCheck::AmountColumn), QStringLiteral("30.03"));
    EXPECT_EQ(dialog.lines[0].perprice, 10.01);
    EXPECT_EQ(dialog.lines[0].totalprice, 30.03);
}

TEST_F(StockCheckTest, ConfirmingRefusesWhatCannotBeStored)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    struct Case
    {
        const char* what;
        bool noWarehouse;
        std::vector<ProductCheckInfo> lines;
        const char* message;
    };
    // Each row breaks a single rule. In the second, the first line does differ, so one line
    // without a difference is enough to refuse the whole check.
    const Case cases[] = {
        {"no warehouse", true, {Counted(p, 1, 2)}, "仓库不能为空"},
        {"no difference", false, {Counted(p, 1, 2), Counted(p, 3, 3)}, "盈亏数目不能为0"},
        {"no lines", false, {}, "盘点产品不能为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        CDialogStorageCheck dialog;
        dialog.OnInitDialog();
        if (c.noWarehouse)
            dialog.storageCombo->clear();
        dialog.lines = c.lines;
        dialog.OnOK();
        // Exactly one message is expected, and the dialog keeps its lines so that the user can
        // correct them and confirm again.
        EXPECT_EQ(log.Texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.lines.size(), c.lines.size());
    }
}

TEST_F(StockCheckTest, ACheckRecordsDifferencesAndLeavesStockAsItWas)
{
    const int p1 = AddProduct(QStringLiteral("螺丝"));
    const int p2 = AddProduct(QStringLiteral("螺母"));
    const int p3 = AddProduct(QStringLiteral("垫片"));
    for (int p : {p1, p2, p3})
        BookIn(p, QStringLiteral("一号库"), 10);
    // Looks at all three places a movement could leave a trace: the product figures, the booked
    // sums and the number of movement rows, which stays at the three that BookIn wrote.
    const auto stockUnchanged = [&] {
        for (int p : {p1, p2, p3}) {
            EXPECT_DOUBLE_EQ(Stock(p), 10);
            EXPECT_DOUBLE_EQ(Booked(p), 10);
        }
        EXPECT_EQ(Count(QStringLiteral("select count(*) as n from instorage")), 3);
    };

    CStorageCheckView view;
    view.OnInitialUpdate();
    AddThroughList(view, {Counted(p1, 10, 12), Counted(p2, 10, 7.25)});
    ASSERT_EQ(view.Checks().size(), 1u);
    // A copy, not a reference, because the id is still needed after the list has been changed and
    // its own entries replaced.
    const StorageCheckInfo check = view.Checks()[0];
    EXPECT_GT(check.storagecheckid, 0);
    EXPECT_EQ(check.storagename, QStringLiteral("一号库"));
    EXPECT_EQ(check.checkpersion, QStringLiteral("admin"));
    EXPECT_EQ(view.StatusText(), QStringLiteral("数目：1"));
    stockUnchanged();
    const std::vector<ProductCheckInfo> stored = LoadProductChecks(check.storagecheckid);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_DOUBLE_EQ(stored[0].disnum, 2);

    // Products 2 (re-added, so without its line id) and 3 counted as 11 and 9, product 1 re-counted
    // as 13: the lines of 1 and 2 are updated in place, 3 inserted; no stock moves.
    view.OnRowClick(view.List()->GetRecords()->GetAt(0));
    script.Next<CDialogStorageCheck>([&](CDialogStorageCheck* d) {
        EXPECT_EQ(d->lines.size(), 2u);
        // All three lines come from Counted and so carry no stored id; the kept id checked below
        // therefore requires matching them to the stored lines by product. They are also given in
        // another order than they are read back.
        d->lines = {Counted(p2, 10, 11), Counted(p3, 10, 9), Counted(p1, 10, 13)};
        d->OnOK();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    view.OnModifyCheck();
    const std::vector<ProductCheckInfo> after = LoadProductChecks(check.storagecheckid);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[1].productid, p2);
    EXPECT_EQ(after[1].productcheckid, stored[1].productcheckid);
    EXPECT_DOUBLE_EQ(after[0].actualnum, 13);
    stockUnchanged();

    // Deletion is given its row through the focused record, whereas the modification above got its
    // row through OnRowClick.
    view.List()->SetFocusedRecord(view.List()->GetRecords()->GetAt(0));
    view.OnDeleteSelected();
    EXPECT_EQ(view.StatusText(), QStringLiteral("数目：0"));
    stockUnchanged();
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from productcheck")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from storagecheck")), 0);
    // 修改 right after 删除 has no row to work on.
    view.RunCommand(ListCommand::Modify);
    EXPECT_EQ(log.Last(), QStringLiteral("请选择"));
}

TEST_F(StockCheckTest, MovementsOfOlderChecksStayAsTheyAre)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    BookIn(p, QStringLiteral("一号库"), 10);
    StorageCheckInfo check;
    check.checktime = QStringLiteral("2026-12-02");
    check.storagename = QStringLiteral("一号库");
    std::vector<ProductCheckInfo> lines = {Counted(p, 10, 12)};
    ASSERT_TRUE(StoreStockCheck(check, lines));
    // A gain an older version booked for this check stays booked and listed.
    InStorageInfo gain;
    // Written by hand because storing a check creates no movement. With the matching stock
    // increase, both figures start at 10 + 2 = 12, and neither storing the check again with a
    // difference of 3 nor deleting it may change that.
    gain.productid = p;
    gain.productname = QStringLiteral("螺丝");
    gain.storagename = QStringLiteral("一号库");
    gain.type = StockCheckGain;
    gain.innum = 2;
    gain.intime = QStringLiteral("2026-12-02");
    gain.isproc = 1;
    gain.instoragebillid = check.storagecheckid;
    ASSERT_EQ(InsertInStorage(gain), 1);
    ASSERT_EQ(IncreaseProductStock(p, 2), 1);

    lines[0] = Counted(p, 10, 13);
    ASSERT_TRUE(StoreStockCheck(check, lines));
    ASSERT_TRUE(DeleteStockCheck(check.storagecheckid));
    EXPECT_DOUBLE_EQ(Stock(p), 12);
    EXPECT_DOUBLE_EQ(Booked(p), 12);
    EXPECT_EQ(Movements(check.storagecheckid, StockCheckGain), 1);
}

TEST_F(StockCheckTest, AFailingCheckChangesNothingAndKeepsTheEditorOpen)
{
    const int p1 = AddProduct(QStringLiteral("螺丝"));
    const int p2 = AddProduct(QStringLiteral("螺母"));
    BookIn(p1, QStringLiteral("一号库"), 10);
    BookIn(p2, QStringLiteral("一号库"), 10);
    // The second line (written after the check and the first line) cannot be written.
    ASSERT_TRUE(
        g_localDb.Execute(QStringLiteral("create trigger noline before insert on productcheck "
                                         "when new.actualnum = 8 begin select raise(abort, 'no'); end")));
    CStorageCheckView view;
    view.OnInitialUpdate();
    bool stayedOpen = false;
    script.Next<CDialogStorageCheck>([&](CDialogStorageCheck* d) {
        // The check and the line counted 12 are written before the trigger aborts on the count of
        // 8, so the empty tables at the end show that the earlier writes were undone as well.
        d->lines = {Counted(p1, 10, 12), Counted(p2, 10, 8)};
        d->OnOK();
        // The first line was inserted and then rolled back. Its id must be 0 again, or another
        // attempt would take it for a line that is already stored.
        stayedOpen =
            d->result() != QDialog::Accepted && d->lines.size() == 2 && d->lines[0].productcheckid == 0;
        return IDCANCEL;
    });
    view.OnAddCheck();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(log.Last(), QStringLiteral("保存库存盘点失败"));
    EXPECT_TRUE(view.Checks().empty());
    EXPECT_DOUBLE_EQ(Stock(p1), 10);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from productcheck")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from storagecheck")), 0);
}

TEST_F(StockCheckTest, ListsTheChecksOfThePeriodAndWarehouseWithTheRightToChange)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    struct Stored
    {
        const char* day;
        const char* storage;
        const char* person;
    };
    // The first two lie in the period the view opens with, the other two one day outside it at
    // either end, so both the period and the warehouse filter are put to the test.
    const Stored checks[] = {{"2026-12-01", "一号库", "admin"},
                             {"2026-12-13", "一号库东", "李四"},
                             {"2026-11-30", "一号库", "admin"},  // before the period
                             {"2026-12-14", "一号库", "admin"}}; // after it
    for (const Stored& s : checks) {
        StorageCheckInfo c;
        c.checktime = QString::fromUtf8(s.day);
        c.storagename = QString::fromUtf8(s.storage);
        c.checkpersion = QString::fromUtf8(s.person);
        std::vector<ProductCheckInfo> lines = {Counted(p, 0, 1)};
        ASSERT_TRUE(StoreStockCheck(c, lines));
    }
    CStorageCheckView view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.StatusText(), QStringLiteral("数目：2"));
    view.Filter(CStorageCheckView::kStorageFilter)->SetCurrentIndex(2); // 一号库东
    view.Reload();
    ASSERT_EQ(view.Checks().size(), 1u);
    EXPECT_EQ(view.Checks()[0].checkpersion, QStringLiteral("李四"));

    // A keeper (who may edit products and warehouses) sees every check.
    RightsInfo keeper;
    keeper.editProductsAndStorages = 1;
    // The same user id is used for both logins, so what changes in the list and in the commands
    // comes from the rights passed with it.
    LogIn(7, keeper);
    view.Filter(CStorageCheckView::kStorageFilter)->SetCurrentIndex(0);
    view.Reload();
    EXPECT_EQ(view.Checks().size(), 2u);

    // A member without the rights sees his own checks only and may not add or change one.
    LogIn(7);
    view.Filter(CStorageCheckView::kStorageFilter)->SetCurrentIndex(0);
    view.Reload();
    ASSERT_EQ(view.Checks().size(), 1u);
    // No editor callback is queued, as the refusal has to come before a dialog opens. The row is
    // clicked before Modify so that the message concerns the missing right and not a missing
    // selection.
    view.OnAddCheck();
    view.OnRowClick(view.List()->GetRecords()->GetAt(0));
    view.RunCommand(ListCommand::Modify);
    EXPECT_EQ(log.Texts(), (QStringList{QStringLiteral("您没有权限"), QStringLiteral("您没有权限")}));
}
