/*
 * Tests the product list dialog in both its modes, managing products (m_selectMode 0) and choosing
 * them (1), and the search conditions it uses. SetUp stores two folders and four products; the
 * tests set the mode before OnInitDialog, then call the dialog's handlers and look at the list,
 * the selected products and the tables. Product editors opened on the way are answered by handlers
 * queued on script, which must be in place before the call that opens the editor.
 */
#include "ProductFixture.h"

#include "common/CommandRegistry.h"
#include "common/hooks/PurchaseDialogs.h"
#include "lists/BitmapTreeCtrl.h"
#include "lists/MessageRecordProduct.h"
#include "lists/MyReport.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProduct.h"
#include "products/DialogSelectProduct.h"
#include "products/PageProductSupplyInfo.h"
#include "products/ProductsModule.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

class ChooserTest : public ProductTest
{
protected:
    void SetUp() override
    {
        ProductTest::SetUp();
        // The order matters: the dialog opens on the first folder of the catalogue, which must be
        // 工具, and 配件 needs its parent to exist.
        tools = AddFolder("工具");
        parts = AddFolder("配件", "工具");
        ProductInfo hammer = Product("锤子", tools, "T-1");
        // The apostrophe is there for the search test, which must find it as plain text. The cost
        // price below is there to show that fields not listed are read back.
        hammer.specs = "O'Brien 2kg";
        hammer.selfdef3 = "红";
        hammer.costprice = 30;
        AddProduct(hammer);
        AddProduct(Product("扳手", tools, "T-2"));
        ProductInfo off = Product("旧锯", tools, "T-3");
        // Not in use, but still listed in its folder; it gives the search for state 0 its only
        // hit.
        off.isused = 0;
        AddProduct(off);
        AddProduct(Product("螺丝", parts, "P-1"));
    }
    static QStringList Names(CDialogSelectProduct& d)
    {
        QStringList names;
        // Reads the displayed records, so the names come in the order on screen. Cell 3 holds the
        // product name.
        for (ReportRecord* r : d.m_list->GetDisplayedRecords())
            names << dynamic_cast<CMessageRecord*>(r)->CellText(3);
        return names;
    }
    static void Search(CDialogSelectProduct& d, const QString& caption, const QString& text)
    {
        // findText gives -1 for a caption that is not offered, which would leave the combo box
        // without a selection.
        d.m_queryColumnCombo->setCurrentIndex(d.m_queryColumnCombo->findText(caption));
        d.m_searchEdit->setText(text);
        d.OnQuery();
    }
    static void Tick(CDialogSelectProduct& d, int record)
    {
        // The index counts stored records, not displayed rows, so sorting the list does not change
        // which product is meant. Cell 0 holds the tick.
        dynamic_cast<CMessageRecord*>(d.m_list->GetRecords()->GetAt(record))->SetCellCheck(0, 1);
    }
    static void OpenFolder(CDialogSelectProduct& d, const QString& name)
    {
        // Making the folder current is enough to load its products; no handler has to be called.
        d.m_tree->setCurrentItem(d.m_tree->FindItemByText(name, false));
    }
    int tools = 0;
    int parts = 0;
};

TEST_F(ChooserTest, FolderListsOnlyItsOwnProducts)
{
    CDialogSelectProduct d;
    d.OnInitDialog();
    // It opens on the default folder, the first of the catalogue.
    EXPECT_EQ(Names(d), (QStringList{"锤子", "扳手", "旧锯"}));
    EXPECT_EQ(d.m_contentId, tools);
    OpenFolder(d, "配件");
    EXPECT_EQ(Names(d), (QStringList{"螺丝"}));
    EXPECT_EQ(d.m_contentId, parts);
}

TEST_F(ChooserTest, QueryProductCommandOpensTheManager)
{
    RegisterProductsModule();
    script.Next<CDialogSelectProduct>([](CDialogSelectProduct* d) {
        EXPECT_EQ(d->m_selectMode, 0);
        d->OnInitDialog();
        OpenFolder(*d, "配件");
        EXPECT_EQ(Names(*d), (QStringList{"螺丝"}));
        return static_cast<int>(IDCANCEL);
    });
    EXPECT_TRUE(RunRegisteredCommand(ID_QUERY_PRODUCT, nullptr));
    // The checks above sit inside the handler and would be skipped silently if no dialog opened;
    // this count proves that it ran.
    EXPECT_EQ(script.Count(), 1);
}

TEST_F(ChooserTest, SearchBindsTheTextForEveryOfferedColumn)
{
    CDialogSelectProduct d;
    d.OnInitDialog();
    OpenFolder(d, "配件");
    // offered: shown columns with a field, without the picture and stock columns
    QStringList offered;
    for (int i = 0; i < d.m_queryColumnCombo->count(); ++i)
        offered << d.m_queryColumnCombo->itemText(i);
    EXPECT_EQ(offered, (QStringList{"产品名称", "产品编号", "规格", "型号", "度量单位", "报价", "产品状态"}));

    struct Case
    {
        const char* caption;
        const char* text;
        QStringList names;
    };
    // The open folder is 配件, yet hits come from 工具: a search covers the whole table. Text matches
    // anywhere in the field, so "T-" finds T-1, T-2 and T-3.
    const Case cases[] = {
        {"产品名称", "锤", {"锤子"}},
        {"产品编号", "T-", {"锤子", "扳手", "旧锯"}},
        {"规格", "O'Brien", {"锤子"}}, // an apostrophe is searched for, not SQL
        {"规格", "' or '1'='1", {}},
        {"产品状态", "0", {"旧锯"}},
        {"产品状态", "在售", {}},                             // the column holds 0 and 1
        {"产品名称", "  ", {"锤子", "扳手", "旧锯", "螺丝"}}, // blank: the whole table
    };
    for (const Case& c : cases) {
        Search(d, QString::fromUtf8(c.caption), QString::fromUtf8(c.text));
        EXPECT_EQ(Names(d), c.names) << c.caption << " " << c.text;
    }
    EXPECT_EQ(d.m_contentId, parts); // a search keeps the folder last chosen

    // The field name is put in lower case and goes into the SQL, while the text is wrapped in %
    // and passed as a parameter, so its apostrophe needs no escaping.
    const SqlCondition selfdef = BuildProductSearchCondition("SelfDef3", "x'y");
    EXPECT_EQ(selfdef.sql, QString("selfdef3 like ?"));
    EXPECT_EQ(selfdef.params, QVariantList{QString("%x'y%")});
    // A field name becomes part of the SQL text and cannot be a parameter, so a name that is not
    // accepted as a whole gives an empty condition.
    EXPECT_TRUE(BuildProductSearchCondition("costprice", "1").isEmpty());
    EXPECT_TRUE(BuildProductSearchCondition("productname; drop table product", "1").isEmpty());
    EXPECT_TRUE(log.Texts().isEmpty());
}

TEST_F(ChooserTest, TickedProductsComeBackInTheOrderTheyWereListed)
{
    CDialogSelectProduct d;
    d.m_selectMode = 1;
    d.OnInitDialog();
    OpenFolder(d, "工具");
    // Nothing is ticked yet, so the dialog asks for a choice and is not accepted.
    d.OnOK();
    EXPECT_EQ(log.Last(), QString("请选择"));
    EXPECT_NE(d.result(), QDialog::Accepted);
    // Ticked in the order 2, 0, but the result must start with record 0, 锤子: the order of ticking
    // does not count.
    Tick(d, 2);
    Tick(d, 0);
    // sorted by name the other way round: the result keeps the listing order
    d.m_list->SetSortColumn(d.m_list->GetColumns()->GetAt(3), false);
    // The new sort order reaches the displayed rows only when the list is populated again.
    d.m_list->Populate();
    d.OnOK();
    ASSERT_EQ(d.m_selectedProducts.size(), 2u);
    EXPECT_EQ(d.m_selectedProducts[0].productname, QString("锤子"));
    EXPECT_EQ(d.m_selectedProducts[1].productname, QString("旧锯"));
    EXPECT_EQ(d.m_selectedProducts[0].selected, 1);
    EXPECT_EQ(d.m_selectedProducts[0].specs, QString("O'Brien 2kg"));
    EXPECT_EQ(d.m_selectedProducts[0].costprice, 30.0); // read back whole, though not shown
    // Only a double click fills this one; after OnOK with ticks it stays at its default.
    EXPECT_EQ(d.m_clickedProduct.productid, 0);
}

TEST_F(ChooserTest, DoubleClickPicksOneInChooserModeAndEditsInManagerMode)
{
    CDialogSelectProduct chooser;
    chooser.m_selectMode = 1;
    chooser.OnInitDialog();
    OpenFolder(chooser, "工具");
    // This tick must not count: the double click below returns 扳手 alone, without the ticked 锤子.
    Tick(chooser, 0);
    ReportRecord* second = chooser.m_list->GetRecords()->GetAt(1);
    chooser.OnListDblClk(second, 3);
    ASSERT_EQ(chooser.m_selectedProducts.size(), 1u);
    EXPECT_EQ(chooser.m_selectedProducts[0].productname, QString("扳手"));
    EXPECT_EQ(chooser.m_clickedProduct.productname, QString("扳手"));
    EXPECT_EQ(chooser.result(), QDialog::Accepted);

    CDialogSelectProduct manager;
    manager.OnInitDialog();
    OpenFolder(manager, "工具");
    script.Next<CDialogProduct>([](CDialogProduct* e) {
        EXPECT_EQ(e->m_editMode, 1);
        EXPECT_EQ(e->m_productInfo.productname, QString("扳手"));
        return static_cast<int>(IDCANCEL);
    });
    manager.OnListDblClk(manager.m_list->GetRecords()->GetAt(1), 3);
    EXPECT_EQ(script.Count(), 1);
    // Editing a product from the manager must not close it as if a choice had been made.
    EXPECT_NE(manager.result(), QDialog::Accepted);
}

TEST_F(ChooserTest, CostAndStockLimitColumnsNeverAppear)
{
    // Marks every column as shown, so a field missing below is kept out by the dialog and not by
    // its setting. If no row were changed, the test would prove nothing, hence ASSERT.
    ASSERT_GT(g_localDb.ExecSql("update productcolumn set isshow = 1"), 0);
    LogIn(4); // no right to see cost prices
    CDialogSelectProduct d;
    d.OnInitDialog();
    QStringList fields;
    for (const ReportColumnInfo& c : d.m_columnDefs)
        fields << c.fieldName;
    for (const char* hidden : {"costprice", "remindmin", "minnum", "remindmax", "maxnum"})
        EXPECT_FALSE(fields.contains(QLatin1String(hidden))) << hidden;
    EXPECT_TRUE(fields.contains("curstorage"));
    EXPECT_TRUE(fields.contains("selfdef11"));
    EXPECT_EQ(d.m_columnDefs.front().column->GetWidth(), 25);
    // each column shows its own field's cell
    for (const ReportColumnInfo& c : d.m_columnDefs) {
        if (!c.fieldName.isEmpty()) {
            // Leaving columns out must not shift the others: the cell a column reads follows from
            // its field, not from its place in the list.
            EXPECT_EQ(c.column->GetItemIndex(), CDialogSelectProduct::ProductCellOf(c.fieldName))
                << c.fieldName.toStdString();
        }
    }
}

TEST_F(ChooserTest, AddWritesTheProductWithItsPricesAndSuppliers)
{
    RegisterProductsModule(); // the editor's supplier tab
    CDialogSelectProduct d;
    d.OnInitDialog();
    OpenFolder(d, "配件");
    script.Next<CDialogProduct>([this](CDialogProduct* e) {
        e->OnInitDialog();
        EXPECT_EQ(e->m_contentId, parts); // starts in the folder being looked at
        qobject_cast<QLineEdit*>(e->ValueControl("productname"))->setText("垫圈");
        e->m_stepPrices = {StepPriceInfo{0, 0, {}, 0, 1.5, "批发"}};
        // A supplier added on the tab of a product not stored yet waits for the product.
        SupplyProductEntryDialog().Install([](SupplyProductInfo& s, bool) {
            s.supplyer = "五金厂";
            return true;
        });
        auto* supply = qobject_cast<CPageProductSupplyInfo*>(e->m_pageSupply);
        // ASSERT cannot be used here, since its bare return does not compile in a lambda that
        // returns int. The if therefore guards the pointer.
        EXPECT_TRUE(supply);
        if (supply)
            supply->OnAddSupply();
        e->OnOK();
        return static_cast<int>(IDOK);
    });
    d.OnAddProduct();
    EXPECT_EQ(Names(d), (QStringList{"螺丝", "垫圈"}));
    ASSERT_TRUE(g_localDb.ExecQuery("select productid from product where productname = '垫圈'"));
    ASSERT_EQ(g_localDb.GetRowCount(), 1);
    int id = 0;
    g_localDb.GetIntField("productid", &id);
    // Price and supplier were entered before the product had an id. Finding both under the new id
    // shows that saving passed it on to them.
    EXPECT_EQ(Count("select count(*) as n from stepprice where productid = ? and pricename = '批发'", {id}),
              1);
    EXPECT_EQ(
        Count("select count(*) as n from supplyproduct where productid = ? and supplyer = '五金厂'", {id}),
        1);
    ProductInfo listed;
    // The new product is record 1, after 螺丝; its list record must carry the id from the table, or
    // later edits would go to the wrong row.
    dynamic_cast<CMessageRecordProduct*>(d.m_list->GetRecords()->GetAt(1))->GetInfo(1, &listed);
    EXPECT_EQ(listed.productid, id);

    // No editor is queued for this user, because the refusal has to come before one opens.
    LogIn(4);
    d.OnAddProduct();
    EXPECT_EQ(log.Last(), QString("您没有权限添加产品"));
}

TEST_F(ChooserTest, ModifyAndDelete)
{
    CDialogSelectProduct d;
    d.OnInitDialog();
    OpenFolder(d, "工具");
    d.OnModifyProduct();
    EXPECT_EQ(log.Last(), QString("请选择"));
    // Modify works on the focused record; here that is 扳手, record 1.
    d.m_list->SetFocusedRecord(d.m_list->GetRecords()->GetAt(1));
    script.Next<CDialogProduct>([](CDialogProduct* e) {
        e->OnInitDialog();
        qobject_cast<QLineEdit*>(e->ValueControl("productname"))->setText("大扳手");
        e->OnOK();
        return static_cast<int>(IDOK);
    });
    d.OnModifyProduct();
    EXPECT_EQ(Names(d), (QStringList{"锤子", "大扳手", "旧锯"}));
    // The product number T-2 is part of the condition to show that the same row was changed and
    // kept its other fields.
    EXPECT_EQ(Count("select count(*) as n from product where productname = '大扳手' and productno = 'T-2'"),
              1);

    // Gives each of the four products one step price, so the test can see whether prices go along
    // with their product.
    ASSERT_GT(
        g_localDb.ExecSql(
            "insert into stepprice (productid, price, pricename) select productid, 5, 'x' from product"),
        0);
    // Selects the three products of 工具. The refused attempt that follows must leave them in place
    // for the permitted one.
    d.m_list->SelectAllRows();
    LogIn(4);
    d.OnDeleteProduct();
    EXPECT_EQ(log.Last(), QString("您没有权限删除产品"));
    LogIn(-1);
    d.OnDeleteProduct();
    EXPECT_TRUE(Names(d).isEmpty());
    EXPECT_EQ(Count("select count(*) as n from product"), 1); // the other folder's product
    // Of four prices three went with their products; the one left belongs to 螺丝.
    EXPECT_EQ(Count("select count(*) as n from stepprice"), 1);
}

} // namespace
