/*
 * Drives the product editor dialog without a user. A test fills the dialog's controls, calls
 * handlers such as OnInitDialog, OnOK and OnSetUnit directly, and reads the outcome from the
 * dialog's members, the message log or the database. Where a handler opens a child dialog, a
 * function queued beforehand with script.Next takes the user's part: it sets the child's members
 * and returns IDOK or IDCANCEL. Edit mode, the product to edit, column settings and the layout
 * file are put in place before OnInitDialog, so that the dialog starts from them.
 */
#include "ProductFixture.h"

#include "common/DialogColumn.h"
#include "common/DialogProductPosSet.h"
#include "data/StockHelpers.h"
#include "lists/DropTreeCombo.h"
#include "platform/Clock.h"
#include "platform/Profile.h"
#include "products/DialogProduct.h"
#include "products/DialogProductPriceAss.h"
#include "products/DialogUnitSet.h"
#include "products/ProductContentView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// The base fixture plus one product folder, without which OnOK refuses a product. The helpers
// address a control by its database column, so the tests do not depend on control ids.
class EditorTest : public ProductTest
{
protected:
    // The folder is preselected when the dialog opens, so a test that never chooses one can still
    // save.
    void SetUp() override
    {
        ProductTest::SetUp();
        folder = AddFolder("默认分类");
    }
    // Yields null when the column's control is not a line edit. Date and choice columns therefore
    // need a cast of their own in the test.
    static QLineEdit* Edit(CDialogProduct& d, const char* dbname)
    {
        return qobject_cast<QLineEdit*>(d.ValueControl(QLatin1String(dbname)));
    }
    // Dereferences the result of Edit unchecked, so the column has to be one with a line edit.
    static void Set(CDialogProduct& d, const char* dbname, const QString& text)
    {
        Edit(d, dbname)->setText(text);
    }
    // The set text is pasted into the statement as it stands, so string values bring their own
    // quotes; only the column name is bound. An update that hits no row fails here, which catches
    // a misspelt column name.
    static void Column(const char* dbname, const QString& set)
    {
        ASSERT_GT(g_localDb.ExecSql("update productcolumn set " + set + " where dbcolumnname = ?",
                                    {QLatin1String(dbname)}),
                  0);
    }
    int folder = 0;
};

// One dialog is confirmed again and again. Each OnOK stops at the first check that fails and the
// test then mends just that input, so the sequence of messages proves the order of the checks. A
// new check needs its step at the matching place.
TEST_F(EditorTest, OkChecksInOrderWithTheirMessages)
{
    // Makes the number both required and unique, under a caption of its own that the messages
    // below have to use.
    Column("productno", "isuniq = 1, isforce = 1, columnname = '货号'");
    AddProduct(Product("旧品", folder, "A-1"));
    CDialogProduct dlg;
    dlg.OnInitDialog();

    // The fields are still empty here, yet the missing right is what gets reported: it is checked
    // before any input.
    LogIn(4);
    dlg.OnOK();
    EXPECT_EQ(log.Last(), QString("您没有权限修改产品"));
    RightsInfo rights;
    rights.editProductsAndStorages = 1;
    // The same open dialog goes on after the second login, so the right is looked up at each OK
    // and not kept from OnInitDialog.
    LogIn(4, rights);

    dlg.OnOK(); // 产品名称 is required by the first-run catalogue
    EXPECT_EQ(log.Last(), QString("产品名称不能为空"));
    // The blanks around the name are trimmed off in the result.
    Set(dlg, "productname", " 新品 ");
    dlg.OnOK(); // the caption as configured, not the built-in one
    EXPECT_EQ(log.Last(), QString("货号不能为空"));
    Set(dlg, "productno", "A-1");
    dlg.OnOK();
    EXPECT_EQ(log.Last(), QString("货号：A-1，已经存在数据库中,\r\n为了防止重复添加请核查"));
    Set(dlg, "productno", "O'Neil"); // an apostrophe is a value like any other
    Set(dlg, "costprice", "-1");
    dlg.OnOK();
    EXPECT_EQ(log.Last(), QString("成本价格应该为大于0的数字"));
    // Zero passes the check; it was the negative value that was refused.
    Set(dlg, "costprice", "0");

    dlg.m_useStorage->setChecked(true);
    // A limit is asked for once its reminder is on. For each limit an empty text is reported
    // before a negative one, and the lower limit before the upper.
    dlg.m_remindMin->setChecked(true);
    dlg.OnOK();
    EXPECT_EQ(log.Last(), QString("库存数目下限不能为空"));
    dlg.m_minNum->setText("-2");
    dlg.OnOK();
    EXPECT_EQ(log.Last(), QString("库存下限应该大于0"));
    dlg.m_minNum->setText("10");
    dlg.m_remindMax->setChecked(true);
    dlg.OnOK();
    EXPECT_EQ(log.Last(), QString("库存数目上限不能为空"));
    dlg.m_maxNum->setText("-1");
    dlg.OnOK();
    EXPECT_EQ(log.Last(), QString("库存上限应该大于0"));
    // Equal limits, 10 and 10, are refused too: the upper one must be strictly greater.
    dlg.m_maxNum->setText("10");
    dlg.OnOK();
    EXPECT_EQ(log.Last(), QString("库存数目下限大于库存上限"));
    dlg.m_remindMax->setChecked(false); // one reminder: the limits are not compared
    // Emptied so that the check after OnOK sees only what this last attempt reports.
    log.Clear();
    dlg.OnOK();
    EXPECT_TRUE(log.Texts().isEmpty());
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(dlg.m_result.size(), 1u);
    const ProductInfo& p = dlg.m_result[0];
    EXPECT_EQ(p.productname, QString("新品"));
    EXPECT_EQ(p.productno, QString("O'Neil"));
    EXPECT_EQ(p.productcontent, folder);
    EXPECT_EQ(p.isused, 1);
    EXPECT_EQ(p.remindmin, 1);
    EXPECT_EQ(p.minnum, 10.0);
    // The upper limit's box still reads 10, but with its reminder off 0 is stored.
    EXPECT_EQ(p.remindmax, 0);
    EXPECT_EQ(p.maxnum, 0.0);
    // Confirming gives the new product no id; inserting it is left to the caller, as
    // StorageOffStoresNoLimits does.
    EXPECT_EQ(p.productid, 0);
}

// The name is filled in, so an empty name cannot be what OK reports.
TEST_F(EditorTest, WithoutAFolderOkSaysSo)
{
    ASSERT_GT(g_localDb.ExecSql("delete from ProductContent"), 0);
    CDialogProduct dlg;
    dlg.OnInitDialog();
    Set(dlg, "productname", "新品");
    dlg.OnOK();
    EXPECT_EQ(log.Last(), QString("产品目录不能为空"));
}

// Confirming a stored product unchanged must not find its own row as a duplicate, while the name
// of another product is still refused.
TEST_F(EditorTest, UniqueCheckLeavesOutTheProductItself)
{
    Column("productname", "isuniq = 1");
    ProductInfo stored = Product("冰箱", folder);
    // The id has to be in the record, as it tells the product's own row from the others.
    stored.productid = AddProduct(stored);
    AddProduct(Product("洗衣机", folder));
    CDialogProduct dlg;
    dlg.m_editMode = 1;
    dlg.m_productInfo = stored;
    dlg.OnInitDialog();
    EXPECT_EQ(Edit(dlg, "productname")->text(), QString("冰箱"));
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_productInfo.productid, stored.productid);

    CDialogProduct second;
    second.m_editMode = 1;
    second.m_productInfo = stored;
    second.OnInitDialog();
    Set(second, "productname", "洗衣机");
    second.OnOK();
    EXPECT_EQ(log.Last(), QString("产品名称：洗衣机，已经存在数据库中,\r\n为了防止重复添加请核查"));
}

// Values of hidden columns have no visible input, so they must come out of OK as they went in,
// while a shown column takes what its control holds.
TEST_F(EditorTest, StoredValuesComeBackAndHiddenOnesAreKept)
{
    Column("selfdef10", "isshow = 1");
    ProductInfo stored = Product("冰箱", folder);
    stored.costprice = 1234.5;
    stored.declareprice = 2000;
    stored.selfdef3 = "隐藏的文字";
    stored.selfdef9 = "2025-03-01";  // hidden date
    stored.selfdef10 = "2025-04-02"; // shown date
    stored.usedstorage = 1;
    stored.remindmax = 1;
    stored.maxnum = 50;
    stored.multspecs = 1;
    stored.productid = AddProduct(stored);
    CDialogProduct dlg;
    dlg.m_editMode = 1;
    dlg.m_productInfo = stored;
    dlg.OnInitDialog();
    EXPECT_EQ(Edit(dlg, "costprice")->text(), QString("1234.50"));
    EXPECT_EQ(dlg.m_maxNum->text(), QString("50.00"));
    // A limit's box is enabled only with its reminder: the upper one is on here, the lower one
    // off.
    EXPECT_TRUE(dlg.m_maxNum->isEnabled());
    EXPECT_FALSE(dlg.m_minNum->isEnabled());
    EXPECT_EQ(dlg.m_contentCombo->GetText(), QString("默认分类"));
    EXPECT_TRUE(dlg.ValueControl("selfdef9")->isHidden());
    EXPECT_TRUE(dlg.Control(1226)->isHidden());
    EXPECT_FALSE(dlg.ValueControl("selfdef10")->isHidden());
    EXPECT_EQ(qobject_cast<QLabel*>(dlg.Control(1227))->text(), QString("自定义时间1"));
    qobject_cast<QDateEdit*>(dlg.ValueControl("selfdef10"))->setDate(QDate(2026, 1, 5));
    dlg.OnOK();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_productInfo.selfdef9, QString("2025-03-01"));
    EXPECT_EQ(dlg.m_productInfo.selfdef10, QString("2026-01-05"));
    EXPECT_EQ(dlg.m_productInfo.selfdef3, QString("隐藏的文字"));
    EXPECT_EQ(dlg.m_productInfo.multspecs, 1);
}

// The limits are typed while storage is on and it is switched off last, so the dialog has
// leftovers to drop: 5 over 3 would otherwise be refused.
TEST_F(EditorTest, StorageOffStoresNoLimits)
{
    CDialogProduct dlg;
    dlg.OnInitDialog();
    Set(dlg, "productname", "螺丝");
    dlg.m_useStorage->setChecked(true);
    dlg.m_remindMin->setChecked(true);
    dlg.m_minNum->setText("5");
    dlg.m_remindMax->setChecked(true);
    dlg.m_maxNum->setText("3"); // would be refused, but storage goes off
    dlg.m_multSpecs->setChecked(true);
    dlg.m_useStorage->setChecked(false);
    EXPECT_TRUE(dlg.m_minNum->isHidden());
    Set(dlg, "costprice", "2.345");
    dlg.OnOK();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const ProductInfo& p = dlg.m_productInfo;
    EXPECT_EQ(p.usedstorage, 0);
    // The flags are 0 or 1, so a sum of 0 means that all three are off.
    EXPECT_EQ(p.remindmin + p.remindmax + p.multspecs, 0);
    EXPECT_EQ(p.minnum + p.maxnum, 0.0);
    ASSERT_GT(InsertProduct(p), 0);
    // The id is read straight after the insert, before another insert can replace it.
    const ProductInfo back = LoadProduct(static_cast<int>(GetLastInsertId()));
    // The price typed as 2.345 comes back rounded to 2.35; the empty declared price comes back as
    // 0.
    EXPECT_EQ(back.costprice, 2.35); // two decimals as stored
    EXPECT_EQ(back.declareprice, 0.0);
}

// The right to edit products does not include seeing the cost price: the label goes as well as the
// box.
TEST_F(EditorTest, CostPriceIsHiddenWithoutTheRight)
{
    RightsInfo rights;
    rights.editProductsAndStorages = 1;
    LogIn(4, rights);
    CDialogProduct dlg;
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.Control(CDialogProduct::IdCostEdit)->isHidden());
    EXPECT_TRUE(dlg.Control(CDialogProduct::IdCostLabel)->isHidden());
}

// What the child dialogs return is held in the editor's members and reaches m_productInfo only
// with OK.
TEST_F(EditorTest, UnitsAndStepPricesOfANewProduct)
{
    CDialogProduct dlg;
    dlg.OnInitDialog();
    script.Next<CDialogUnitSet>([](CDialogUnitSet* d) {
        // The group has a unit of ratio 12 and the base unit of ratio 1. The editor shows the base
        // unit's name and keeps the group's id 4, not the ids 11 or 12 of the single units.
        d->m_multUnit = 1;
        d->m_result = {ProductUnitInfo{11, 4, 0, 12.0, {}, "箱", {}},
                       ProductUnitInfo{12, 4, 1, 1.0, {}, "瓶", {}}};
        return static_cast<int>(IDOK);
    });
    dlg.OnSetUnit();
    EXPECT_EQ(dlg.m_unit, QString("瓶"));
    EXPECT_EQ(dlg.m_unitId, 4);
    EXPECT_EQ(dlg.m_multUnit, 1);
    EXPECT_EQ(dlg.m_unitCombo->currentText(), QString("瓶"));

    script.Next<CDialogProductPriceAss>([](CDialogProductPriceAss* d) {
        // The product is not stored yet, so its id is 0 and the editor itself has to hold the
        // prices.
        EXPECT_EQ(d->m_productId, 0);
        d->m_prices = {StepPriceInfo{0, 0, {}, 0, 9.5, "批发"}};
        return static_cast<int>(IDOK);
    });
    dlg.OnStepPrices();
    EXPECT_EQ(dlg.m_multPrice, 1);
    ASSERT_EQ(dlg.m_stepPrices.size(), 1u);
    // the list goes back in when the dialog opens again
    script.Next<CDialogProductPriceAss>([](CDialogProductPriceAss* d) {
        EXPECT_EQ(d->m_prices.size(), 1u);
        // Cancelling must leave the earlier list and the multi-price flag alone.
        return static_cast<int>(IDCANCEL);
    });
    dlg.OnStepPrices();
    EXPECT_EQ(dlg.m_multPrice, 1);

    Set(dlg, "productname", "矿泉水");
    dlg.OnOK();
    EXPECT_EQ(dlg.m_productInfo.unit, QString("瓶"));
    EXPECT_EQ(dlg.m_productInfo.unitid, 4);
    EXPECT_EQ(dlg.m_productInfo.multunit, 1);
    EXPECT_EQ(dlg.m_productInfo.multprice, 1);
}

TEST_F(EditorTest, ColumnSettingsAreSavedAndHidingAChoiceDropsItsValues)
{
    Column("selfdef6", "isshow = 1");
    // The root row has no parent and carries the caption; the value row names that caption as its
    // parent. Only the value belongs in the combo box.
    TreeParamInfo root{0, {}, "自定义选择框1", "selfdef6", 9};
    TreeParamInfo value{0, "自定义选择框1", "红色", "selfdef6", 9};
    for (const TreeParamInfo& t : {root, value})
        ASSERT_GT(g_localDb.ExecSql(
                      "insert into treeparametes (parentname, name, dbname, treetype) values (?, ?, ?, ?)",
                      {t.parentname, t.name, t.dbname, t.treetype}),
                  0);
    CDialogProduct dlg;
    dlg.OnInitDialog();
    auto* choice = qobject_cast<QComboBox*>(dlg.ValueControl("selfdef6"));
    ASSERT_EQ(choice->count(), 1); // the values below the root
    EXPECT_EQ(choice->itemText(0), QString("红色"));
    Set(dlg, "productname", "毛巾");

    // Plays the user's edits: one choice column is hidden and one caption changed.
    script.Next<CDialogColumn>([](CDialogColumn* d) {
        EXPECT_EQ(d->treetype, 9);
        for (ColumnFieldInfo& f : d->fieldRecords) {
            if (f.dbname == "selfdef6")
                f.isshow = 0;
            if (f.dbname == "specs")
                f.caption = "尺寸";
        }
        return static_cast<int>(IDOK);
    });
    // Saves the settings and applies them to the open dialog without losing what was typed.
    dlg.OnSetColumns();
    EXPECT_TRUE(dlg.ValueControl("selfdef6")->isHidden());
    EXPECT_EQ(qobject_cast<QLabel*>(dlg.Control(1247))->text(), QString("尺寸"));
    EXPECT_EQ(Edit(dlg, "productname")->text(), QString("毛巾")); // the input stays
    EXPECT_EQ(
        Count("select count(*) as n from productcolumn where dbcolumnname = 'specs' and columnname = '尺寸'"),
        1);
    EXPECT_EQ(Count("select count(*) as n from productcolumn where dbcolumnname = 'selfdef6' and isshow = 0"),
              1);
    // Both rows are gone, the root along with its value.
    EXPECT_EQ(Count("select count(*) as n from treeparametes where treetype = 9 and dbname = 'selfdef6'"), 0);

    LogIn(4);
    // No dialog is scripted this time: the refusal has to come before one opens.
    dlg.OnSetColumns();
    EXPECT_EQ(log.Last(), QString("您没有权限修改产品列"));
}

// The file stores edges, not sizes: 400 to 600 gives a width of 200 and 300 to 324 a height of 24.
TEST_F(EditorTest, LayoutFileMovesTheControls)
{
    const QString ini = g_appDir + "/config/productposset.ini";
    WriteProfileInt(ini, "productnameContent", "left", 400);
    WriteProfileInt(ini, "productnameContent", "top", 300);
    WriteProfileInt(ini, "productnameContent", "right", 600);
    WriteProfileInt(ini, "productnameContent", "bottom", 324);
    CDialogProduct dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.ValueControl("productname")->geometry(), QRect(400, 300, 200, 24));

    script.Next<CDialogProductPosSet>([](CDialogProductPosSet* d) {
        bool tab = false;
        for (const ColumnFieldInfo& f : d->fields)
            tab = tab || (f.dbname == "settabcontent" && f.contentId == CDialogProduct::IdTab);
        EXPECT_TRUE(tab);
        // Only the left edge is rewritten, so only the left edge is checked after OnLayout has
        // applied the file again.
        WriteProfileInt(d->iniPath, "productnameContent", "left", 20);
        return static_cast<int>(IDOK);
    });
    dlg.OnLayout();
    EXPECT_EQ(dlg.ValueControl("productname")->geometry().left(), 20);
}

// The first folder is preselected, so finding the second one in the saved product proves that the
// choice was carried through.
TEST_F(EditorTest, ContentManagerChoiceIsSelected)
{
    const int second = AddFolder("第二类");
    CDialogProduct dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_contentId, folder);
    script.Next<CProductContentView>([second](CProductContentView* d) {
        d->m_chosenId = second;
        d->m_chosenName = "第二类";
        return static_cast<int>(IDOK);
    });
    dlg.OnChooseContent();
    EXPECT_EQ(dlg.m_contentCombo->GetText(), QString("第二类"));
    Set(dlg, "productname", "x");
    dlg.OnOK();
    EXPECT_EQ(dlg.m_productInfo.productcontent, second);
}

} // namespace
