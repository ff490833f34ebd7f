/*
 * Drives the supplier list, the supplier chooser, the supplier editor and its product and purchase
 * pages against the database behind g_localDb, then compares what they show with what the tables
 * hold. Each test stores its rows first, because the windows read them in OnInitialUpdate,
 * OnInitDialog or OnQuery. A dialog that a command opens is played by a handler queued with
 * script.Next, which has to be queued before that command runs. Other dialogs are built directly,
 * given their fields, and driven through OnInitDialog, OnQuery and OnOK. Messages meant for the
 * user end up in log, where refusals and questions are checked.
 */
#include "PurchaseFixture.h"

#include "common/hooks/PurchaseDialogs.h"
#include "lists/MyReport.h"
#include "lists/StripeListCtrl.h"
#include "platform/Profile.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"
#include "products/OtherModuleDialogs.h"
#include "purchase/DialogSupplierQuery.h"
#include "purchase/DialogSupplyInfo.h"
#include "purchase/DialogSupplyProductInfo.h"
#include "purchase/SupplierPages.h"
#include "purchase/SupplierStore.h"
#include "purchase/SupplierView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

using SupplierTest = PurchaseTest;

// Keeps the order and any repeats of the rows, so comparing with an expected list also checks
// sorting and that no supplier is listed twice.
QStringList Names(const std::vector<SupplierInfo>& rows)
{
    QStringList names;
    for (const SupplierInfo& s : rows)
        names << s.suppliercomp;
    return names;
}

TEST_F(SupplierTest, TotalsComeFromThePurchasesInCents)
{
    const int busy = AddSupplier(QStringLiteral("甲供应商"));
    AddSupplier(QStringLiteral("乙供应商"));
    AddPurchase(busy, 0.1, 0.1);
    // What each owes is its amount less its payments, never the needpay stored beside it.
    for (const auto& [purchase, paid] :
         {std::pair{AddPurchase(busy, 0.2, 0), 0.2}, std::pair{AddPurchase(busy, 100.15, 50.05), 50.1}})
        ASSERT_TRUE(
            g_localDb.Execute(QStringLiteral("insert into yingshourecord (tradeid, outmoneyrecord, type, "
                                             "yewutype) values (?, ?, 1, 1)"),
                              {purchase, paid}));

    CSupplierView view;
    view.OnInitialUpdate();
    // Stops the test here on a wrong count, since the rows are indexed right below.
    ASSERT_EQ(view.Suppliers().size(), 2u);
    const SupplierInfo& a = view.Suppliers()[0];
    EXPECT_EQ(a.suppliercomp, QStringLiteral("甲供应商"));
    // Sums of doubles such as 0.1 + 0.2 are not exact, so the totals are compared as text rounded
    // to two decimals.
    EXPECT_EQ(QString::asprintf("%.2f", a.totalacc), QStringLiteral("100.45"));
    EXPECT_EQ(QString::asprintf("%.2f", a.totalneedpay), QStringLiteral("50.15"));
    EXPECT_EQ(view.Suppliers()[1].totalacc, 0.0); // no purchases: 0, not null
    // the row shows the same figures
    EXPECT_EQ(view.List()->GetRecords()->GetAt(0)->GetItem(4)->GetCaption(), QStringLiteral("100.45"));
    // one supplier read alone carries the same totals
    EXPECT_EQ(QString::asprintf("%.2f", LoadSupplier(busy).totalacc), QStringLiteral("100.45"));
}

// 修改 starts from the supplier as stored when the command starts, not from the row, which is
// older than the table when another window changed the supplier after the list was filled; the
// row goes on showing the supplier's totals.
TEST_F(SupplierTest, ModifyKeepsWhatWasStoredAfterTheListWasFilled)
{
    const int id = AddSupplier(QStringLiteral("甲供应商"));
    AddPurchase(id, 100.15, 50.05);
    CSupplierView view;
    view.OnInitialUpdate();
    ASSERT_EQ(view.List()->GetRecords()->GetCount(), 1);
    // Changes the table behind the view's back: the row loaded above still lacks taxno and
    // bankname. No where clause is needed, as the table holds a single supplier.
    ASSERT_TRUE(
        g_localDb.Execute(QStringLiteral("update suppliertable set taxno = '913301', bankname = '工行'")));
    view.List()->SetFocusedRecord(view.List()->GetRecords()->GetAt(0));
    // The handler edits the phone alone. Had the editor been filled from the stale row, its OK
    // would write the old taxno and bankname back over the stored ones.
    script.Next<CDialogSupplyInfo>([](CDialogSupplyInfo* d) {
        d->phoneEdit->setText(QStringLiteral("0571-2"));
        d->OnOK();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    view.OnModifySupplier();
    const SupplierInfo stored = LoadSupplier(id);
    EXPECT_EQ(stored.contactorphone, QStringLiteral("0571-2"));
    EXPECT_EQ(stored.taxno, QStringLiteral("913301"));
    EXPECT_EQ(stored.bankname, QStringLiteral("工行"));
    // The supplier saved by the editor must not replace the row's total: column 4 still shows the
    // purchase amount of 100.15 after the edit.
    EXPECT_EQ(view.List()->GetRecords()->GetAt(0)->GetItem(4)->GetCaption(), QStringLiteral("100.15"));
}

// The suppliers are added in the order someone else's, ownerless, own, so the expected result
// cannot come from insertion order. The first is left out, and the member's own comes before the
// ownerless one.
TEST_F(SupplierTest, ARestrictedMemberSeesHisOwnThenTheOwnerlessOnce)
{
    AddSupplier(QStringLiteral("他人的"), QStringLiteral("王五"));
    AddSupplier(QStringLiteral("无主的"), QString());
    AddSupplier(QStringLiteral("自己的"), QStringLiteral("李四"));
    LogIn(5);
    CSupplierView view;
    view.OnInitialUpdate();
    EXPECT_EQ(Names(view.Suppliers()), (QStringList{QStringLiteral("自己的"), QStringLiteral("无主的")}));

    // The chooser has to apply the same restriction and order as the list, or a member could pick
    // a supplier that the list hides from him.
    CDialogSupplierQuery chooser;
    chooser.OnQuery();
    EXPECT_EQ(Names(chooser.suppliers), (QStringList{QStringLiteral("自己的"), QStringLiteral("无主的")}));
}

// Runs the same cases through the list's search filter and the chooser, so the two searches cannot
// drift apart. The two names differ in the case of their first letter, and each address names a
// different city.
TEST_F(SupplierTest, SearchNarrowsByTheChosenFieldCaseSensitively)
{
    AddSupplier(QStringLiteral("Abc公司"), QStringLiteral("admin"), QStringLiteral("杭州西湖路"));
    AddSupplier(QStringLiteral("abc厂"), QStringLiteral("admin"), QStringLiteral("上海南京路"));
    struct Case
    {
        int field;
        const char16_t* text;
        QStringList expected;
    };
    // Field 0 searches the name and field 3 the address. "Abc" must not find "abc厂", text of
    // blanks alone filters nothing, and a text found nowhere gives an empty list rather than all
    // rows.
    const Case cases[] = {
        {0, u"Abc", {QStringLiteral("Abc公司")}},
        {0, u"  ", {QStringLiteral("Abc公司"), QStringLiteral("abc厂")}},
        {3, u"南京", {QStringLiteral("abc厂")}},
        {3, u"北京", {}},
    };
    CSupplierView view;
    view.OnInitialUpdate();
    for (const Case& c : cases) {
        // The view is reused from case to case, so field and text are both set each time;
        // otherwise the previous case's values would still apply.
        view.Filter(CSupplierView::kSearchFilter)->SetFieldIndex(c.field);
        view.Filter(CSupplierView::kSearchFilter)->SetText(QString::fromUtf16(c.text));
        view.OnQuery();
        EXPECT_EQ(Names(view.Suppliers()), c.expected) << c.field;

        CDialogSupplierQuery chooser;
        chooser.fieldCombo->setCurrentIndex(c.field);
        chooser.queryEdit->setText(QString::fromUtf16(c.text));
        chooser.OnQuery();
        EXPECT_EQ(Names(chooser.suppliers), c.expected) << c.field;
    }
}

// A selection made before a new query must not carry over to the new rows, neither as a stale
// index nor as a supplier that is no longer listed.
TEST_F(SupplierTest, ChooserPicksOnlyARowOfTheCurrentList)
{
    AddSupplier(QStringLiteral("甲"));
    AddSupplier(QStringLiteral("乙"));
    CDialogSupplierQuery chooser;
    chooser.selectMode = 1;
    EXPECT_EQ(chooser.list->GetItemCount(), 0); // nothing before 查询
    chooser.OnQuery();
    // Row 1 is made both selected and current, so whichever of the two the chooser consults, it
    // points at 乙 before the list shrinks to one row.
    chooser.list->SelectOnly(1);
    chooser.list->setCurrentIndex(chooser.list->model()->index(1, 0));
    chooser.queryEdit->setText(QStringLiteral("甲"));
    chooser.OnQuery(); // one row now: the old selection picks nothing
    chooser.OnOK();
    EXPECT_EQ(log.Last(), QStringLiteral("请选择"));
    // Row -1 stands for a double click outside the rows. It is refused with a message like OK was,
    // which makes two texts in the log, and the chooser stays open for the valid click that
    // follows.
    chooser.OnListDblClick(-1);
    EXPECT_EQ(log.Texts().size(), 2);
    chooser.OnListDblClick(0);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.chosenSupplier.suppliercomp, QStringLiteral("甲"));
}

// Who may add, change and delete a supplier someone else added.
TEST_F(SupplierTest, RightsOfTheSupplierCommands)
{
    RightsInfo none;
    none.viewAllSuppliers = 1; // every member here sees 王五's supplier
    // Each set of rights copies the one before and adds a single right, so a difference between
    // two cases is down to that right alone.
    RightsInfo edit = none;
    edit.editSuppliers = 1;
    RightsInfo editOthers = edit;
    editOthers.modifyOthersSupplier = 1;
    struct Case
    {
        const char* who;
        int rightId;
        RightsInfo rights;
        QString addRefusal;    // empty: allowed
        QString changeRefusal; // the editor's OK on the supplier 王五 added
    };
    const QString others = QStringLiteral("您没有权限修改他人的权限");
    // The administrator has an empty set of rights and is still refused nothing: the right id -1
    // decides, not the flags. An editor without modifyOthersSupplier may add, but not change 王五's
    // supplier, and the member with no right gets a different text for each command.
    const Case cases[] = {
        {"administrator", -1, {}, {}, {}},
        {"editor of others", 5, editOthers, {}, {}},
        {"editor", 5, edit, {}, others},
        {"no right", 5, none, QStringLiteral("您没有权限添加供应商"), QStringLiteral("您没有权限修改")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // Empties the table for each case, because the counts below cover the whole table.
        g_localDb.Execute(QStringLiteral("delete from suppliertable"));
        LogIn(c.rightId, c.rights);
        const int id = AddSupplier(QStringLiteral("王五的"), QStringLiteral("王五"));
        log.Clear();

        CSupplierView view;
        view.OnInitialUpdate();
        script.Next<CDialogSupplyInfo>([](CDialogSupplyInfo* d) {
            d->compEdit->setText(QStringLiteral("新供应商"));
            d->OnOK();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        view.OnAddSupplier();
        // Counts by the new name, so 王五's supplier, which is present in each case, does not hide a
        // failed or a forbidden insert.
        EXPECT_EQ(Count(QStringLiteral("select count(*) from suppliertable where suppliercomp = '新供应商'")),
                  c.addRefusal.isEmpty() ? 1 : 0);
        if (!c.addRefusal.isEmpty()) {
            EXPECT_EQ(log.Last(), c.addRefusal);
        }

        log.Clear();
        CDialogSupplyInfo editor;
        // The mode and the supplier have to be set before OnInitDialog, which fills the editor
        // from them. OK is then pressed with nothing edited, so the outcome depends on the rights
        // alone.
        editor.isModify = 1;
        editor.supplier = LoadSupplier(id);
        editor.OnInitDialog();
        editor.OnOK();
        EXPECT_EQ(editor.result() == QDialog::Accepted, c.changeRefusal.isEmpty());
        // Where the change is allowed the expected text is empty, so this also checks that no
        // message was shown.
        EXPECT_EQ(log.Last(), c.changeRefusal);

        // Deleting asks no right: everyone deletes every supplier he sees. With nothing selected
        // it asks all the same, and deletes nothing.
        log.Clear();
        // Reloads the list, so that it matches the table before rows are deleted from it.
        view.OnQuery();
        // Two suppliers where adding was allowed, otherwise 王五's alone.
        const int listed = Count(QStringLiteral("select count(*) from suppliertable"));
        view.List()->clearSelection();
        view.RunCommand(ListCommand::Delete);
        EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("您确定要删除？")});
        EXPECT_EQ(Count(QStringLiteral("select count(*) from suppliertable")), listed);
        log.Clear();
        view.List()->SelectAllRows();
        view.RunCommand(ListCommand::Delete);
        // One question covers the whole selection: with two rows selected the log still holds a
        // single text. 王五's supplier goes too, even for the member with no right.
        EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("您确定要删除？")});
        EXPECT_EQ(Count(QStringLiteral("select count(*) from suppliertable")), 0);
    }
}

// A supplier not yet stored has no id for its products to refer to. They are held in
// pendingProducts and written when the supplier is saved, with the id it got then.
TEST_F(SupplierTest, ProductsAddedToANewSupplierWaitForItsId)
{
    const int product = AddProduct(QStringLiteral("螺丝"), 2);
    CSupplierView view;
    view.OnInitialUpdate();
    script.Next<CDialogSupplyInfo>([product, this](CDialogSupplyInfo* d) {
        d->compEdit->setText(QStringLiteral("新供应商"));
        d->contactEdit->setText(QStringLiteral("赵六"));
        // The inner handler is queued while the outer one runs, just before OnAddProducts opens
        // the product dialog.
        script.Next<CDialogSupplyProductEdit>([product](CDialogSupplyProductEdit* e) {
            SupplyProductInfo p;
            p.productid = product;
            p.productname = QStringLiteral("螺丝");
            p.supplycostprice = 1.5;
            e->AddProducts({p});
            e->OnOK();
            return IDOK;
        });
        d->productPage->OnAddProducts();
        EXPECT_EQ(Count(QStringLiteral("select count(*) from supplyproduct")), 0); // not yet
        // The pending product takes the contact from the editor's field as typed, although the
        // supplier itself is not stored yet.
        EXPECT_EQ(d->productPage->pendingProducts.at(0).contactor, QStringLiteral("赵六"));
        d->OnOK();
        return IDOK;
    });
    view.OnAddSupplier();
    const int id = Count(QStringLiteral("select suppliertabletid from suppliertable"));
    ASSERT_GT(id, 0);
    const std::vector<SupplyProductInfo> stored =
        LoadRowsWhere<SupplyProductInfo>(QStringLiteral("1 = 1"), {});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].supplyerid, id);
    EXPECT_EQ(stored[0].supplyer, QStringLiteral("新供应商"));
    EXPECT_EQ(stored[0].supplycostprice, 1.5);

    // a stored supplier's products are written at once, and stay when the editor is cancelled
    CDialogSupplyInfo editor;
    editor.isModify = 1;
    editor.supplier = LoadSupplier(id);
    editor.OnInitDialog();
    script.Next<CDialogSupplyProductEdit>([product](CDialogSupplyProductEdit* e) {
        SupplyProductInfo p;
        p.productid = product;
        p.productname = QStringLiteral("螺丝");
        e->AddProducts({p});
        e->OnOK();
        return IDOK;
    });
    editor.productPage->OnAddProducts();
    // Cancelling does not undo the product added above. The count of 2 is one row from the first
    // save and one from here: the same product added twice stays two entries.
    editor.reject();
    EXPECT_EQ(Count(QStringLiteral("select count(*) from supplyproduct where supplyerid = ?"), {id}), 2);
}

// If a product cannot be written, the supplier must not remain without it: both tables stay empty,
// the user is told, and the list gains no row.
TEST_F(SupplierTest, ANewSupplierIsStoredWithItsProductsOrNotAtAll)
{
    const int product = AddProduct(QStringLiteral("螺丝"), 2);
    CSupplierView view;
    view.OnInitialUpdate();
    script.Next<CDialogSupplyInfo>([product, this](CDialogSupplyInfo* d) {
        d->compEdit->setText(QStringLiteral("新供应商"));
        script.Next<CDialogSupplyProductEdit>([product](CDialogSupplyProductEdit* e) {
            SupplyProductInfo p;
            p.productid = product;
            p.productname = QStringLiteral("螺丝");
            e->AddProducts({p});
            e->OnOK();
            return IDOK;
        });
        d->productPage->OnAddProducts();
        d->OnOK();
        return IDOK;
    });
    {
        // The trigger makes inserts into supplyproduct fail. The block limits it to the add
        // command.
        RefusingTrigger refuse(QStringLiteral("before insert on supplyproduct"));
        view.OnAddSupplier();
    }
    EXPECT_EQ(log.Last(), QStringLiteral("添加供应商失败"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) from suppliertable")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from supplyproduct")), 0);
    EXPECT_EQ(view.List()->GetRecords()->GetCount(), 0);
}

// Products 1, 2 and 3 belong to the supplier under test, with quantities 5, 1 and 9 at a price of
// 1, hence 15.00 for both figures. Product 4 belongs to the other supplier, and its 7 must not be
// counted. Product 2 has a date that cannot be parsed.
TEST_F(SupplierTest, PurchaseTabListsTheSuppliersLinesAndSortsThem)
{
    const int mine = AddSupplier(QStringLiteral("甲"));
    const int other = AddSupplier(QStringLiteral("乙"));
    for (PurchaseProductInfo l : {Line(1, 5, 1, QStringLiteral("2026-03-02 10:00:00"), mine),
                                  Line(2, 1, 1, QStringLiteral("坏日期"), mine),
                                  Line(3, 9, 1, QStringLiteral("2026-03-09 10:00:00"), mine),
                                  Line(4, 7, 1, QStringLiteral("2026-03-04 10:00:00"), other)})
        ASSERT_EQ(InsertRowReturningCount(l), 1);
    CPageSupplyerPurchase page;
    page.supplier = LoadSupplier(mine);
    page.OnInitDialog();
    ASSERT_EQ(page.Rows().size(), 3u);
    EXPECT_EQ(page.statusLabel->text(), QStringLiteral("产品数目15.00, 总额金额: 15.00"));

    // Reads the names from the list as displayed, so each check sees the order on screen after the
    // click.
    auto products = [&page] {
        QStringList names;
        for (int r = 0; r < page.list->GetItemCount(); ++r)
            names << page.list->GetItemText(r, 2);
        return names;
    };
    page.records->OnHeaderClick(9); // 数目: greatest first
    EXPECT_EQ(products(),
              (QStringList{QStringLiteral("产品3"), QStringLiteral("产品1"), QStringLiteral("产品2")}));
    page.records->OnHeaderClick(9); // again: smallest first
    EXPECT_EQ(products(),
              (QStringList{QStringLiteral("产品2"), QStringLiteral("产品1"), QStringLiteral("产品3")}));
    page.records->OnHeaderClick(1); // 采购时间: the line without a date first, then newest
    EXPECT_EQ(products(),
              (QStringList{QStringLiteral("产品2"), QStringLiteral("产品3"), QStringLiteral("产品1")}));
    // The second click reverses the dated lines only: product 2, without a date, stays on top in
    // both directions.
    page.records->OnHeaderClick(1);
    EXPECT_EQ(products(),
              (QStringList{QStringLiteral("产品2"), QStringLiteral("产品1"), QStringLiteral("产品3")}));

    page.periodRadio->setChecked(true);
    // The same day at both ends must still find the line of 10:00 on that day, so the period
    // includes its last day beyond midnight. The line without a date drops out.
    page.fromEdit->setDate(QDate(2026, 3, 9));
    page.toEdit->setDate(QDate(2026, 3, 9));
    page.OnQuery();
    EXPECT_EQ(products(), QStringList{QStringLiteral("产品3")});
}

// EditSupplyProduct works on the caller's entry: the dialog starts from its fields, and an
// accepted dialog writes the results back into it.
TEST_F(SupplierTest, SuppliedProductHookAddsAndEditsAnEntry)
{
    const int supplier = AddSupplier(QStringLiteral("甲"));
    SupplyProductInfo entry;
    entry.productid = 7;
    entry.productname = QStringLiteral("螺丝");
    entry.productno = QStringLiteral("LS-1");
    script.Next<CDialogSupplyProductInfo>([this](CDialogSupplyProductInfo* d) {
        EXPECT_EQ(d->productName->text(), QStringLiteral("螺丝"));
        EXPECT_EQ(d->productNo->text(), QStringLiteral("LS-1"));
        // The entry has no supplier yet, so the first OK is refused and the dialog remains usable
        // for the steps below.
        d->OnOK();
        EXPECT_EQ(log.Last(), QStringLiteral("供应商不能为空"));
        script.Next<CDialogSupplierQuery>([](CDialogSupplierQuery* q) {
            q->OnQuery();
            q->OnListDblClick(0);
            return IDOK;
        });
        d->OnChooseSupplier();
        d->phone->setText(QStringLiteral("138"));
        d->supplyPrice->setText(QStringLiteral("12.5"));
        d->OnOK();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    ASSERT_TRUE(EditSupplyProduct(&entry, false, nullptr));
    EXPECT_EQ(entry.supplyerid, supplier);
    EXPECT_EQ(entry.supplyer, QStringLiteral("甲"));
    EXPECT_EQ(entry.phone, QStringLiteral("138"));
    EXPECT_EQ(entry.supplycostprice, 12.5);
    // The product id is not edited in the dialog and has to come through unchanged.
    EXPECT_EQ(entry.productid, 7);

    // No row with this id is stored by the test. It only shows that editing keeps the entry's id.
    entry.supplyproductid = 42;
    script.Next<CDialogSupplyProductInfo>([this](CDialogSupplyProductInfo* d) {
        // The 12.5 entered before comes back with two decimals.
        EXPECT_EQ(d->supplyPrice->text(), QStringLiteral("12.50"));
        d->marketPrice->setText(QStringLiteral("abc"));
        d->OnOK(); // a price that is no number is refused, not read as 0
        EXPECT_NE(d->result(), QDialog::Accepted);
        d->marketPrice->setText(QStringLiteral("20"));
        d->OnOK();
        return IDOK;
    });
    ASSERT_TRUE(EditSupplyProduct(&entry, true, nullptr));
    EXPECT_EQ(entry.supplyproductid, 42);
    EXPECT_EQ(entry.sellprice, 20.0);
    // The message names the field and quotes the rejected text. It is still in the log although
    // the later OK succeeded.
    EXPECT_TRUE(log.Contains(QStringLiteral("市场价格：“abc”不是有效的数字")));
}

} // namespace
