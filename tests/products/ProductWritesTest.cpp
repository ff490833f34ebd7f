// What the product windows write at once: only with the right to, and never shown as done when
// the write failed.
#include "ProductFixture.h"

#include "lists/BitmapTreeCtrl.h"
#include "lists/MessageRecordProduct.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogGroupProductUnit.h"
#include "products/DialogModifyPrice.h"
#include "products/DialogProduct.h"
#include "products/DialogProductContent.h"
#include "products/DialogProductPriceAss.h"
#include "products/DialogProductUnitName.h"
#include "products/DialogUnitSet.h"
#include "products/PageProductPic.h"
#include "products/ProductContentView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include <xlsxwriter.h>

#include <functional>

namespace {

// Starts each test with one stored folder and one product in it. The product member carries its
// row id, so a test can hand it to a dialog as an existing record.
class ProductWritesTest : public ProductTest
{
protected:
    void SetUp() override
    {
        ProductTest::SetUp();
        folder = AddFolder("默认分类");
        product = Product("矿泉水", folder);
        product.productid = AddProduct(product);
    }

    // The next name dialog of a unit or a folder takes the name and confirms.
    template <class Dialog> void NextName(const QString& name)
    {
        // The callback runs later, when the command under test opens the dialog, so it holds its
        // own copy of the name. It answers IDOK only if the dialog accepted the name; a name
        // refused by OnOK therefore counts as a cancel.
        script.Next<Dialog>([name](Dialog* d) {
            d->OnInitDialog();
            d->m_nameEdit->setText(name);
            d->OnOK();
            return d->result() == QDialog::Accepted ? static_cast<int>(IDOK) : static_cast<int>(IDCANCEL);
        });
    }

    static QStringList Items(const QListWidget* list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }

    static QStringList Folders(const QTreeWidget* tree)
    {
        // The iterator walks depth first, so the names come out flat with each subfolder after its
        // parent. It accepts only a non-const tree, hence the cast; nothing is changed here.
        QStringList names;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
            names << (*it)->text(0);
        return names;
    }

    int folder = 0;
    ProductInfo product;
};

// The product editor's commands that write at once refuse, as its OK does, without the right.
TEST_F(ProductWritesTest, EditorCommandsThatWriteAtOnceNeedTheProductRight)
{
    struct Command
    {
        const char* what;
        std::function<void(CDialogProduct&)> run;
    };
    const Command commands[] = {
        {"units", [](CDialogProduct& d) { d.OnSetUnit(); }},
        {"step prices", [](CDialogProduct& d) { d.OnStepPrices(); }},
        {"upload pictures", [](CDialogProduct& d) { d.m_pagePic->OnUploadPictures(); }},
        {"delete a picture", [](CDialogProduct& d) { d.m_pagePic->OnDeletePicture(); }},
        {"main picture", [](CDialogProduct& d) { d.m_pagePic->OnSetMainPicture(); }},
    };
    // No rights are passed, so this member has just the defaults of RightsInfo.
    LogIn(4);
    for (const Command& c : commands) {
        SCOPED_TRACE(c.what);
        CDialogProduct dlg;
        dlg.m_editMode = 1;
        dlg.m_productInfo = product;
        // The picture page keeps its own product record, and OnInitDialog is not called here to
        // fill it, so the test sets both.
        dlg.m_pagePic->m_productInfo = product;
        // Emptying the log for each command lets the exact comparison below catch a missing
        // message as well as a second one.
        log.Clear();
        c.run(dlg);
        EXPECT_EQ(log.Texts(), QStringList{"您没有权限修改产品"});
    }
    EXPECT_EQ(script.Count(), 0);             // no unit or price dialog opened
    EXPECT_TRUE(picker.Captions().isEmpty()); // no file asked for

    // With the right the dialogs open.
    RightsInfo rights;
    // The id stays 4, so this flag is the one difference from the refused login above.
    rights.editProductsAndStorages = 1;
    LogIn(4, rights);
    CDialogProduct dlg;
    dlg.m_productInfo = product;
    dlg.OnSetUnit();
    dlg.OnStepPrices();
    // No callbacks are queued for these two dialogs, so the script records them as unhandled, in
    // the order they were opened. That record is the proof that both commands got past the rights
    // check.
    EXPECT_EQ(script.Unhandled(), (QStringList{"CDialogUnitSet", "CDialogProductPriceAss"}));
}

TEST_F(ProductWritesTest, ANewProductOffersTheStoredUnitsAndTakesThePickedOne)
{
    for (const char* name : {"个", "箱", "瓶"}) {
        ProductUnitInfo u;
        u.unit = name;
        ASSERT_GT(InsertProductUnit(u), 0);
    }
    CDialogProduct dlg;
    dlg.OnInitDialog();
    QStringList offered;
    for (int i = 0; i < dlg.m_unitCombo->count(); ++i)
        offered << dlg.m_unitCombo->itemText(i);
    EXPECT_EQ(offered, (QStringList{"个", "箱", "瓶"}));
    EXPECT_EQ(dlg.m_unitCombo->currentIndex(), -1); // none is its unit yet
    dlg.m_unitCombo->setCurrentIndex(1);
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the test
    // raises it by hand. Index 1 is the second unit inserted, 箱.
    Q_EMIT dlg.m_unitCombo->activated(1);
    qobject_cast<QLineEdit*>(dlg.ValueControl("productname"))->setText("苏打水");
    dlg.OnOK();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << log.Last().toStdString();
    EXPECT_EQ(dlg.m_productInfo.unit, QString("箱"));
    EXPECT_EQ(dlg.m_productInfo.multunit, 0);

    // A stored product shows its own unit.
    product.unit = "瓶";
    // The unit was set only on the record in memory, after the row had been stored without it, so
    // the text shown has to come from the record handed to the dialog.
    CDialogProduct stored;
    stored.m_editMode = 1;
    stored.m_productInfo = product;
    stored.OnInitDialog();
    EXPECT_EQ(stored.m_unitCombo->currentText(), QString("瓶"));
}

// Each write of the unit, step-price and catalogue dialogs fails once (a trigger raises): the
// dialog says so, lists nothing that is not stored, and nothing is written.
TEST_F(ProductWritesTest, AFailedWriteIsShownAndNotListed)
{
    ProductUnitInfo plain;
    plain.unit = "个";
    ASSERT_GT(InsertProductUnit(plain), 0);
    // This unit belongs to group 7 while the one above has no group. The plain list is therefore
    // expected to hold just 个, and the group just 瓶.
    ProductUnitInfo base;
    base.unit = "瓶";
    base.groupnameid = 7;
    base.unitpercent = 1;
    base.isbaseunit = 1;
    ASSERT_GT(InsertProductUnit(base), 0);
    // Together with the folder from SetUp this makes two, the count that the folder rows below
    // expect to stay unchanged.
    AddFolder("饮料");
    StepPriceInfo price;
    price.productid = product.productid;
    price.price = 2;
    price.pricename = "批发";
    ASSERT_GT(InsertStepPrice(price), 0);

    // Each row of the table opens a new dialog through these helpers, so it starts from what is
    // stored and not from what an earlier row left on screen. Rename and delete need a selection,
    // hence the current row.
    const auto plainUnits = [] {
        auto dlg = std::make_unique<CDialogUnitSet>();
        dlg->OnInitDialog();
        dlg->m_listSingle->setCurrentRow(0);
        return dlg;
    };
    const auto groupUnits = [] {
        auto dlg = std::make_unique<CDialogUnitSet>();
        // The group has to be set before OnInitDialog, so that the dialog opens on the units of
        // group 7.
        dlg->m_multUnit = 1;
        dlg->m_unitId = 7;
        dlg->OnInitDialog();
        dlg->m_reportUnits->SelectAllRows();
        return dlg;
    };
    const auto catalogue = [](const char* selected) {
        auto view = std::make_unique<CProductContentView>();
        view->OnInitDialog();
        view->m_tree->setCurrentItem(view->m_tree->FindItemByText(selected, false));
        return view;
    };
    const auto prices = [this] {
        auto dlg = std::make_unique<CDialogProductPriceAss>();
        dlg->m_productId = product.productid;
        dlg->OnInitDialog();
        dlg->m_listPrices->setCurrentItem(dlg->m_listPrices->topLevelItem(0));
        return dlg;
    };
    // Each entry holds a label, the trigger event that is made to fail, the action with its own
    // checks, and the message expected. The actions capture the helpers above by reference, so the
    // table must be used before this test returns.
    const std::vector<RefusedWrite> rows = {
        {"plain unit: add", "before insert on productunit",
         [&] {
             auto dlg = plainUnits();
             NextName<CDialogProductUnitName>("台");
             dlg->OnAddUnit();
             // The name was confirmed, so 台 would appear here if the dialog listed the unit
             // without regard to the failed insert.
             EXPECT_EQ(Items(dlg->m_listSingle), QStringList{"个"});
         },
         "添加产品单位失败"},
        {"plain unit: rename", "before update on productunit",
         [&] {
             auto dlg = plainUnits();
             NextName<CDialogProductUnitName>("套");
             dlg->OnModifyUnit();
             EXPECT_EQ(Items(dlg->m_listSingle), QStringList{"个"});
         },
         "修改产品单位失败"},
        {"plain unit: delete", "before delete on productunit",
         [&] {
             auto dlg = plainUnits();
             dlg->OnDeleteUnit();
             EXPECT_EQ(Items(dlg->m_listSingle), QStringList{"个"});
         },
         "删除产品单位失败"},
        {"unit of a group: rename", "before update on productunit",
         [&] {
             auto dlg = groupUnits();
             // NextName does not fit because this dialog keeps its text in m_unitName. The
             // callback returns IDOK whatever OnOK did, so the caller goes on to the write that
             // the trigger refuses.
             script.Next<CDialogGroupProductUnit>([](CDialogGroupProductUnit* d) {
                 d->OnInitDialog();
                 d->m_unitName->setText("支");
                 d->OnOK();
                 return static_cast<int>(IDOK);
             });
             dlg->OnModifyUnit();
             // Checks the dialog's own records, which must still hold the old name 瓶 and not 支.
             EXPECT_EQ(dlg->m_groupUnits.front().unit, QString("瓶"));
         },
         "修改产品单位失败"},
        {"unit of a group: delete", "before delete on productunit",
         [&] {
             auto dlg = groupUnits();
             dlg->OnDeleteUnit();
             EXPECT_EQ(dlg->m_groupUnits.size(), 1u);
         },
         "删除产品单位失败"},
        {"folder: add", "before insert on ProductContent",
         [&] {
             auto view = catalogue("饮料");
             NextName<CDialogProductContent>("零食");
             view->OnAddFolder();
             EXPECT_EQ(Folders(view->m_tree), (QStringList{"默认分类", "饮料"}));
         },
         "添加产品目录失败"},
        {"folder: add below", "before insert on ProductContent",
         [&] {
             auto view = catalogue("饮料");
             NextName<CDialogProductContent>("果汁");
             view->OnAddSubFolder();
             // A third record would mean that 果汁 was kept although its insert failed.
             EXPECT_EQ(view->m_contents.size(), 2u);
         },
         "添加产品目录失败"},
        {"folder: rename", "before update on ProductContent",
         [&] {
             auto view = catalogue("饮料");
             NextName<CDialogProductContent>("酒水");
             view->OnRenameFolder();
             EXPECT_EQ(Folders(view->m_tree), (QStringList{"默认分类", "饮料"}));
         },
         "修改产品目录失败"},
        {"folder: delete", "before delete on ProductContent",
         [&] {
             auto view = catalogue("饮料");
             view->OnDeleteFolder();
             EXPECT_EQ(Folders(view->m_tree), (QStringList{"默认分类", "饮料"}));
         },
         "删除产品目录失败"},
        {"folder: import", "before insert on ProductContent",
         [&] {
             const QString path = AppDir() + "/folders.xlsx";
             // Builds a sheet with the heading in row 0 and one folder, 零食, in row 1.
             // libxlsxwriter writes the file out only in workbook_close, so that call must come
             // before the import reads the path.
             lxw_workbook* book = workbook_new(path.toUtf8().constData());
             lxw_worksheet* sheet = workbook_add_worksheet(book, "产品目录");
             worksheet_write_string(sheet, 0, 0, "本级目录", nullptr);
             worksheet_write_string(sheet, 1, 0, "零食", nullptr);
             workbook_close(book);
             // Queued before the command runs, since the import gets its file from the picker.
             picker.Push(path);
             auto view = catalogue("饮料");
             view->OnImportFolders();
             EXPECT_EQ(view->m_contents.size(), 2u);
         },
         "添加产品目录失败"},
        {"step price: add", "before insert on stepprice",
         [&] {
             auto dlg = prices();
             // The new price is typed into fields of the price dialog itself, so no callback is
             // queued for this row.
             dlg->m_priceName->setText("零售");
             dlg->m_priceText->setText("3");
             dlg->OnAddPrice();
             EXPECT_EQ(dlg->m_prices.size(), 1u);
         },
         "添加价格失败"},
        {"step price: modify", "before update on stepprice",
         [&] {
             auto dlg = prices();
             // Sets the result field directly, without running the dialog's own setup or OK. The
             // price goes from 2 to 5 there, and the check below expects the listed price to be 2
             // still.
             script.Next<CDialogModifyPrice>([](CDialogModifyPrice* d) {
                 d->m_price = 5;
                 return static_cast<int>(IDOK);
             });
             dlg->OnModifyPrice();
             EXPECT_DOUBLE_EQ(dlg->m_prices.front().price, 2);
         },
         "修改价格失败"},
        {"step price: delete", "before delete on stepprice",
         [&] {
             auto dlg = prices();
             dlg->OnDeletePrice();
             EXPECT_EQ(dlg->m_prices.size(), 1u);
         },
         "删除价格失败"},
    };
    // The list names the three tables that the triggers act on, and unitgroup as well, which none
    // of them does.
    CheckRefusedWrites(rows, {"productunit", "unitgroup", "ProductContent", "stepprice"}, log);
    // A dialog opened without a queued callback would be named here, so this also catches a
    // command that asks for more than its row prepared.
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(',').toStdString();
}

} // namespace
