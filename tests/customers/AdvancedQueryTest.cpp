// The advanced customer query and the more-conditions builder: the bounds on what customers
// traded, delivered and returned, the deal time and seller, the dialog's refusals and memory.
#include "CustomerSearchFixture.h"

#include "customers/CustomerSearchConditions.h"
#include "customers/DialogAdvantageQuery.h"
#include "customers/DialogCustomerMoreCondition.h"
#include "customers/DialogQueryCustomer.h"
#include "lists/DropTreeCombo.h"
#include "platform/Profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace {

// The rows stored below give A two deals worth 1100 together, B one deal of 2000, and H a return
// of 50 but no deal. Each case then logs in, turns its options into a condition and compares the
// customers found.
TEST_F(CustomerSearchTest, AdvancedQueryBoundsDealTimeAndSellerNarrowing)
{
    // An ASSERT inside a lambda leaves just the lambda, so after a failed insert the test goes on
    // and the cases report the missing row.
    auto trade = [this](const QString& company, double price, const QString& day) {
        ASSERT_EQ(g_localDb.ExecSql(
                      u"insert into transactionlog (customerid, doneprice, donetime) values (?, ?, ?)"_s,
                      {ids[company], price, day}),
                  1);
    };
    trade(u"A"_s, 600, u"2026-12-01 09:00:00"_s);
    // The evening hour matters to the whole-day case: a range that ended at midnight of the 5th
    // would miss this deal.
    trade(u"A"_s, 500, u"2026-12-05 18:00:00"_s);
    trade(u"B"_s, 2000, u"2026-12-03 10:00:00"_s);
    ASSERT_EQ(g_localDb.ExecSql(u"insert into returngoods (customerid, returnmoney) values (?, 50)"_s,
                                {ids[u"H"_s]}),
              1);
    struct Case
    {
        const char* what;
        // Passed to LogIn. With no options, login 0 finds six customers while login 2 finds A
        // alone, so the same options can give different lists.
        int who;
        std::function<void(AdvancedQueryOptions&)> set;
        QStringList expected;
    };
    const Case cases[] = {
        {"nothing ticked", 0, [](AdvancedQueryOptions&) {}, {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"H"_s}},
        {"amount at least 1000",
         0,
         [](AdvancedQueryOptions& o) {
             o.boundOn[0] = true;
             o.bounds[0] = u"1000"_s;
         },
         {u"A"_s, u"B"_s}},
        {"amount and count",
         0,
         [](AdvancedQueryOptions& o) {
             // Ticked bounds narrow together. B's 2000 passes the amount but its single deal fails
             // the count of 2; A has 1100 in exactly two deals, so the count bound is inclusive.
             o.boundOn[0] = o.boundOn[2] = true;
             o.bounds[0] = u"1000"_s;
             o.bounds[2] = u"2"_s;
         },
         {u"A"_s}},
        {"an empty bound is 0: only customers with transactions",
         0,
         [](AdvancedQueryOptions& o) { o.boundOn[0] = true; },
         {u"A"_s, u"B"_s}},
        {"amount at most",
         0,
         [](AdvancedQueryOptions& o) {
             // The upper bound is inclusive as well: A's 1100 stays and B's 2000 goes. Customers
             // without a deal stay out too, although a missing total might be taken for 0.
             o.boundOn[1] = true;
             o.bounds[1] = u"1100"_s;
         },
         {u"A"_s}},
        {"a count beyond int bounds everything away",
         0,
         [](AdvancedQueryOptions& o) {
             o.boundOn[2] = true;
             // The number is above 2147483647, the largest 32-bit int. Falling back to 0 on
             // overflow would list A and B, so the empty result shows the bound stays a large one.
             o.bounds[2] = u"99999999999"_s;
         },
         {}},
        {"a text without a number bounds at 0",
         0,
         [](AdvancedQueryOptions& o) {
             o.boundOn[0] = true;
             // No leading number reads as 0, the same as an empty bound: A and B pass, and
             // customers without deals still do not.
             o.bounds[0] = u"很多"_s;
         },
         {u"A"_s, u"B"_s}},
        {"deal time only, whole days",
         0,
         [](AdvancedQueryOptions& o) {
             o.dealTimeOn = true;
             // The same day at both ends must cover that day up to its end. A's deal at 18:00 on
             // the 5th matches, B's on the 3rd does not.
             o.dealFrom = o.dealTo = QDate(2026, 12, 5);
         },
         {u"A"_s}},
        {"returns",
         0,
         [](AdvancedQueryOptions& o) {
             // Bound 8 compares the money returned, not the number of returns: H has one return of
             // 50, and 50 reaches 10 where a count of 1 would not.
             o.boundOn[8] = true;
             o.bounds[8] = u"10"_s;
         },
         {u"H"_s}},
        {"seller",
         0,
         [](AdvancedQueryOptions& o) {
             o.sellerOn = true;
             o.seller = u"李四"_s;
         },
         {u"B"_s, u"H"_s}},
        {"department",
         0,
         [](AdvancedQueryOptions& o) {
             o.departmentOn = true;
             o.departmentId = 1;
         },
         {u"A"_s, u"B"_s, u"H"_s}},
        {"seller wins over department",
         0,
         [](AdvancedQueryOptions& o) {
             // Were both applied together, the department would have to contain the seller too. A
             // is found although department 1, not 2, is the one that lists it above, so the
             // department is ignored once a seller is ticked.
             o.departmentOn = o.sellerOn = true;
             o.departmentId = 2;
             o.seller = u"张三"_s;
         },
         {u"A"_s}},
        {"a member's own rows only", 2, [](AdvancedQueryOptions&) {}, {u"A"_s}},
        {"a seller never widens what a member sees",
         2,
         [](AdvancedQueryOptions& o) {
             // The login's own limit is combined with the options. This seller has B and H, the
             // member sees A, and nothing is in both.
             o.sellerOn = true;
             o.seller = u"李四"_s;
         },
         {}},
        {"department head and a department",
         1,
         [](AdvancedQueryOptions& o) {
             o.departmentOn = true;
             o.departmentId = 2;
         },
         {}},
    };
    for (const Case& c : cases) {
        // The login has to come first: the condition is built from the options alone, so whose
        // rows may be seen is taken from the current user.
        LogIn(c.who);
        // A fresh object for each case keeps ticks from carrying over into the next one.
        AdvancedQueryOptions o;
        c.set(o);
        EXPECT_EQ(Found(AdvancedCustomerCondition(o)), c.expected) << c.what;
    }
}

// A ticked bound that gives no finite number, or an amount too large to keep, keeps the dialog
// open with its message; an unticked one is not looked at.
TEST_F(CustomerSearchTest, AdvancedDialogRefusesABoundThatIsNoNumber)
{
    MessageLog log;
    // Two kinds of refusal are covered. Texts such as nan or 0x10 are no number here, while 1e999
    // is too large for a double. An amount has a tighter limit, 9223372036854775807 hundredths, so
    // 1e20 is refused though a double holds it; the unit after the last number does not hide its
    // size.
    const struct
    {
        int bound;
        QString text;
        QString message;
    } cases[] = {
        {2, u"nan"_s, u"消费次数大于：“nan”不是有效的数字"_s},
        {2, u"-Infinity"_s, u"消费次数大于：“-Infinity”不是有效的数字"_s},
        {2, u"0x10"_s, u"消费次数大于：“0x10”不是有效的数字"_s},
        {2, u"1e999"_s, u"消费次数大于：“1e999”超出了数字的范围"_s},
        {0, u"1e20"_s, u"消费金额大于：“1e20”超出了金额的范围，金额最大为92233720368547758.07"_s},
        {1, u"-99999999999999999999元"_s,
         u"消费金额小于：“-99999999999999999999元”超出了金额的范围，金额最大为92233720368547758.07"_s},
    };
    for (const auto& [bound, text, message] : cases) {
        CDialogAdvantageQuery d;
        d.OnInitDialog();
        // Row 3 stays unticked with a text that is no number through both confirmations, so a
        // check that ignored the ticks would add a message here.
        d.boundEdits[3]->setText(u"abc"_s);
        d.boundChecks[bound]->setChecked(true);
        d.boundEdits[bound]->setText(text);
        // Cleared so that the exact comparison below sees the messages of this confirmation alone.
        log.Clear();
        d.OnConfirm();
        EXPECT_EQ(log.Texts(), QStringList{message});
        EXPECT_NE(d.result(), QDialog::Accepted) << text.toStdString();
        // The same dialog is corrected and confirmed again: a refusal must leave it usable, with
        // no error state kept from the first try.
        d.boundEdits[bound]->setText(u"3"_s);
        log.Clear();
        d.OnConfirm();
        EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
        EXPECT_EQ(d.result(), QDialog::Accepted) << text.toStdString();
    }
}

// The bounds typed into 高级查询 are the numbers their texts begin with (0 when none), as the
// search window then lists the customers.
TEST_F(CustomerSearchTest, AdvancedQueryBoundsAreTheNumbersTheirTextsBeginWith)
{
    for (const auto& [company, price] : {std::pair{u"A"_s, 600.0}, {u"A"_s, 500.0}, {u"B"_s, 2000.0}})
        ASSERT_EQ(g_localDb.ExecSql(u"insert into transactionlog (customerid, doneprice) values (?, ?)"_s,
                                    {ids[company], price}),
                  1);
    LogIn(0);
    MessageLog log;
    DialogScript script;
    const struct
    {
        // Kept as UTF-8 bytes, hence the fromUtf8 calls where the texts are typed in.
        const char* amountAbove; // 消费金额大于
        const char* countAbove;  // 消费次数大于; not ticked when empty
        // A totals 1100 in two deals, B 2000 in one. "1.1e3元" reads as 1100 and keeps A, while
        // "1100.005" drops it, so the bound is not cut down to 1100.00. "1e3" with "2次" asks for
        // 1000 and two deals, which leaves A. "2e4" is 20000 and leaves nobody.
        QStringList found;
    } cases[] = {
        {"1.1e3元", "", {u"A"_s, u"B"_s}}, {"1100.005", "", {u"B"_s}},     {" +1500", "", {u"B"_s}},
        {"1e3", "2次", {u"A"_s}},          {"很多", "", {u"A"_s, u"B"_s}}, {"2e4", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amountAbove);
        log.Clear();
        CDialogQueryCustomer dialog;
        dialog.OnInitDialog();
        // The answer must be scripted before OnAdvancedQuery opens the dialog. Capturing c by
        // reference works because the lambda runs within the same pass of the loop.
        script.Next<CDialogAdvantageQuery>([&c](CDialogAdvantageQuery* d) {
            d->boundChecks[0]->setChecked(true);
            d->boundEdits[0]->setText(QString::fromUtf8(c.amountAbove));
            // Tests the first character: an empty text leaves the bound unticked instead of
            // ticking it with a bound of 0.
            d->boundChecks[2]->setChecked(*c.countAbove != 0);
            d->boundEdits[2]->setText(QString::fromUtf8(c.countAbove));
            d->OnConfirm();
            // Passes on what the dialog decided, so a refused bound reaches the search window as a
            // cancel and not as a confirmed query.
            return d->result() == QDialog::Accepted ? static_cast<int>(IDOK) : static_cast<int>(IDCANCEL);
        });
        dialog.OnAdvancedQuery();
        EXPECT_EQ(log.Texts(), QStringList());
        QStringList found;
        for (ReportRecord* r : dialog.list->GetDisplayedRecords())
            found << dialog.list->InfoOf(r).companyname;
        // The order of display is not under test, so the names are sorted to match the expected
        // lists.
        found.sort();
        EXPECT_EQ(found, c.found);
    }
}

// The first dialog is confirmed and destroyed at the end of its block, so the second can know the
// choices only from what was stored outside it.
TEST_F(CustomerSearchTest, AdvancedDialogRemembersTickedOptions)
{
    {
        CDialogAdvantageQuery d;
        d.OnInitDialog();
        d.fieldChecks[0]->setChecked(true);
        d.fieldBoxes[0]->setCurrentIndex(2);
        d.fieldEdits[0]->setText(u"abc"_s);
        d.valueChecks[1]->setChecked(true);
        d.valueBoxes[1]->setCurrentText(u"VIP客户"_s);
        d.OnConfirm();
        // The box and fieldList share one order: entry 2 of the box must yield the column name of
        // fieldList[2].
        EXPECT_EQ(d.chosenColumns[0], d.fieldList[2].databasecolumnname);
        EXPECT_EQ(d.Options().values[1], u"VIP客户"_s);
    }
    const QString ini = CDialogAdvantageQuery::IniFile();
    // Section and key must be spelled exactly as they are stored, or the lookup returns the empty
    // default. The key for field row 0 is numbered from 1.
    EXPECT_EQ(GetProfileString(ini, u"QueryConditon"_s, u"conditon1"_s, {}), u"abc"_s);
    EXPECT_EQ(GetProfileString(ini, u"QueryConditon"_s, u"typecondition"_s, {}), u"VIP客户"_s);
    EXPECT_EQ(GetProfileKeys(ini, u"QueryConditon"_s).size(), 5); // the ticked options only
    CDialogAdvantageQuery d;
    d.OnInitDialog();
    EXPECT_TRUE(d.fieldChecks[0]->isChecked());
    EXPECT_EQ(d.fieldBoxes[0]->currentIndex(), 2);
    // The tick and the chosen column come back but the search text does not, even though the file
    // holds it under conditon1.
    EXPECT_TRUE(d.fieldEdits[0]->text().isEmpty());
    EXPECT_EQ(d.valueBoxes[1]->currentText(), u"VIP客户"_s);
    EXPECT_FALSE(d.fieldChecks[1]->isChecked());
}

TEST_F(CustomerSearchTest, MoreConditionsGiveBoundConditionAndSummary)
{
    // The three areas form a loop on purpose: 西湖 lies under 杭州 and 杭州 under 西湖. A walk down the
    // tree that did not remember visited names would never end.
    for (const auto& [name, parent] :
         {std::pair{u"西湖"_s, u"杭州"_s}, {u"灵隐"_s, u"西湖"_s}, {u"杭州"_s, u"西湖"_s}})
        ASSERT_EQ(
            g_localDb.ExecSql(
                u"insert into treeparametes (parentname, name, dbname, treetype) values (?, ?, 'area', 0)"_s,
                {parent, name}),
            1);
    // 23:00 on the last day of the range used below, so A is found only if that day counts to its
    // end.
    g_localDb.ExecSql(u"update customers set customertype = '普通客户', area = '西湖', selfdeftime0 = "
                      u"'2026-12-05 23:00:00' "
                      u"where companyname = 'A'"_s);
    g_localDb.ExecSql(
        u"update customers set customertype = '普通客户', area = '灵隐' where companyname = 'B'"_s);
    g_localDb.ExecSql(
        u"update customers set customertype = 'VIP客户', area = '杭州' where companyname = 'C'"_s);
    {
        CDialogCustomerMoreCondition d;
        d.OnInitDialog();
        d.OnConfirm();
        EXPECT_TRUE(d.conditionSql.isEmpty());
        EXPECT_TRUE(d.conditionSummary.isEmpty());
    }
    {
        CDialogCustomerMoreCondition d;
        d.OnInitDialog();
        // Controls are addressed by their ids; the tick and the box holding its value have
        // separate ids that must be paired correctly.
        d.Tick(1289)->setChecked(true);
        d.Combo(1046)->setCurrentText(u"普通客户"_s);
        d.OnConfirm();
        EXPECT_EQ(d.conditionSql.sql, u"customers.customertype = ?"_s);
        EXPECT_EQ(d.conditionSql.params, QVariantList{u"普通客户"_s});
        // Each row ends with a comma and a space, also when it is the last one.
        EXPECT_EQ(d.conditionSummary, u"客户类型: 普通客户, "_s);
        EXPECT_EQ(Found(d.conditionSql), (QStringList{u"A"_s, u"B"_s}));
    }
    {
        // A time row: both days whole; it follows the value rows.
        CDialogCustomerMoreCondition d;
        d.OnInitDialog();
        d.Tick(1288)->setChecked(true);
        d.Combo(1758)->setCurrentText(u"未知"_s);
        d.Tick(1300)->setChecked(true);
        d.DateEdit(1383)->setDate(QDate(2026, 12, 1));
        d.DateEdit(1384)->setDate(QDate(2026, 12, 5));
        d.OnConfirm();
        // The value and the days are bound, none written into the statement.
        EXPECT_EQ(d.conditionSql.params.first(), u"未知"_s);
        EXPECT_TRUE(d.conditionSql.params.contains(u"2026-12-01"_s));
        EXPECT_TRUE(d.conditionSql.params.contains(u"2026-12-05"_s));
        EXPECT_FALSE(d.conditionSql.sql.contains(u"2026"_s)) << d.conditionSql.sql.toStdString();
        EXPECT_TRUE(d.conditionSummary.endsWith(u": 2026-12-01~2026-12-05, "_s))
            << d.conditionSummary.toStdString();
        // Confirming the same dialog again must build the condition anew. If the value row were
        // appended to or kept, its value would still narrow the result.
        d.Tick(1288)->setChecked(false);
        d.OnConfirm();
        EXPECT_EQ(Found(d.conditionSql), QStringList{u"A"_s});
    }
    {
        // The area and everything below it, each name once.
        CDialogCustomerMoreCondition d;
        d.OnInitDialog();
        d.Tick(1292)->setChecked(true);
        d.areaCombo->SelectPath(u"杭州/西湖"_s);
        d.OnConfirm();
        // The chosen area comes first, then the two below it. 杭州 leads back to 西湖, which is
        // already in the list, so the walk stops there.
        EXPECT_EQ(d.conditionSql.params, (QVariantList{u"西湖"_s, u"灵隐"_s, u"杭州"_s}));
        // The summary names the chosen area alone, not the ones the condition adds.
        EXPECT_EQ(d.conditionSummary, u"所在地区: 西湖, "_s);
        EXPECT_EQ(Found(d.conditionSql), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    }
    {
        // The free-text row: a quote is text like any other.
        g_localDb.ExecSql(u"update customers set phone = '0571''8' where companyname = 'H'"_s);
        CDialogCustomerMoreCondition d;
        d.OnInitDialog();
        d.Tick(1255)->setChecked(true);
        d.Combo(1705)->setCurrentText(u"电话"_s);
        // The doubled quote in the update stores 0571'8. The typed text matches as a part of it
        // once the outer spaces are gone; with them it would not be found.
        d.otherEdit->setText(u" 1'8 "_s);
        d.OnConfirm();
        EXPECT_EQ(Found(d.conditionSql), QStringList{u"H"_s});
        // This row narrows the search but adds nothing to the summary.
        EXPECT_TRUE(d.conditionSummary.isEmpty());
    }
}

} // namespace
