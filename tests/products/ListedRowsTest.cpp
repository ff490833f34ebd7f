/*
 * Runs the modify commands of several product lists against rows that were changed behind the
 * list's back. Each case fills a list, updates the table directly with SQL, focuses the row and
 * runs the command with a scripted dialog or an installed handler in the user's place. The shared
 * loop then fetches the row by its new name and looks at the column changed by SQL. All cases run
 * in one test on one database, in the order of the table, so each has to allow for the rows the
 * earlier ones left.
 */
#include "ProductFixture.h"

#include "common/ProductTabPages.h"
#include "common/hooks/PurchaseDialogs.h"
#include "data/PurchaseFinanceHelpers.h"
#include "lists/BitmapTreeCtrl.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogGroupProductUnit.h"
#include "products/DialogProduct.h"
#include "products/DialogProductContent.h"
#include "products/DialogProductUnitName.h"
#include "products/DialogSelectProduct.h"
#include "products/DialogUnitSet.h"
#include "products/PageProductSupplyInfo.h"
#include "products/ProductContentView.h"

#include <QLineEdit>
#include <QListWidget>

#include <functional>

namespace {

// A stored group of two units: 件 (the base) and 盒 (6 件).
void StoreUnitGroup(int group)
{
    // The base unit goes in first; the case that focuses record 1 expects 盒 there.
    for (const auto& [name, ratio] : {std::pair<const char*, double>{"件", 1}, {"盒", 6}}) {
        ProductUnitInfo u;
        u.unit = name;
        u.groupnameid = group;
        u.unitpercent = ratio;
        u.isbaseunit = ratio == 1 ? 1 : 0;
        // A failed insert ends only this helper, not the test that called it.
        ASSERT_GT(InsertProductUnit(u), 0);
    }
}

// Opens the unit dialog on the stored group.
void OpenUnitGroup(CDialogUnitSet& units, int group)
{
    // The mode and the group's id come first, because OnInitDialog reads the units by them.
    units.m_multUnit = 1;
    units.m_unitId = group;
    units.OnInitDialog();
}

// Answers the next dialog of the kind: types the text into its box and confirms.
template <class Dialog>
void TypeAndConfirm(DialogScript& script, QLineEdit* Dialog::*box, const QString& text)
{
    // The box and the text are captured by value, since the handler runs only when a command opens
    // the dialog, long after this function has returned. A text the dialog refuses is answered
    // with IDCANCEL, so the command changes nothing and the case fails on its missing row.
    script.Next<Dialog>([box, text](Dialog* d) {
        d->OnInitDialog();
        (d->*box)->setText(text);
        d->OnOK();
        return d->result() == QDialog::Accepted ? static_cast<int>(IDOK) : static_cast<int>(IDCANCEL);
    });
}

} // namespace

// 修改 on a row of a product list (and the 确定 of the unit dialog, which stores its group)
// starts from the row as stored when the command starts, not from the list's copy of it, which
// is older than the table when another window changed the row after the list was filled. Each
// command changes a name; the column the case looks at keeps what is stored.
TEST_F(ProductTest, AModifiedProductRowKeepsWhatTheCommandDidNotChange)
{
    // The only product in the table, which lets the first case update without naming a row.
    ProductInfo hammer = Product("锤子", AddFolder("工具"), "T-1");
    hammer.selfdef3 = "红";
    hammer.productid = AddProduct(hammer);
    // One command under test, with the query that finds its row afterwards and the single column
    // to compare.
    struct Case
    {
        const char* name;
        std::function<void()> run;
        QString row; // the row afterwards
        QString column;
        QString expected;
    };
    // An ASSERT inside a lambda leaves only that lambda. The loop still makes its own checks and
    // goes on with the next case.
    const Case cases[] = {
        {"product chooser: 修改",
         [this] {
             CDialogSelectProduct chooser;
             chooser.OnInitDialog();
             // Selecting the folder fills the list, so the SQL update has to come after it for the
             // list's copy to be out of date.
             chooser.m_tree->setCurrentItem(chooser.m_tree->FindItemByText("工具", false));
             ASSERT_EQ(chooser.m_list->GetRecords()->GetCount(), 1);
             ASSERT_GT(g_localDb.ExecSql("update product set selfdef3 = '蓝'"), 0);
             // The command works on the focused record.
             chooser.m_list->SetFocusedRecord(chooser.m_list->GetRecords()->GetAt(0));
             // Acts as the user in the editor. It returns IDOK even if OnOK refused, but a refusal
             // would leave a message, and the loop expects an empty log.
             script.Next<CDialogProduct>([](CDialogProduct* e) {
                 e->OnInitDialog();
                 qobject_cast<QLineEdit*>(e->ValueControl("productname"))->setText("大锤子");
                 e->OnOK();
                 return static_cast<int>(IDOK);
             });
             chooser.OnModifyProduct();
         },
         "select * from product where productname = '大锤子'", "selfdef3", "蓝"},
        {"product editor's suppliers: 修改",
         [this, hammer] {
             // The supplier row refers to the product by id, so the new name given by the first
             // case does no harm here.
             SupplyProductInfo s;
             s.productid = hammer.productid;
             s.supplyerid = 1;
             s.supplyer = "甲厂";
             ASSERT_GT(InsertSupplyProduct(s), 0);
             CProductOnly host(hammer);
             CPageProductSupplyInfo page(host);
             page.OnInitialUpdate();
             ASSERT_EQ(page.List()->GetRecords()->GetCount(), 1);
             ASSERT_GT(g_localDb.ExecSql("update supplyproduct set sellprice = 12.5"), 0);
             // This entry dialog is reached through an installed function instead of the script;
             // returning true confirms it.
             SupplyProductEntryDialog().Install([](SupplyProductInfo& entry, bool) {
                 entry.supplyer = "甲厂二部";
                 return true;
             });
             page.List()->SetFocusedRecord(page.List()->GetRecords()->GetAt(0));
             page.OnSupplyDblClk(0);
             // Takes the handler out again, as it would otherwise outlive this case and hold for
             // later code.
             SupplyProductEntryDialog().Install({});
         },
         "select * from supplyproduct where supplyer = '甲厂二部'", "sellprice", "12.5"},
        {"unit set: 修改 of a plain unit",
         [this] {
             // Without a group the unit lands in the list of single units, the only one there.
             ProductUnitInfo u;
             u.unit = "个";
             ASSERT_GT(InsertProductUnit(u), 0);
             CDialogUnitSet units;
             units.OnInitDialog();
             ASSERT_EQ(units.m_listSingle->count(), 1);
             ASSERT_GT(g_localDb.ExecSql("update productunit set baseunit = '只'"), 0);
             units.m_listSingle->setCurrentRow(0);
             TypeAndConfirm(script, &CDialogProductUnitName::m_nameEdit, "台");
             units.OnModifyUnit();
         },
         "select * from productunit where unit = '台'", "baseunit", "只"},
        {"unit set: 修改 of a stored unit of a group",
         [this] {
             // Groups 7 and 8 keep the two group cases apart.
             StoreUnitGroup(7);
             CDialogUnitSet units;
             OpenUnitGroup(units, 7);
             ASSERT_EQ(units.m_reportUnits->GetRecords()->GetCount(), 2);
             ASSERT_GT(g_localDb.ExecSql("update productunit set groupname = '包装' where unit = '盒'"), 0);
             // Record 1 is 盒, the unit whose group name was just changed; record 0 is the base
             // unit.
             units.m_reportUnits->SetFocusedRecord(units.m_reportUnits->GetRecords()->GetAt(1));
             TypeAndConfirm(script, &CDialogGroupProductUnit::m_unitName, "大盒");
             units.OnModifyUnit();
         },
         "select * from productunit where unit = '大盒'", "groupname", "包装"},
        {"unit set: 确定 of a group",
         [this] {
             // This group needs its own 盒, because the case before renamed the one in group 7.
             StoreUnitGroup(8);
             CDialogUnitSet units;
             OpenUnitGroup(units, 8);
             ASSERT_EQ(units.m_reportUnits->GetRecords()->GetCount(), 2);
             // renamed and given another ratio elsewhere after the dialog read its units
             ASSERT_GT(g_localDb.ExecSql("update productunit set unit = '小盒', unitpercent = 2.5 "
                                         "where unit = '盒' and groupnameid = 8"),
                       0);
             // Nothing is edited in the dialog, yet OK stores the whole group. Written from the
             // dialog's own copy, the unit would go back to 盒 with ratio 6 and the query for 小盒
             // would find no row.
             units.OnOK();
             EXPECT_EQ(units.result(), QDialog::Accepted);
         },
         "select * from productunit where unit = '小盒'", "unitpercent", "2.5"},
        {"catalogue: 修改 of a folder",
         [this] {
             AddFolder("小家电", "电器");
             CProductContentView view;
             view.OnInitDialog();
             // moved under another folder elsewhere
             ASSERT_GT(g_localDb.ExecSql("update ProductContent set parentname = '家用电器' "
                                         "where contentname = '小家电'"),
                       0);
             // The tree was filled before the update, so its item still stands under the old
             // parent.
             view.m_tree->setCurrentItem(view.m_tree->FindItemByText("小家电", false));
             TypeAndConfirm(script, &CDialogProductContent::m_nameEdit, "厨房电器");
             view.OnRenameFolder();
         },
         "select * from ProductContent where contentname = '厨房电器'", "parentname", "家用电器"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages of an earlier case must not count against this one.
        log.Clear();
        c.run();
        // Catches a dialog that opened without a handler queued for it.
        EXPECT_TRUE(script.Unhandled().isEmpty());
        EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u'|').toStdString();
        // Compares with a list of exactly one text, so a missing row fails as well as a second row
        // of the same name.
        EXPECT_EQ(ColumnTexts(c.row, c.column), QStringList{c.expected});
    }
}
