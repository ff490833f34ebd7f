/*
 * Runs the dialogs for units and for step prices by filling their fields and calling their
 * handlers, then compares the dialog's own lists, the messages and the database. Two ways of
 * saving are covered: plain units and the prices of a stored product are written at once, while
 * the units of a group and the prices of an unsaved product wait in the dialog. Where a handler
 * opens a second dialog, its answer must be queued in the script before the handler is called.
 * Typed numbers get tables of their own, because adding and modifying a price read the same text
 * by different rules.
 */
#include "ProductFixture.h"

#include "data/Money.h"
#include "lists/MessageRecordProduct.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogGroupProductUnit.h"
#include "products/DialogModifyPrice.h"
#include "products/DialogProductPriceAss.h"
#include "products/DialogProductUnit.h"
#include "products/DialogProductUnitName.h"
#include "products/DialogUnitSet.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

namespace {

class UnitsTest : public ProductTest
{
protected:
    // Queues the answer for the next group unit dialog and opens nothing itself, so it has to
    // stand before the OnAddUnit or OnModifyUnit it is meant for.
    void GroupUnit(const QString& name, const QString& ratio)
    {
        // The texts are captured by value because the function runs later, when the references
        // passed in may no longer be valid.
        script.Next<CDialogGroupProductUnit>([name, ratio](CDialogGroupProductUnit* d) {
            d->OnInitDialog();
            d->m_unitName->setText(name);
            d->m_ratioText->setText(ratio);
            d->OnOK();
            // The outcome comes from the dialog itself. Input it refuses is therefore handed back
            // as a cancel, and the calling dialog takes nothing over.
            return d->result() == QDialog::Accepted ? static_cast<int>(IDOK) : static_cast<int>(IDCANCEL);
        });
    }
    void PlainUnit(const QString& name)
    {
        script.Next<CDialogProductUnitName>([name](CDialogProductUnitName* d) {
            d->OnInitDialog();
            d->m_nameEdit->setText(name);
            d->OnOK();
            return d->result() == QDialog::Accepted ? static_cast<int>(IDOK) : static_cast<int>(IDCANCEL);
        });
    }
    // Ticks or clears the base unit box of one row. The check is set before the signal goes out,
    // so a receiver already finds the new state in the record.
    static void Tick(CDialogUnitSet& dlg, int row, int on)
    {
        auto* r = dynamic_cast<CMessageRecord*>(dlg.m_reportUnits->GetRecords()->GetAt(row));
        r->SetCellCheck(1, on);
        Q_EMIT dlg.m_reportUnits->valueChanged(r, 1);
    }
    // Stores a unit directly, past the dialogs and their checks. Group 0 marks a plain unit; the
    // other values are group ids, and no row in unitgroup is made for them.
    static int AddUnit(const QString& name, int group = 0, double ratio = 0, int base = 0)
    {
        ProductUnitInfo u;
        u.unit = name;
        u.groupnameid = group;
        u.unitpercent = ratio;
        u.isbaseunit = base;
        return static_cast<int>(InsertProductUnit(u));
    }
};

TEST_F(UnitsTest, PlainUnitsAreWrittenAtOnceAndDuplicatesRefused)
{
    AddUnit("个人");
    AddUnit("个");
    CDialogUnitSet dlg;
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.m_listSingle->count(), 2);
    // The first entry only begins with this name. A search that stopped at such a partial match
    // would miss the real duplicate in the second row.
    PlainUnit("个"); // refused although "个人" stands before it
    dlg.OnAddUnit();
    EXPECT_EQ(log.Last(), QString("单位名称已经在列表中"));
    PlainUnit("台");
    dlg.OnAddUnit();
    EXPECT_EQ(Count("select count(*) as n from productunit where unit = '台' and groupnameid = 0"), 1);

    // Adding has left no row selected, so the handler asks for one before it opens any dialog, and
    // no answer is queued here.
    dlg.OnModifyUnit();
    EXPECT_EQ(log.Last(), QString("请选择"));
    dlg.m_listSingle->setCurrentRow(1);
    // Clears the earlier messages, so that the empty log below speaks for this change alone.
    log.Clear();
    // The check for duplicates has to leave out the row being changed, or confirming a unit
    // without a change would be refused.
    PlainUnit("个"); // its own name
    dlg.OnModifyUnit();
    EXPECT_TRUE(log.Texts().isEmpty());
    // No row is selected anew: row 1 is still the current one after the change before.
    PlainUnit("套");
    dlg.OnModifyUnit();
    EXPECT_EQ(Count("select count(*) as n from productunit where unit = '套'"), 1);

    // Row 2 is the unit added above, which stands behind the two stored at the start.
    dlg.m_listSingle->setCurrentRow(2);
    dlg.OnDeleteUnit();
    EXPECT_EQ(Count("select count(*) as n from productunit where unit = '台'"), 0);

    // A plain unit is returned as a result with one entry, read from the row as it was renamed.
    dlg.m_listSingle->setCurrentRow(1);
    dlg.OnOK();
    ASSERT_EQ(dlg.m_result.size(), 1u);
    EXPECT_EQ(dlg.m_result[0].unit, QString("套"));
}

TEST_F(UnitsTest, NewGroupIsNamedAfterItsFirstUnit)
{
    AddUnit("个");
    CDialogUnitSet dlg;
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.m_listSingle->isHidden());
    // Ticking the box switches from the plain units to a group. The plain unit stored before must
    // not appear in the group's list, which starts empty.
    dlg.m_multUnitCheck->setChecked(true);
    EXPECT_EQ(dlg.m_multUnit, 1);
    EXPECT_EQ(dlg.m_reportUnits->GetRecords()->GetCount(), 0);

    dlg.OnOK();
    EXPECT_EQ(log.Last(), QString("单位不能为空"));
    GroupUnit("箱", "12");
    dlg.OnAddUnit();
    GroupUnit("瓶", "1");
    dlg.OnAddUnit();
    // This text has no number at its start, so the ratio is 0 and the inner dialog refuses it. The
    // group stays at two units.
    GroupUnit("abc", "abc");
    dlg.OnAddUnit();
    EXPECT_EQ(log.Last(), QString("换算比例不能为0"));
    EXPECT_EQ(Count("select count(*) as n from productunit where groupnameid != 0"), 0); // nothing stored yet

    // From here the same two units are confirmed again and again, and each failed attempt leaves
    // them in the dialog for the next: first no base unit, then two, then one whose ratio is not
    // 1.
    dlg.OnOK();
    EXPECT_EQ(log.Last(), QString("需要一个基本单位"));
    Tick(dlg, 0, 1);
    Tick(dlg, 1, 1);
    dlg.OnOK();
    EXPECT_EQ(log.Last(), QString("基本单位只能有一个"));
    Tick(dlg, 1, 0);
    dlg.OnOK(); // the base unit holds 12
    EXPECT_EQ(log.Last(), QString("基本单位的比例应该为1"));
    // The tick moves to the second unit, whose ratio is 1, so exactly one base unit with the right
    // ratio is left and the group can be stored.
    Tick(dlg, 0, 0);
    Tick(dlg, 1, 1);
    dlg.OnOK();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);

    ASSERT_TRUE(g_localDb.ExecQuery("select * from unitgroup"));
    ASSERT_EQ(g_localDb.GetRowCount(), 1);
    QString name;
    int group = 0;
    g_localDb.GetStringField("unitgroupname", &name);
    g_localDb.GetIntField("unitgroupid", &group);
    // The group takes its name from the first row, although the base unit is the second.
    EXPECT_EQ(name, QString("箱"));
    ASSERT_EQ(dlg.m_result.size(), 2u);
    EXPECT_EQ(dlg.m_result[1].isbaseunit, 1);
    // The result must carry the id given to the new group, because the units were entered before
    // that group existed.
    EXPECT_EQ(dlg.m_result[1].groupnameid, group);
    // The ids of the new units are filled in as well, so the caller can refer to the stored rows.
    EXPECT_GT(dlg.m_result[0].productunitid, 0);
    EXPECT_EQ(
        Count(
            "select count(*) as n from productunit where groupnameid = ? and isbaseunit = 1 and unit = '瓶'",
            {group}),
        1);
}

TEST_F(UnitsTest, UnsavedUnitsAreTakenByPositionNotById)
{
    // The group is known only by this id in its unit, without a row in unitgroup. That lets the
    // last check tell whether the dialog made a group of its own.
    const int group = 7;
    const int stored = AddUnit("件", group, 1, 1);
    CDialogUnitSet dlg;
    // Both fields have to be set before OnInitDialog, which loads the units of the group from
    // them.
    dlg.m_multUnit = 1;
    dlg.m_unitId = group;
    dlg.OnInitDialog();
    GroupUnit("盒", "6");
    dlg.OnAddUnit();
    GroupUnit("箱", "24");
    dlg.OnAddUnit();
    // change the second new unit: the first new one (also id 0) stays as it was
    dlg.m_reportUnits->SetFocusedRecord(dlg.m_reportUnits->GetRecords()->GetAt(2));
    GroupUnit("大箱", "48");
    dlg.OnModifyUnit();
    // Row 0 is the stored unit and rows 1 and 2 are new. The new ones both have id 0, so a search
    // by id would have changed row 1 instead of row 2.
    ASSERT_EQ(dlg.m_groupUnits.size(), 3u);
    EXPECT_EQ(dlg.m_groupUnits[1].unit, QString("盒"));
    EXPECT_EQ(dlg.m_groupUnits[2].unit, QString("大箱"));
    // delete the first new unit only
    dlg.m_reportUnits->SetFocusedRecord(dlg.m_reportUnits->GetRecords()->GetAt(1));
    dlg.OnDeleteUnit();
    ASSERT_EQ(dlg.m_groupUnits.size(), 2u);
    EXPECT_EQ(dlg.m_groupUnits[1].unit, QString("大箱"));
    // Removing a new unit must not touch the stored one, which stands right before it in the list.
    EXPECT_EQ(Count("select count(*) as n from productunit where productunitid = ?", {stored}), 1);
    dlg.OnOK();
    // The stored unit and the one new unit left make two. The deleted one was never written.
    EXPECT_EQ(Count("select count(*) as n from productunit where groupnameid = ?", {group}), 2);
    EXPECT_EQ(Count("select count(*) as n from unitgroup"), 0); // the group existed already
}

TEST_F(UnitsTest, BillLineUnitChooser)
{
    // Nothing is stored for this unit: with m_multUnit left alone, the list is built from the name
    // given and has one row with ratio 1.
    CDialogProductUnit single;
    single.m_unitName = "台";
    single.m_unitId = 3;
    single.OnInitDialog();
    ASSERT_EQ(single.m_listUnits->topLevelItemCount(), 1);
    EXPECT_EQ(single.m_listUnits->topLevelItem(0)->text(2), QString("1.00"));
    // The only row is not selected by itself, so confirming at once is refused even where there is
    // nothing to choose between.
    single.OnOK();
    EXPECT_EQ(log.Last(), QString("请选择"));
    single.m_listUnits->setCurrentItem(single.m_listUnits->topLevelItem(0));
    single.OnOK();
    EXPECT_EQ(single.m_ratio, 1.0);
    EXPECT_EQ(single.m_unitName, QString("台"));

    AddUnit("瓶", 5, 1, 1);
    AddUnit("箱", 5, 24);
    CDialogProductUnit group;
    group.m_multUnit = 1;
    // With m_multUnit at 1 this is the id of a group, not of a unit.
    group.m_unitId = 5;
    group.OnInitDialog();
    ASSERT_EQ(group.m_listUnits->topLevelItemCount(), 2);
    group.m_listUnits->setCurrentItem(group.m_listUnits->topLevelItem(1));
    group.OnOK();
    EXPECT_EQ(group.m_unitName, QString("箱"));
    EXPECT_EQ(group.m_ratio, 24.0);
    // Choosing the second unit changes name and ratio to 24, but the id remains that of the group.
    EXPECT_EQ(group.m_unitId, 5);
}

class StepPriceTest : public ProductTest
{
protected:
    // Types into the fields of the open dialog and presses add. No second dialog is involved, so
    // nothing needs to be queued, and a refusal shows only in the log.
    void Enter(CDialogProductPriceAss& dlg, const QString& name, const QString& price)
    {
        dlg.m_priceName->setText(name);
        dlg.m_priceText->setText(price);
        dlg.OnAddPrice();
    }
};

TEST_F(StepPriceTest, UnsavedProductKeepsItsPricesInTheList)
{
    CDialogProductPriceAss dlg;
    dlg.OnInitDialog();
    Enter(dlg, "", "3");
    EXPECT_EQ(log.Last(), QString("价格名称不能为空"));
    // A blank counts as no price at all, unlike text without a number, which adding takes as 0.
    Enter(dlg, "批发", " ");
    EXPECT_EQ(log.Last(), QString("价格不能为空"));
    Enter(dlg, "批发", "8.5");
    Enter(dlg, "批发", "-1"); // same name and a negative price are allowed here
    dlg.OnModifyPrice();
    EXPECT_EQ(log.Last(), QString("请选择要修改的项"));
    // Row 1 is the price of -1, the second one added under the same name. The change has to reach
    // this row and leave the first alone.
    dlg.m_listPrices->setCurrentItem(dlg.m_listPrices->topLevelItem(1));
    script.Next<CDialogModifyPrice>([](CDialogModifyPrice* d) {
        d->OnInitDialog();
        // A price of 0 is refused and the dialog stays open, so its result is still 0. The same
        // dialog then accepts 9, as it would for a user who corrects the entry.
        d->m_priceEdit->setText("0");
        d->OnOK();
        EXPECT_EQ(d->result(), 0);
        d->m_priceEdit->setText("9");
        d->OnOK();
        return static_cast<int>(IDOK);
    });
    dlg.OnModifyPrice();
    EXPECT_TRUE(log.Contains("价格应该大于0"));
    EXPECT_EQ(dlg.m_listPrices->topLevelItem(1)->text(1), QString("9.00"));
    // Without a product id the prices are handed back in m_prices with productid 0, and the table
    // stays empty.
    dlg.OnOK();
    ASSERT_EQ(dlg.m_prices.size(), 2u);
    EXPECT_EQ(dlg.m_prices[0].productid, 0);
    EXPECT_EQ(dlg.m_prices[1].price, 9.0);
    EXPECT_EQ(Count("select count(*) as n from stepprice"), 0);
}

// Adding a price fills the list again, which leaves no price selected: 修改 and 删除 then ask for
// one instead of acting on the price now standing in the row clicked before.
TEST_F(StepPriceTest, ARefilledListHasNoPriceSelected)
{
    CDialogProductPriceAss dlg;
    dlg.OnInitDialog();
    Enter(dlg, "批发", "8");
    Enter(dlg, "零售", "10");
    dlg.m_listPrices->setCurrentItem(dlg.m_listPrices->topLevelItem(1));
    // Row 1 was selected just before. Adding this third price fills the list again and must drop
    // that selection.
    Enter(dlg, "会员", "9");
    dlg.OnModifyPrice();
    EXPECT_EQ(log.Last(), QString("请选择要修改的项"));
    dlg.OnDeletePrice();
    EXPECT_EQ(log.Last(), QString("请需要要删除的项"));
    EXPECT_EQ(dlg.m_prices.size(), 3u);
    // No dialog was opened, so both handlers stopped at the missing selection.
    EXPECT_EQ(script.Count(), 0);
}

TEST_F(StepPriceTest, StoredProductWritesAtOnce)
{
    const int id = AddProduct(Product("冰箱", 1));
    CDialogProductPriceAss dlg;
    dlg.m_productId = id;
    dlg.OnInitDialog();
    // The price is rounded to the cent before it is written: 12.345 becomes 12.35, with the half
    // going up.
    Enter(dlg, "零售", "12.345");
    Enter(dlg, "会员", "10");
    EXPECT_EQ(Count("select count(*) as n from stepprice where productid = ? and price = 12.35", {id}), 1);
    dlg.m_listPrices->setCurrentItem(dlg.m_listPrices->topLevelItem(1));
    dlg.OnDeletePrice();
    EXPECT_EQ(Count("select count(*) as n from stepprice where pricename = '会员'"), 0);
    // The deletion has left no row selected, so a second press asks for one and does not remove
    // the next price.
    dlg.OnDeletePrice();
    EXPECT_EQ(log.Last(), QString("请需要要删除的项"));
    dlg.m_listPrices->setCurrentItem(dlg.m_listPrices->topLevelItem(0));
    dlg.OnDeletePrice();
    // The last price has been deleted from the table at once, yet the dialog will not close on an
    // empty list.
    dlg.OnOK();
    EXPECT_EQ(log.Last(), QString("没有指定价格"));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Count("select count(*) as n from stepprice"), 0);

    // a second opening reads what is stored
    Enter(dlg, "批发", "7");
    // The price entered just before was written although the first dialog has never been accepted,
    // and a new dialog finds it by the product's id.
    CDialogProductPriceAss again;
    again.m_productId = id;
    again.OnInitDialog();
    ASSERT_EQ(again.m_prices.size(), 1u);
    EXPECT_EQ(again.m_prices[0].pricename, QString("批发"));
}

// 修改 shows the stored price to the cent and reads it back as money: confirmed untouched, a
// price stays what it was; typed text goes through the one parser of numbers.
TEST_F(StepPriceTest, ModifyingKeepsThePriceToTheCent)
{
    const int id = AddProduct(Product("冰箱", 1));
    CDialogProductPriceAss dlg;
    dlg.m_productId = id;
    dlg.OnInitDialog();
    // The first, second and last have more than six significant digits. Number text in Qt's
    // default form would shorten 12345.67 to 12345.7 and so change the price on a mere
    // confirmation.
    const char* prices[] = {"12345.67", "99999.99", "0.10", "1234567.89"};
    for (const char* price : prices) {
        SCOPED_TRACE(price);
        Enter(dlg, "零售", price);
        // The prices pile up under one name from round to round. The new one is the last row, and
        // m_prices.back() is the entry that belongs to it.
        dlg.m_listPrices->setCurrentItem(
            dlg.m_listPrices->topLevelItem(dlg.m_listPrices->topLevelItemCount() - 1));
        QString shown;
        // Confirms without typing. The text shown is carried out by reference, which works because
        // OnModifyPrice runs this function before the round ends.
        script.Next<CDialogModifyPrice>([&shown](CDialogModifyPrice* d) {
            d->OnInitDialog();
            shown = d->m_priceEdit->text();
            d->OnOK();
            return d->result() == QDialog::Accepted ? static_cast<int>(IDOK) : static_cast<int>(IDCANCEL);
        });
        dlg.OnModifyPrice();
        EXPECT_EQ(shown, QString(price));
        EXPECT_EQ(dlg.m_prices.back().price, QString(price).toDouble());
        EXPECT_EQ(dlg.m_listPrices->topLevelItem(dlg.m_listPrices->topLevelItemCount() - 1)->text(1),
                  QString(price));
        // The id is part of the condition, so the check looks at this very price and not at
        // another of the same name.
        EXPECT_EQ(Count("select count(*) as n from stepprice where steppriceid = ? and price = ?",
                        {dlg.m_prices.back().steppriceid, QString(price).toDouble()}),
                  1);
    }
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(" / ").toStdString();

    // Typed text that is no number as a whole is refused and the dialog stays open.
    for (const char* typed : {"12元", "0x10", "nan"}) {
        SCOPED_TRACE(typed);
        // The row is selected afresh for each text, so that every attempt reaches the price dialog
        // and does not stop at the question for a selection.
        dlg.m_listPrices->setCurrentItem(
            dlg.m_listPrices->topLevelItem(dlg.m_listPrices->topLevelItemCount() - 1));
        script.Next<CDialogModifyPrice>([typed](CDialogModifyPrice* d) {
            d->OnInitDialog();
            d->m_priceEdit->setText(typed);
            d->OnOK();
            return d->result() == QDialog::Accepted ? static_cast<int>(IDOK) : static_cast<int>(IDCANCEL);
        });
        dlg.OnModifyPrice();
    }
    // The whole list is compared, so each text must give exactly one message, and in this order.
    EXPECT_EQ(log.Texts(), (QStringList{"修改价格：“12元”不是有效的数字", "修改价格：“0x10”不是有效的数字",
                                        "修改价格：“nan”不是有效的数字"}));
    EXPECT_EQ(dlg.m_prices.back().price, 1234567.89);
}

// 修改 changes the price and nothing else: a name stored since the dialog read its prices stays.
TEST_F(StepPriceTest, ModifyingAPriceKeepsTheNameStoredSinceTheDialogOpened)
{
    const int id = AddProduct(Product("冰箱", 1));
    CDialogProductPriceAss dlg;
    dlg.m_productId = id;
    dlg.OnInitDialog();
    Enter(dlg, "零售", "10");
    // Changes the name behind the dialog's back, while the dialog still holds the old one. The
    // table has a single row, so no condition is needed.
    ASSERT_TRUE(g_localDb.Execute("update stepprice set pricename = '零售价'"));
    dlg.m_listPrices->setCurrentItem(dlg.m_listPrices->topLevelItem(0));
    script.Next<CDialogModifyPrice>([](CDialogModifyPrice* d) {
        d->OnInitDialog();
        d->m_priceEdit->setText("12");
        d->OnOK();
        return d->result() == QDialog::Accepted ? static_cast<int>(IDOK) : static_cast<int>(IDCANCEL);
    });
    dlg.OnModifyPrice();
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(" / ").toStdString();
    // Read from the database and not from the dialog. Writing the whole entry back would have
    // brought the old name with it.
    const std::vector<StepPriceInfo> stored = LoadStepPrices(id);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].pricename, QString("零售价"));
    EXPECT_EQ(stored[0].price, 12.0);
}

// A price typed into 添加 and into 修改 of the same dialog, and the list showing it as it is
// stored. 添加 takes the number the text begins with (0 when none); 修改 is a number field whose
// whole text is one number above 0. Both refuse what gives no finite number or amount.
TEST_F(StepPriceTest, APriceTypedIsListedAsItIsStoredAndReadAlikeByAddAndModify)
{
    // One typed text with what each way should make of it. Where a result is given, its refusal is
    // empty, and the other way round.
    struct Case
    {
        const char* typed;
        const char* added; // listed and stored after 添加; empty: refused
        const char* addRefusal;
        const char* modified; // listed and stored after 修改; empty: refused
        const char* modifyRefusal;
    };
    // The rows that differ show the two rules. 12.345元 is added as 12.35 from its leading number,
    // but modifying refuses it because of the rest. 1e-999 becomes 0, which can be added but is
    // not above 0. 0x10 is refused by both and not read as its leading 0.
    const Case cases[] = {
        {"12.345", "12.35", "", "12.35", ""},
        {" 8 ", "8.00", "", "8.00", ""},
        {"12元", "12.00", "", "", "修改价格：“12元”不是有效的数字"},
        {"12.345元", "12.35", "", "", "修改价格：“12.345元”不是有效的数字"},
        {"1e5", "100000.00", "", "100000.00", ""},
        {"1.5e-1", "0.15", "", "0.15", ""},
        {"+3.5", "3.50", "", "3.50", ""},
        {"1e", "1.00", "", "", "修改价格：“1e”不是有效的数字"},
        {"1e-999", "0.00", "", "", "价格应该大于0"},
        // an amount too large to keep says so, and names the largest
        {"1e999", "", "价格：“1e999”超出了金额的范围，金额最大为92233720368547758.07", "",
         "修改价格：“1e999”超出了金额的范围，金额最大为92233720368547758.07"},
        {"1e20", "", "价格：“1e20”超出了金额的范围，金额最大为92233720368547758.07", "",
         "修改价格：“1e20”超出了金额的范围，金额最大为92233720368547758.07"},
        {"99999999999999999999", "",
         "价格：“99999999999999999999”超出了金额的范围，金额最大为92233720368547758.07", "",
         "修改价格：“99999999999999999999”超出了金额的范围，金额最大为92233720368547758.07"},
        {"92233720368547758.07元", "92233720368547758.07", "", "",
         "修改价格：“92233720368547758.07元”不是有效的数字"},
        {"nan", "", "价格：“nan”不是有效的数字", "", "修改价格：“nan”不是有效的数字"},
        {"inf", "", "价格：“inf”不是有效的数字", "", "修改价格：“inf”不是有效的数字"},
        {"-Infinity", "", "价格：“-Infinity”不是有效的数字", "", "修改价格：“-Infinity”不是有效的数字"},
        {"0x10", "", "价格：“0x10”不是有效的数字", "", "修改价格：“0x10”不是有效的数字"},
        {"-0x1p3", "", "价格：“-0x1p3”不是有效的数字", "", "修改价格：“-0x1p3”不是有效的数字"},
        {"面议", "0.00", "", "", "修改价格：“面议”不是有效的数字"},
        {"-3", "-3.00", "", "", "价格应该大于0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each text gets a product of its own, so the prices loaded by id come from this case
        // alone.
        const int id = AddProduct(Product("冰箱", 1));
        CDialogProductPriceAss dlg;
        dlg.m_productId = id;
        dlg.OnInitDialog();
        // This price becomes row 0 and is the one modified later. The typed price, if it is taken,
        // becomes row 1.
        Enter(dlg, "基价", "10");
        ASSERT_EQ(dlg.m_prices.size(), 1u);
        log.Clear();
        // Row i of the list beside the price stored for it, "名称 列出 / 存储".
        const auto shownAndStored = [&dlg, id](int row) -> QString {
            const std::vector<StepPriceInfo> stored = LoadStepPrices(id);
            // An empty text stands for a row that is absent from the list or from the table, and
            // that is what a refused addition must give.
            if (row >= dlg.m_listPrices->topLevelItemCount() || row >= static_cast<int>(stored.size()))
                return QString();
            // For 12.345 this gives 12.35 / 12.35. The stored number goes through Money to become
            // text. Near the largest amount neighbouring doubles are 16 apart and cannot hold the
            // .07, so the expected text rests on this conversion.
            return dlg.m_listPrices->topLevelItem(row)->text(1) + " / " +
                   Money::FromDouble(stored[static_cast<size_t>(row)].price).Text();
        };

        Enter(dlg, "会员", QString::fromUtf8(c.typed));
        const QString added = QString::fromUtf8(c.added);
        // The messages are joined, so an empty expectation means no message at all, and a second,
        // unexpected one would also fail.
        EXPECT_EQ(log.Texts().join(" / "), QString::fromUtf8(c.addRefusal));
        EXPECT_EQ(shownAndStored(1), added.isEmpty() ? QString() : QString(added + " / " + added));
        EXPECT_EQ(dlg.m_listPrices->topLevelItemCount(), added.isEmpty() ? 1 : 2);

        log.Clear();
        // Adding may have filled the list again and dropped the selection, so the row to modify is
        // chosen here.
        dlg.m_listPrices->setCurrentItem(dlg.m_listPrices->topLevelItem(0));
        script.Next<CDialogModifyPrice>([&c](CDialogModifyPrice* d) {
            d->OnInitDialog();
            d->m_priceEdit->setText(QString::fromUtf8(c.typed));
            d->OnOK();
            return d->result() == QDialog::Accepted ? static_cast<int>(IDOK) : static_cast<int>(IDCANCEL);
        });
        dlg.OnModifyPrice();
        const QString modified = QString::fromUtf8(c.modified);
        EXPECT_EQ(log.Texts().join(" / "), QString::fromUtf8(c.modifyRefusal));
        // After a refusal the old price of 10.00 must stand both in the list and in the table.
        EXPECT_EQ(shownAndStored(0),
                  modified.isEmpty() ? QString("10.00 / 10.00") : QString(modified + " / " + modified));
    }
}

// A unit's ratio is the number its text begins with: none at all is 0 and refused as such; text
// that gives no finite number is refused and never stored.
TEST_F(UnitsTest, AUnitRatioIsTheNumberItsTextBeginsWith)
{
    // The ratio is compared only when the text is accepted; in the refused rows its 0 has no
    // meaning. Text that comes to zero, such as abc, -0 or 1e-999, gets the message about 0, while
    // nan, 0x1A and 1e999 are named in messages of their own.
    const struct
    {
        const char* typed;
        double ratio; // taken when there is no refusal
        const char* refusal;
    } cases[] = {{"2.5", 2.5, ""},
                 {"20个", 20, ""},
                 {"1e3", 1000, ""},
                 {" 0.125 箱", 0.125, ""},
                 {"abc", 0, "换算比例不能为0"},
                 {"-0", 0, "换算比例不能为0"},
                 {"1e-999", 0, "换算比例不能为0"},
                 {"nan", 0, "换算比例：“nan”不是有效的数字"},
                 {"INF", 0, "换算比例：“INF”不是有效的数字"},
                 {"0x1A", 0, "换算比例：“0x1A”不是有效的数字"},
                 {"1e999", 0, "换算比例：“1e999”超出了数字的范围"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        log.Clear();
        // A new dialog for each text, so no result is left over from the one before.
        CDialogGroupProductUnit d;
        d.OnInitDialog();
        d.m_unitName->setText("箱");
        d.m_ratioText->setText(QString::fromUtf8(c.typed));
        d.OnOK();
        EXPECT_EQ(log.Texts().join(" / "), QString::fromUtf8(c.refusal));
        // The dialog must be accepted exactly when no message is expected, so a refusal cannot
        // close it and an acceptance cannot come with a message.
        EXPECT_EQ(d.result() == QDialog::Accepted, QString::fromUtf8(c.refusal).isEmpty());
        if (d.result() == QDialog::Accepted) {
            // An exact comparison is possible, because 2.5, 20, 1000 and 0.125 are all held by a
            // double without rounding.
            EXPECT_EQ(d.m_unitInfo.unitpercent, c.ratio);
        }
    }
}

} // namespace
