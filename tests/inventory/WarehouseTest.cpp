/*
 * Checks the rules for warehouses and stock alerts through their list views and dialogs, with the
 * fixture's local database behind them. A test sets up rows, builds a view, lets OnInitialUpdate
 * load it, focuses or selects records and then calls a command, since the commands act on that
 * selection. Results are read from the database and from the message log, which holds both
 * questions and refusals. Rights come from the user logged in at that moment, so a login precedes
 * the command it is meant for.
 */
#include "InventoryFixture.h"

#include "data/Loaders.h"
#include "inventory/DialogStorageCheck.h"
#include "inventory/DialogStorageName.h"
#include "inventory/InventoryViews.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

#include <QFile>
#include <QLineEdit>

#include <functional>

namespace {

using WarehouseTest = InventoryTest;

// Reads the names from the database, not from a view. The tests compare the whole vector, so the
// order LoadStorages returns matters as well.
std::vector<QString> Names()
{
    std::vector<QString> names;
    for (const StorageNameInfo& s : LoadStorages())
        names.push_back(s.storagename);
    return names;
}

} // namespace

// Movements refer to a warehouse by its name, so renaming or deleting one in use would leave them
// pointing at nothing.
TEST_F(WarehouseTest, AWarehouseNamedByAMovementIsNeitherRenamedNorDeleted)
{
    InStorageInfo move;
    // The other warehouse, 一号库东, begins with this name. It must still count as unused, so the
    // look-up has to compare whole names.
    move.storagename = QStringLiteral("一号库");
    move.isproc = 0; // booked or not, a movement names it
    ASSERT_EQ(InsertInStorage(move), 1);
    CStorageContentView view;
    view.OnInitialUpdate();
    ASSERT_EQ(view.List()->GetRecords()->GetCount(), 2);
    ReportRecord* used = view.List()->GetRecords()->GetAt(0);
    ReportRecord* unused = view.List()->GetRecords()->GetAt(1);

    view.List()->SetFocusedRecord(used);
    // No answer is queued for the name dialog: the refusal has to come before it opens.
    view.OnModifyStorage();
    EXPECT_EQ(log.Last(), QStringLiteral("该仓库已经有产品进出仓不能修改"));
    view.OnDeleteSelected();
    EXPECT_EQ(log.Last(), QStringLiteral("该仓库已经有产品进出仓不能删除"));

    view.List()->SetFocusedRecord(unused);
    script.Next<CDialogStorageName>([](CDialogStorageName* d) {
        EXPECT_EQ(d->nameEdit->text(), QStringLiteral("一号库东"));
        d->nameEdit->setText(QStringLiteral("二号库"));
        d->OnOK();
        return IDOK;
    });
    view.OnModifyStorage();
    EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("一号库"), QStringLiteral("二号库")}));

    // A failed look-up counts as in use.
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("alter table instorage rename to instorage_gone")));
    // Fetched again instead of reusing the earlier pointer, so the test does not rely on the list
    // keeping its records after the rename.
    view.List()->SetFocusedRecord(view.List()->GetRecords()->GetAt(1));
    view.OnDeleteSelected();
    EXPECT_TRUE(log.Contains(QStringLiteral("查询数据库 instorage失败")));
    // With the table back the look-up works again, and the same delete that was refused above goes
    // through.
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("alter table instorage_gone rename to instorage")));
    EXPECT_EQ(Names().size(), 2u);
    view.List()->SetFocusedRecord(view.List()->GetRecords()->GetAt(1));
    view.OnDeleteSelected();
    EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("一号库")}));
}

// Deleting, the last selected first, stops at the first warehouse in use: those handled before
// it are gone, it and the ones after it stay.
TEST_F(WarehouseTest, DeletingStopsAtTheFirstWarehouseInUse)
{
    // The third warehouse has no movement and comes last in the list, so it is the first to be
    // deleted.
    ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into storage (storagename) values (?)"),
                                {QStringLiteral("二号库")}),
              1);
    InStorageInfo move;
    move.storagename = QStringLiteral("一号库东");
    ASSERT_EQ(InsertInStorage(move), 1);
    CStorageContentView view;
    view.OnInitialUpdate();
    view.List()->SelectAllRows(); // 一号库, 一号库东, 二号库
    // Works upwards: 二号库 goes, 一号库东 is in use and ends the run, and 一号库 stays although nothing
    // uses it.
    view.OnDeleteSelected();
    // The exact list shows that the question is asked once for all three rows and that one refusal
    // ends it.
    EXPECT_EQ(log.Texts(), (QStringList{QStringLiteral("您确定要删除？"),
                                        QStringLiteral("该仓库已经有产品进出仓不能删除")}));
    EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("一号库"), QStringLiteral("一号库东")}));
    EXPECT_EQ(view.List()->GetRecords()->GetCount(), 2);
}

// Deleting a warehouse, and exporting the stock alerts or a check being entered, ask no right.
TEST_F(WarehouseTest, DeletingWarehousesAndExportingAlertsAndChecksAskNoRight)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    // With a stock of 0 and a lower limit of 10 the product is an alert, so the export has a row
    // to write.
    ASSERT_TRUE(g_localDb.Execute(
        QStringLiteral("update product set remindmin = 1, minnum = 10 where productid = ?"), {p}));
    RightsInfo keeper; // sees the alerts; no right to export
    keeper.editProductsAndStorages = 1;
    PickerStub picker;
    struct Case
    {
        const char* what;
        RightsInfo rights;
        std::function<void()> run;
        // Tests the effect itself, since a command that silently did nothing would also leave no
        // message about rights.
        std::function<bool()> done;
    };
    const QString alerts = AppDir() + QStringLiteral("/alerts.xlsx");
    const QString check = AppDir() + QStringLiteral("/check.xlsx");
    const Case cases[] = {
        {"delete a warehouse", RightsInfo{},
         [] {
             CStorageContentView view;
             view.OnInitialUpdate();
             view.List()->SetFocusedRecord(view.List()->GetRecords()->GetAt(1));
             // Goes through the list's command instead of calling the handler directly, so a right
             // asked for on that way would show too.
             view.RunCommand(ListCommand::Delete);
         },
         [] { return Names() == std::vector<QString>{QStringLiteral("一号库")}; }},
        {"export the alerts", keeper,
         [&] {
             CStorageRemindView view;
             view.OnInitialUpdate();
             // The file name has to be waiting before the command asks for one.
             picker.Push(alerts);
             view.RunCommand(ListCommand::Export);
         },
         [&] { return QFile::exists(alerts); }},
        {"export a check being entered", RightsInfo{},
         [&] {
             CDialogStorageCheck dialog;
             ProductCheckInfo line;
             line.productid = p;
             line.productinfo = QStringLiteral("螺丝");
             dialog.lines = {line};
             dialog.OnInitDialog();
             picker.Push(check);
             dialog.OnExport();
         },
         [&] { return QFile::exists(check); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The login comes before run, which builds its own view or dialog and so meets the rights
        // of this case.
        LogIn(3, c.rights);
        log.Clear();
        c.run();
        EXPECT_TRUE(c.done()) << log.Texts().join(QStringLiteral(" / ")).toStdString();
        // This word is part of the refusals for a missing right, such as the one for adding a
        // warehouse in the next test.
        for (const QString& said : log.Texts())
            EXPECT_FALSE(said.contains(QStringLiteral("权限"))) << said.toStdString();
    }
}

TEST_F(WarehouseTest, AddingNeedsTheRightAndAName)
{
    CStorageContentView view;
    view.OnInitialUpdate();
    script.Next<CDialogStorageName>([&](CDialogStorageName* d) {
        // The first OK, with no name, gives the message and leaves the dialog usable, so the same
        // dialog can be completed with a second OK.
        d->OnOK();
        EXPECT_EQ(log.Last(), QStringLiteral("仓库名称不能为空"));
        // Without the spaces this would repeat an existing name. It is stored with them and counts
        // as a third warehouse.
        d->nameEdit->setText(QStringLiteral(" 一号库 "));
        d->OnOK();
        return IDOK;
    });
    view.OnAddStorage();
    EXPECT_EQ(Names().back(), QStringLiteral(" 一号库 ")); // taken as typed
    // Logged in without rights. Only the message appears, and the number of warehouses stays at
    // three.
    LogIn(3);
    view.OnAddStorage();
    EXPECT_EQ(log.Last(), QStringLiteral("你没有添加仓库的权限"));
    EXPECT_EQ(Names().size(), 3u);
}

// Empty fields are left out together with their slash, and the unit stands in brackets: only 螺丝
// and 个 give 螺丝/[个]. With nothing filled in the result is empty.
TEST(ProductSummaryTest, JoinsTheFieldsThatAreThere)
{
    struct Case
    {
        const char* no;
        const char* name;
        const char* specs;
        const char* model;
        const char* unit;
        const char* summary;
    };
    const Case cases[] = {
        {"P1", "螺丝", "M6", "A", "个", "P1/螺丝/M6/A/[个]"},
        {"", "螺丝", "", "", "个", "螺丝/[个]"},
        {"P1", "", "", "", "", "P1"},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        ProductInfo p;
        p.productno = QString::fromUtf8(c.no);
        p.productname = QString::fromUtf8(c.name);
        p.specs = QString::fromUtf8(c.specs);
        p.producttype = QString::fromUtf8(c.model);
        p.unit = QString::fromUtf8(c.unit);
        EXPECT_EQ(FormatProductSummary(p), QString::fromUtf8(c.summary));
    }
}

// A limit counts only when its switch is on, and reaching it exactly is no alert: 9.5 under a
// minimum of 10 is listed, 10 is not. A stock of 100.5 over 100 is listed only with remindmax set.
TEST_F(WarehouseTest, StockAlertsListProductsOutsideTheirLimits)
{
    struct Case
    {
        const char* name;
        int remindmin;
        double minnum;
        int remindmax;
        double maxnum;
        double stock;
        bool listed;
    };
    const Case cases[] = {
        {"低于下限", 1, 10, 0, 0, 9.5, true},    {"等于下限", 1, 10, 0, 0, 10, false},
        {"高于上限", 0, 0, 1, 100, 100.5, true}, {"上限未开", 0, 0, 0, 100, 100.5, false},
        {"两项都报", 1, 10, 1, 5, 7, true},
    };
    std::vector<QString> expected;
    for (const Case& c : cases) {
        ProductInfo p;
        p.productname = QString::fromUtf8(c.name);
        p.unit = QStringLiteral("个");
        p.remindmin = c.remindmin;
        p.minnum = c.minnum;
        p.remindmax = c.remindmax;
        p.maxnum = c.maxnum;
        p.curstoragenum = c.stock;
        ASSERT_EQ(InsertProduct(p), 1);
        // Only name and unit are set, so the summary shortens to these two.
        if (c.listed)
            expected.push_back(p.productname + QStringLiteral("/[个]"));
    }
    CStorageRemindView view;
    view.OnInitialUpdate();
    std::vector<QString> listed;
    for (const StorageRemindInfo& r : view.Rows())
        listed.push_back(r.productinfo);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(view.StatusText(), QStringLiteral("数目: 3"));

    // The alerts are for those who may edit products and warehouses.
    struct Member
    {
        const char* what;
        RightsInfo rights;
        size_t rows;
    };
    RightsInfo keeper;
    keeper.editProductsAndStorages = 1;
    const Member members[] = {{"keeper", keeper, 3}, {"other", RightsInfo{}, 0}};
    for (const Member& m : members) {
        SCOPED_TRACE(m.what);
        LogIn(5, m.rights);
        // Built after the login, so it loads under this member's rights. Without the right both
        // the rows and the visible list stay empty.
        CStorageRemindView other;
        other.OnInitialUpdate();
        EXPECT_EQ(other.Rows().size(), m.rows);
        EXPECT_EQ(other.List()->GetRecords()->GetCount(), static_cast<int>(m.rows));
    }
}

// The counterpart of the movement rule: a stock check also carries the warehouse's name, but it
// does not block renaming.
TEST_F(WarehouseTest, AWarehouseNamedOnlyByAStockCheckCanBeRenamed)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    StorageCheckInfo check;
    check.checktime = QStringLiteral("2026-12-13");
    check.storagename = QStringLiteral("一号库东");
    ProductCheckInfo line;
    line.productid = p;
    line.actualnum = 3;
    // The counted 3 less the recorded stock of 0.
    line.disnum = 3;
    std::vector<ProductCheckInfo> lines = {line};
    ASSERT_TRUE(StoreStockCheck(check, lines));
    CStorageContentView view;
    view.OnInitialUpdate();
    view.List()->SetFocusedRecord(view.List()->GetRecords()->GetAt(1));
    script.Next<CDialogStorageName>([](CDialogStorageName* d) {
        d->nameEdit->setText(QStringLiteral("二号库"));
        d->OnOK();
        return IDOK;
    });
    view.OnModifyStorage();
    EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("一号库"), QStringLiteral("二号库")}));
}
