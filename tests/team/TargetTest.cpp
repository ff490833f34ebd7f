/*
 * Checks sales targets from the editor to the comparison with what was achieved. The editor dialog
 * turns the chosen kind and dates into a begin and an end day and the typed amounts into numbers;
 * the list page shows the targets that overlap a period and that the user may see; the assessment
 * pages add up targets per member and set them against deals and customers. Helpers put rows
 * straight into the database, past the dialogs and their rights checks. The clock and the login
 * are set before a page or dialog is created, because its starting dates and members depend on
 * them.
 */
#include "TeamFixture.h"

#include "common/hooks/TeamDialogs.h"
#include "lists/BitmapTreeCtrl.h"
#include "lists/StripeListCtrl.h"
#include "team/DialogTargetInfo.h"
#include "team/DialogTargetSet.h"
#include "team/TargetPages.h"
#include "team/TargetRecords.h"
#include "team/TeamModule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>

namespace {

// Adds to the team fixture ways to log in with chosen rights and to store targets and deals
// directly, so a test can prepare data that the logged-in member could not have entered.
class TargetTest : public TeamTest
{
protected:
    // A member of 销售部 with the target rights asked for, and one more (销售部) to assess.
    int RightWith(const std::vector<int RightsInfo::*>& flags)
    {
        // A new RightsInfo has no flag set, so the member ends up with exactly the rights in the
        // list.
        RightsInfo r;
        for (int RightsInfo::*f : flags)
            r.*f = 1;
        // The counter gives each right a new name, 目标1, 目标2 and so on, since a test may ask for
        // several in a loop.
        return AddRight(QStringLiteral("目标%1").arg(++m_rights), r);
    }
    // Points the account plain at a new right and then logs it in. The update comes first, so that
    // the login already finds the new right; it must change exactly one row, otherwise the account
    // is missing.
    void LogInWith(const std::vector<int RightsInfo::*>& flags)
    {
        ASSERT_EQ(
            g_localDb.ExecSql(QStringLiteral("update members set memberright = ? where account = 'plain'"),
                              {RightWith(flags)}),
            1);
        LogInAs(QStringLiteral("plain"));
    }

    // Stores a target and returns the id found in the structure after InsertTarget. It uses EXPECT
    // because the ASSERT macros cannot be used in a function that returns a value.
    static int Target(int kind, const QString& member, const QString& begin, const QString& end, double sell,
                      double returned = 0, double newCustomers = 0, double deals = 0,
                      const QString& adder = QStringLiteral("admin"))
    {
        TargetInfo t;
        t.targettype = kind;
        t.procpersion = member;
        t.addpersion = adder;
        t.lastmodifypersion = adder;
        t.begtime = begin;
        t.endtime = end;
        t.sellprice = sell;
        t.returnprice = returned;
        t.newcustomer = newCustomers;
        t.donecustomer = deals;
        EXPECT_TRUE(InsertTarget(t));
        return t.targetinfoid;
    }
    // Stores a deal without checking any right. All deals get customer 1, which matters for the
    // count of closed customers: two deals of one seller give 2 there, so deals are counted and
    // not different customers.
    static void Deal(const QString& seller, const QString& done, double price, double received = 0)
    {
        ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into transactionlog (seller, donetime, doneprice, "
                                                   "areadyrecvprice, customerid) values (?, ?, ?, ?, 1)"),
                                    {seller, done, price, received}),
                  1);
    }
    static QStringList ListRow(const CStripeListCtrl* list, int row)
    {
        QStringList cells;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            cells << list->GetItemText(row, c);
        return cells;
    }
    // Joins the fields of each target into one text in the order of the ids, so the oldest target
    // comes first. In SQL a null in any part makes the whole text null, so a row with a missing
    // name or date would not match.
    static QStringList StoredTargets()
    {
        return Column(QStringLiteral(
            "select targettype || '|' || procpersion || '|' || begtime || '|' || endtime || '|' || "
            "printf('%.2f', sellprice) || '|' || addpersion || '|' || lastmodifypersion as v from targetinfo "
            "order by targetinfoid"));
    }
    // Sets the two date fields and leaves the query to the caller: the tests call OnQuery
    // afterwards to load the rows for the new period.
    static void SetPeriod(QDateEdit* from, QDateEdit* to, const QDate& a, const QDate& b)
    {
        from->setDate(a);
        to->setDate(b);
    }

    // Starts at 0 in each test, because GoogleTest creates a new fixture object for each one.
    int m_rights = 0;
};

// Weeks run from Sunday to Saturday and count from the first Sunday of the year their own Sunday
// lies in. 2012 began on a Sunday and 2012-12-30 is its day 365, 52 full weeks later, hence week
// 53; 2013-01-06 is the first Sunday of 2013 and starts week 1.
TEST_F(TargetTest, WeekTexts)
{
    EXPECT_EQ(WeekText(QDate(2013, 1, 2)), QStringLiteral("第53周(2012-12-30~2013-01-05)"));
    EXPECT_EQ(WeekText(QDate(2013, 1, 6)), QStringLiteral("第1周(2013-01-06~2013-01-12)"));
    // A Saturday is the last day of its week; one day later the number changes to 1.
    EXPECT_EQ(WeekText(QDate(2013, 1, 5)), QStringLiteral("第53周(2012-12-30~2013-01-05)"));
}

TEST_F(TargetTest, TheEditorComputesThePeriodOfEachKind)
{
    FixedClock clock(QDateTime(QDate(2013, 9, 20), QTime(15, 0)));
    LogInAs(QStringLiteral("admin"));
    struct Case
    {
        const char* name;
        int kind;
        // Runs after the button of the kind has been clicked and sets just the fields that differ
        // from the defaults. The December case sets no year and so shows that the year comes from
        // the clock.
        std::function<void(CDialogTargetInfo*)> fill;
        const char* begin;
        const char* end;
    } const cases[] = {
        {"February 2012", MonthTarget,
         [](CDialogTargetInfo* d) {
             // A leap year, so the last day must be the 29th; the case "other" ends in February
             // 2014 and expects the 28th.
             d->monthYear->setCurrentText(QStringLiteral("2012年"));
             d->monthMonth->setCurrentText(QStringLiteral("2月"));
         },
         "2012-02-01", "2012-02-29"},
        {"December 2013", MonthTarget,
         [](CDialogTargetInfo* d) { d->monthMonth->setCurrentText(QStringLiteral("12月")); }, "2013-12-01",
         "2013-12-31"},
        {"week of a Wednesday", WeekTarget,
         [](CDialogTargetInfo* d) { d->weekDate->setDate(QDate(2013, 1, 2)); }, "2012-12-30", "2013-01-05"},
        {"year", YearTarget,
         [](CDialogTargetInfo* d) { d->yearYear->setCurrentText(QStringLiteral("2013年")); }, "2013-01-01",
         "2013-12-31"},
        {"day", DayTarget, [](CDialogTargetInfo* d) { d->dayDate->setDate(QDate(2013, 9, 12)); },
         "2013-09-12", "2013-09-12"},
        {"other", OtherTarget,
         [](CDialogTargetInfo* d) {
             // The begin year stays at the clock's 2013, while the end year has to be moved on,
             // because February 2013 would lie before November 2013.
             d->otherBeginMonth->setCurrentText(QStringLiteral("11月"));
             d->otherEndYear->setCurrentText(QStringLiteral("2014年"));
             d->otherEndMonth->setCurrentText(QStringLiteral("2月"));
         },
         "2013-11-01", "2014-02-28"},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so that no date or kind chosen earlier carries over.
        CDialogTargetInfo d;
        d.OnInitDialog();
        // The kind is used as the index of its button, so the order of the buttons must follow the
        // values of the target kinds. click() also sends the signal that a user's click sends.
        d.kindButtons[static_cast<size_t>(c.kind)]->click();
        // isVisibleTo asks whether the field would be visible if the dialog were shown. The dialog
        // is never shown here, so isVisible would be false for each kind.
        EXPECT_TRUE(d.monthYear->isVisibleTo(&d) == (c.kind == MonthTarget)) << c.name;
        c.fill(&d);
        d.OnOK();
        // An ASSERT, as the period in `target` means something only after the dialog has accepted
        // its input.
        ASSERT_EQ(d.result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(d.target.targettype, c.kind) << c.name;
        EXPECT_EQ(d.target.begtime, QString::fromLatin1(c.begin)) << c.name;
        EXPECT_EQ(d.target.endtime, QString::fromLatin1(c.end)) << c.name;
    }

    CDialogTargetInfo week;
    week.OnInitDialog();
    // The label follows the date field as soon as the date changes; neither the week button nor OK
    // has been pressed.
    week.weekDate->setDate(QDate(2013, 1, 6));
    EXPECT_EQ(week.weekLabel->text(), QStringLiteral("第1周(2013-01-06~2013-01-12)"));
}

TEST_F(TargetTest, TheEditorRefusesWhatCannotBeStored)
{
    FixedClock clock(QDateTime(QDate(2013, 9, 20), QTime(15, 0)));
    LogInAs(QStringLiteral("admin"));
    MessageLog log;
    // Each text is typed as the sales amount. 1.005 shows why rounding works on the typed
    // decimals: the nearest double lies slightly below 1.005 and would round to 1.00, but 1.01 is
    // expected. -0.01 shows that the limit is exactly zero.
    struct Case
    {
        const char* sell;
        const char* message; // empty: saved
        // Compared for accepted texts; for refused ones the value is not looked at.
        double stored;
    } const cases[] = {
        // the number each text begins with, 0 when none
        {"", "", 0.0},
        {" 12.5 ", "", 12.5},
        {"abc", "", 0.0},
        {"12.5元", "", 12.5},
        {"1e3", "", 1000.0},
        {"inf", "销售额：“inf”不是有效的数字", 0.0},
        {"0x10", "销售额：“0x10”不是有效的数字", 0.0},
        {"1e20", "销售额：“1e20”超出了金额的范围，金额最大为92233720368547758.07", 0.0},
        // money: rounded once to the cent from the typed decimals; never below zero
        {"0.125", "", 0.13},
        {"1.005", "", 1.01},
        {"-5", "销售额不能为负数", 0.0},
        {"-0.01", "销售额不能为负数", 0.0},
    };
    for (const Case& c : cases) {
        CDialogTargetInfo d;
        d.OnInitDialog();
        d.sellEdit->setText(QString::fromUtf8(c.sell));
        // Empties the log so that the checks after OnOK see messages of this text and not of the
        // one before.
        log.Clear();
        d.OnOK();
        if (*c.message) {
            EXPECT_EQ(log.Last(), QString::fromUtf8(c.message));
            EXPECT_NE(d.result(), QDialog::Accepted) << c.sell;
        } else {
            EXPECT_TRUE(log.Texts().isEmpty()) << c.sell;
            EXPECT_DOUBLE_EQ(d.target.sellprice, c.stored) << c.sell;
        }
    }

    // an end before the begin would never be listed or assessed again
    CDialogTargetInfo d;
    d.OnInitDialog();
    d.kindButtons[OtherTarget]->click();
    // Both years stay at 2013, so the period would run from November back to February of the same
    // year. The same months pass in the test above, where the end year is 2014.
    d.otherBeginMonth->setCurrentText(QStringLiteral("11月"));
    d.otherEndMonth->setCurrentText(QStringLiteral("2月"));
    d.OnOK();
    EXPECT_EQ(log.Last(), QStringLiteral("结束时间不能早于开始时间"));
    EXPECT_NE(d.result(), QDialog::Accepted);
}

// The clock stands at May 2014 and the target belongs to March 2013, so the year and month shown
// can only come from the stored target, not from today's date.
TEST_F(TargetTest, AModificationOpensTheStoredTargetAndKeepsItsAdder)
{
    FixedClock clock(QDateTime(QDate(2014, 5, 20), QTime(15, 0)));
    LogInWith({&RightsInfo::viewAllAppraisal, &RightsInfo::modifySalesTarget});
    TargetInfo stored;
    stored.targetinfoid = 7;
    stored.targettype = MonthTarget;
    stored.procpersion = QStringLiteral("组员丙");
    stored.addpersion = QStringLiteral("admin");
    stored.begtime = QStringLiteral("2013-03-01");
    stored.endtime = QStringLiteral("2013-03-31");
    stored.sellprice = 5000;
    stored.donecustomer = 3;

    CDialogTargetInfo d;
    // The mode and the target must be set before OnInitDialog, which fills the fields from them.
    d.modifyMode = true;
    d.target = stored;
    d.OnInitDialog();
    EXPECT_EQ(d.monthYear->currentText(), QStringLiteral("2013年"));
    EXPECT_EQ(d.monthMonth->currentText(), QStringLiteral("3月"));
    EXPECT_EQ(d.memberCombo->currentText(), QStringLiteral("组员丙"));
    // Amounts and counts alike are shown with two decimals, so 5000 becomes 5000.00 and 3 deals
    // become 3.00.
    EXPECT_EQ(d.sellEdit->text(), QStringLiteral("5000.00"));
    EXPECT_EQ(d.doneCustomerEdit->text(), QStringLiteral("3.00"));
    d.OnOK();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    // OnOK computes the period again from the fields; with nothing touched it must give back the
    // stored days.
    EXPECT_EQ(d.target.begtime, QStringLiteral("2013-03-01"));
    EXPECT_EQ(d.target.endtime, QStringLiteral("2013-03-31"));
    EXPECT_EQ(d.target.addpersion, QStringLiteral("admin"));
    // The person who set the target stays, and the last modifier becomes the logged-in member,
    // whose account is plain and whose name is 业务乙.
    EXPECT_EQ(d.target.lastmodifypersion, QStringLiteral("业务乙"));
    EXPECT_EQ(d.target.targetinfoid, 7);

    // A member no longer listed: the user stays chosen. A name that only begins another is not it.
    stored.procpersion = QStringLiteral("组员");
    CDialogTargetInfo gone;
    gone.modifyMode = true;
    gone.target = stored;
    gone.OnInitDialog();
    EXPECT_EQ(gone.memberCombo->currentText(), QStringLiteral("业务乙"));

    // without the right the target can be read, not saved
    LogInAs(QStringLiteral("lower"));
    MessageLog log;
    CDialogTargetInfo refused;
    refused.modifyMode = true;
    refused.target = stored;
    refused.OnInitDialog();
    refused.OnOK();
    EXPECT_EQ(log.Last(), QStringLiteral("您没有权限修改"));
    EXPECT_NE(refused.result(), QDialog::Accepted);
}

// A target is listed when it begins no later than the last day of the period and ends no earlier
// than its first. The week from 09-29 to 10-05 belongs to September by its first two days, while
// the one ending on 08-31 misses it by a day.
TEST_F(TargetTest, TheListShowsTheVisibleTargetsThatOverlapThePeriod)
{
    FixedClock clock(QDateTime(QDate(2013, 9, 20), QTime(15, 0)));
    // The name of the member with account plain, whose view is tested first.
    const QString who = QStringLiteral("业务乙");
    // Each target has an amount of its own, so the amount column tells which target a row shows.
    Target(MonthTarget, who, QStringLiteral("2013-09-01"), QStringLiteral("2013-09-30"), 10000); // in
    Target(WeekTarget, who, QStringLiteral("2013-08-25"), QStringLiteral("2013-08-31"), 1); // the week before
    Target(WeekTarget, who, QStringLiteral("2013-09-29"), QStringLiteral("2013-10-05"),
           2); // in by its Sunday
    Target(YearTarget, who, QStringLiteral("2013-01-01"), QStringLiteral("2013-12-31"), 3); // spans it: in
    Target(DayTarget, who, QStringLiteral("2013-10-01"), QStringLiteral("2013-10-01"), 4);  // after
    Target(MonthTarget, QStringLiteral("主管甲"), QStringLiteral("2013-09-01"), QStringLiteral("2013-09-30"),
           5);

    LogInAs(QStringLiteral("plain")); // no appraisal rights: his own targets only
    CTargetPageSetTarget page;
    page.OnInitDialog();
    // The month, the late week and the year, in the order they were stored; the target of 主管甲 fits
    // the period but belongs to another member.
    ASSERT_EQ(page.targetList->GetItemCount(), 3);
    // Pins the column order: kind, member, period, four target values, then who added the target
    // and who changed it last.
    EXPECT_EQ(ListRow(page.targetList, 0),
              (QStringList{QStringLiteral("月目标"), who, QStringLiteral("2013-09-01~2013-09-30"),
                           QStringLiteral("10000.00"), QStringLiteral("0.00"), QStringLiteral("0.00"),
                           QStringLiteral("0.00"), QStringLiteral("admin"), QStringLiteral("admin")}));
    EXPECT_EQ(page.targetList->GetItemText(1, 3), QStringLiteral("2.00"));
    EXPECT_EQ(page.targetList->GetItemText(2, 0), QStringLiteral("年目标"));

    // a year target counts in every month of its year, not only in January and December
    SetPeriod(page.periodBegin, page.periodEnd, QDate(2013, 6, 1), QDate(2013, 6, 30));
    page.OnQuery();
    ASSERT_EQ(page.targetList->GetItemCount(), 1);
    EXPECT_EQ(page.targetList->GetItemText(0, 3), QStringLiteral("3.00"));

    // the first and last days touch; a period from after to holds nothing
    SetPeriod(page.periodBegin, page.periodEnd, QDate(2013, 10, 1), QDate(2013, 10, 1));
    page.OnQuery();
    EXPECT_EQ(page.targetList->GetItemCount(), 3); // the week, the year and the day
    SetPeriod(page.periodBegin, page.periodEnd, QDate(2013, 9, 30), QDate(2013, 9, 1));
    page.OnQuery();
    EXPECT_EQ(page.targetList->GetItemCount(), 0);

    // The page was created for the other member and is used again: the query goes by who is logged
    // in when it runs, so the same period now gives one row more.
    LogInAs(QStringLiteral("admin"));
    SetPeriod(page.periodBegin, page.periodEnd, QDate(2013, 9, 1), QDate(2013, 9, 30));
    page.OnQuery();
    EXPECT_EQ(page.targetList->GetItemCount(), 4);
}

// A command tests the right before the selection. OnDelete without the right answers with the
// refusal although nothing is selected; with the right, the same call asks for a selection.
TEST_F(TargetTest, AddModifyDeleteAndExportFollowTheRights)
{
    FixedClock clock(QDateTime(QDate(2013, 9, 20), QTime(15, 0)));
    Target(MonthTarget, QStringLiteral("业务乙"), QStringLiteral("2013-09-01"), QStringLiteral("2013-09-30"),
           100);
    struct Case
    {
        // The rights given in the second case include deleting and exporting, to show that neither
        // of them opens the way to adding.
        std::vector<int RightsInfo::*> flags;
        std::function<void(CTargetPageSetTarget&)> act;
        const char* refusal;
    } const cases[] = {
        {{}, [](CTargetPageSetTarget& p) { p.OnAdd(); }, "您没有权限添加"},
        {{&RightsInfo::deleteSalesTarget, &RightsInfo::exportStatistics},
         [](CTargetPageSetTarget& p) { p.OnAdd(); },
         "您没有权限添加"},
        {{&RightsInfo::addSalesTarget}, [](CTargetPageSetTarget& p) { p.OnDelete(); }, "您没有权限删除记录"},
        {{&RightsInfo::addSalesTarget},
         [](CTargetPageSetTarget& p) { p.OnExportExcel(); },
         "您没有权限导出记录"},
        {{&RightsInfo::deleteSalesTarget}, [](CTargetPageSetTarget& p) { p.OnDelete(); }, "请选择要删除的列"},
        {{&RightsInfo::exportStatistics},
         [](CTargetPageSetTarget& p) {
             // No target lies in January 2012. The member holds the export right here, so it is
             // the empty list that ends the command.
             SetPeriod(p.periodBegin, p.periodEnd, QDate(2012, 1, 1), QDate(2012, 1, 31));
             p.OnQuery();
             p.OnExportExcel();
         },
         "没有要导出的数据"},
        {{}, [](CTargetPageSetTarget& p) { p.OnModify(); }, "请选择"},
    };
    for (const Case& c : cases) {
        // Changes the rights in the table and logs in again, so each page below is created under
        // the rights of its own case.
        LogInWith(c.flags);
        CTargetPageSetTarget page;
        page.OnInitDialog();
        MessageLog log;
        DialogScript script; // a dialog that opens is cancelled and counted
        c.act(page);
        EXPECT_EQ(log.Last(), QString::fromUtf8(c.refusal));
        EXPECT_EQ(script.Count(), 0) << c.refusal;
    }
    // The one target stored at the start is still there, so none of the refused commands added or
    // deleted anything.
    EXPECT_EQ(StoredTargets().size(), 1);
}

// Follows one list through adding, changing and deleting, each step starting from the rows the
// step before left. The answers to dialogs and questions are queued ahead of the command, because
// the command waits for them before it returns.
TEST_F(TargetTest, TheListAddsModifiesAndDeletesThroughTheEditor)
{
    FixedClock clock(QDateTime(QDate(2013, 9, 20), QTime(15, 0)));
    LogInWith({&RightsInfo::viewAllAppraisal, &RightsInfo::addSalesTarget, &RightsInfo::modifySalesTarget,
               &RightsInfo::deleteSalesTarget});
    CTargetPageSetTarget page;
    page.OnInitDialog();
    DialogScript script;
    MessageLog log;

    // a target of next year is listed at the end until the next query
    script.Next<CDialogTargetInfo>([](CDialogTargetInfo* d) {
        // Choosing the kind comes first, then the year that belongs to it; the expected text below
        // shows the whole of 2014 as the period.
        d->kindButtons[YearTarget]->click();
        d->yearYear->setCurrentText(QStringLiteral("2014年"));
        d->memberCombo->setCurrentText(QStringLiteral("组员丙"));
        d->sellEdit->setText(QStringLiteral("120000"));
        // The quotes in the summary would break an SQL statement put together from text; the value
        // must come back unchanged.
        d->summaryEdit->setPlainText(QStringLiteral("明年 'O'Brien'"));
        d->OnOK();
        return Confirmed(d);
    });
    page.OnAdd();
    ASSERT_EQ(page.targetList->GetItemCount(), 1);
    // The user who added the target is stored both as its adder and as its last modifier; a later
    // change replaces only the second.
    EXPECT_EQ(StoredTargets(),
              QStringList{QStringLiteral("2|组员丙|2014-01-01|2014-12-31|120000.00|业务乙|业务乙")});
    EXPECT_EQ(Column(QStringLiteral("select summary as v from targetinfo")),
              QStringList{QStringLiteral("明年 'O'Brien'")});
    // The query applies the period again, still September 2013, and the target of 2014 drops out
    // of the list though it stays stored.
    page.OnQuery();
    EXPECT_EQ(page.targetList->GetItemCount(), 0);

    Target(MonthTarget, QStringLiteral("主管甲"), QStringLiteral("2013-09-01"), QStringLiteral("2013-09-30"),
           1);
    Target(WeekTarget, QStringLiteral("主管甲"), QStringLiteral("2013-09-08"), QStringLiteral("2013-09-14"),
           2);
    Target(DayTarget, QStringLiteral("业务乙"), QStringLiteral("2013-09-12"), QStringLiteral("2013-09-12"),
           3);
    page.OnQuery();
    ASSERT_EQ(page.targetList->GetItemCount(), 3);

    // another member's change keeps who set the target
    page.targetList->SelectOnly(0);
    script.Next<CDialogTargetInfo>([](CDialogTargetInfo* d) {
        d->sellEdit->setText(QStringLiteral("8000"));
        d->OnOK();
        return Confirmed(d);
    });
    page.OnModify();
    // The changed row shows its new amount at once, with no query in between.
    EXPECT_EQ(page.targetList->GetItemText(0, 3), QStringLiteral("8000.00"));
    // Index 1, because index 0 is the target of 2014, which the list does not show but the table
    // still holds.
    EXPECT_EQ(StoredTargets()[1], QStringLiteral("0|主管甲|2013-09-01|2013-09-30|8000.00|admin|业务乙"));

    // answered No: nothing changes; Yes: the selected rows go and the list is loaded again
    page.targetList->SelectRow(0, true);
    // Row 0 is selected as well, so one confirmation covers two rows that are not neighbours.
    page.targetList->SelectRow(2, true);
    // The answer has to be set before OnDelete, which asks its question during the call.
    log.Answer(IDNO);
    page.OnDelete();
    EXPECT_EQ(StoredTargets().size(), 4);
    EXPECT_EQ(page.targetList->GetItemCount(), 3);
    log.Answer(IDYES);
    page.OnDelete();
    EXPECT_EQ(log.Last(), QStringLiteral("您确定要删除？"));
    ASSERT_EQ(page.targetList->GetItemCount(), 1);
    EXPECT_EQ(page.targetList->GetItemText(0, 0), QStringLiteral("周目标"));
    // Four targets were stored and two deleted. What remains is the week target in the list and
    // the target of 2014 outside the period.
    EXPECT_EQ(StoredTargets().size(), 2);
    EXPECT_TRUE(page.targetList->GetSelectedRows().empty());
}

// A member's target value is the sum of the targets that touch the period, each taken whole and
// not in proportion to the days. The result is checked first from the computing function and then
// as the lines of the four pages.
TEST_F(TargetTest, AssessmentAddsTheTargetsTouchingThePeriodAndComparesThem)
{
    FixedClock clock(QDateTime(QDate(2013, 9, 20), QTime(15, 0)));
    const QString head = QStringLiteral("主管甲"), plain = QStringLiteral("业务乙"),
                  lower = QStringLiteral("组员丙");
    Target(MonthTarget, head, QStringLiteral("2013-09-01"), QStringLiteral("2013-09-30"), 10000, 0, 2, 4);
    Target(WeekTarget, head, QStringLiteral("2013-09-08"), QStringLiteral("2013-09-14"), 2000);
    Target(OtherTarget, head, QStringLiteral("2013-05-01"), QStringLiteral("2013-08-31"), 99); // before
    // Carries a target for received money as well, so the same row feeds two of the pages with
    // different values, 1000 and 500.
    Target(YearTarget, plain, QStringLiteral("2013-01-01"), QStringLiteral("2013-12-31"), 1000, 500);
    // A target of zero together with a real deal, for the case where a percentage would divide by
    // zero.
    Target(MonthTarget, lower, QStringLiteral("2013-09-01"), QStringLiteral("2013-09-30"), 0);
    Deal(head, QStringLiteral("2013-09-01 00:00:00"), 6000, 100); // the first day counts
    Deal(head, QStringLiteral("2013-09-30 23:59:59"), 3000);      // the last day too
    Deal(head, QStringLiteral("2013-10-01 00:00:00"), 777);       // the next day not
    Deal(plain, QStringLiteral("2013-09-15 10:00:00"), 1500, 250);
    Deal(lower, QStringLiteral("2013-09-15 10:00:00"), 500);
    Deal(QStringLiteral("外人"), QStringLiteral("2013-09-15"), 10000); // not assessed, not in the totals
    // Three new customers against a target of 2, to get a result above 100%.
    AddCustomer(head, QStringLiteral("2013-09-03 10:00:00"));
    AddCustomer(head, QStringLiteral("2013-09-04 10:00:00"));
    AddCustomer(head, QStringLiteral("2013-09-05 10:00:00"));

    LogInAs(QStringLiteral("admin"));
    std::vector<QString> members{head, plain, lower};
    std::vector<TargetAssessInfo> rows;
    QString failure;
    // The result lines come back in the order of `members`; the checks by index rely on it.
    ASSERT_TRUE(ComputeTargetAssessment(TargetMeasure::Trade, members, QDate(2013, 9, 1), QDate(2013, 9, 30),
                                        rows, &failure));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].targetValue.Text(), QStringLiteral("12000.00")); // month 10000 + week 2000
    EXPECT_EQ(rows[0].actualValue.Text(), QStringLiteral("9000.00"));
    EXPECT_EQ(rows[1].targetValue.Text(), QStringLiteral("1000.00")); // a year target counts mid-year
    EXPECT_EQ(rows[1].actualValue.Text(), QStringLiteral("1500.00"));

    // The percentage is achieved over planned, 9000 of 12000 being 75.00%, and 0.00% when nothing
    // was planned. The last line divides the sums and does not average the lines: 11000 of 13000
    // is 84.62%. Received money adds the 100 of a member without a target, so the total is 350 of
    // 500, or 70.00%, though the one member with a target stands at 50.00%.
    struct Case
    {
        TargetMeasure measure;
        QStringList head, plain, lower, total;
    } const cases[] = {
        {TargetMeasure::Trade,
         {head, QStringLiteral("2013-09-01~2013-09-30"), QStringLiteral("12000.00"),
          QStringLiteral("9000.00"), QStringLiteral("75.00%")},
         {plain, QStringLiteral("2013-09-01~2013-09-30"), QStringLiteral("1000.00"),
          QStringLiteral("1500.00"), QStringLiteral("150.00%")},
         {lower, QStringLiteral("2013-09-01~2013-09-30"), QStringLiteral("0.00"), QStringLiteral("500.00"),
          QStringLiteral("0.00%")},
         {QStringLiteral("合计"), QString(), QStringLiteral("13000.00"), QStringLiteral("11000.00"),
          QStringLiteral("84.62%")}},
        {TargetMeasure::AreadyRecv,
         {head, QStringLiteral("2013-09-01~2013-09-30"), QStringLiteral("0.00"), QStringLiteral("100.00"),
          QStringLiteral("0.00%")},
         {plain, QStringLiteral("2013-09-01~2013-09-30"), QStringLiteral("500.00"), QStringLiteral("250.00"),
          QStringLiteral("50.00%")},
         {lower, QStringLiteral("2013-09-01~2013-09-30"), QStringLiteral("0.00"), QStringLiteral("0.00"),
          QStringLiteral("0.00%")},
         {QStringLiteral("总计"), QString(), QStringLiteral("500.00"), QStringLiteral("350.00"),
          QStringLiteral("70.00%")}},
        {TargetMeasure::NewCustomer,
         {head, QStringLiteral("2013-09-01~2013-09-30"), QStringLiteral("2.00"), QStringLiteral("3.00"),
          QStringLiteral("150.00%")},
         {plain, QStringLiteral("2013-09-01~2013-09-30"), QStringLiteral("0.00"), QStringLiteral("0.00"),
          QStringLiteral("0.00%")},
         {lower, QStringLiteral("2013-09-01~2013-09-30"), QStringLiteral("0.00"), QStringLiteral("0.00"),
          QStringLiteral("0.00%")},
         {QStringLiteral("合计"), QString(), QStringLiteral("2.00"), QStringLiteral("3.00"),
          QStringLiteral("150.00%")}},
        {TargetMeasure::DoneCustomers,
         {head, QStringLiteral("2013-09-01~2013-09-30"), QStringLiteral("4.00"), QStringLiteral("2.00"),
          QStringLiteral("50.00%")},
         {plain, QStringLiteral("2013-09-01~2013-09-30"), QStringLiteral("0.00"), QStringLiteral("1.00"),
          QStringLiteral("0.00%")},
         {lower, QStringLiteral("2013-09-01~2013-09-30"), QStringLiteral("0.00"), QStringLiteral("1.00"),
          QStringLiteral("0.00%")},
         {QStringLiteral("总计"), QString(), QStringLiteral("4.00"), QStringLiteral("4.00"),
          QStringLiteral("100.00%")}},
    };
    for (const Case& c : cases) {
        CTargetAssessPage page(c.measure);
        // The page assesses the members in this list, so it must be filled before OnInitDialog,
        // which already computes the lines.
        page.memberList = {DeptMemberInfo{sales, QStringLiteral("销售部"), {}, head, 2},
                           DeptMemberInfo{sales, QStringLiteral("销售部"), {}, plain, 3},
                           DeptMemberInfo{group, QStringLiteral("一组"), QStringLiteral("销售部"), lower, 4}};
        page.OnInitDialog();
        const int tab = static_cast<int>(c.measure);
        // Three members and the line with the totals.
        ASSERT_EQ(page.assessList->GetItemCount(), 4) << tab;
        EXPECT_EQ(ListRow(page.assessList, 0), c.head) << tab;
        EXPECT_EQ(ListRow(page.assessList, 1), c.plain) << tab;
        EXPECT_EQ(ListRow(page.assessList, 2), c.lower) << tab;
        EXPECT_EQ(ListRow(page.assessList, 3), c.total) << tab;
    }

    // a period from after to: every line 0.00, 0.00, 0.00%
    CTargetPageTrade page;
    page.memberList = {DeptMemberInfo{sales, QStringLiteral("销售部"), {}, head, 2}};
    page.OnInitDialog();
    SetPeriod(page.periodBegin, page.periodEnd, QDate(2013, 9, 30), QDate(2013, 9, 1));
    page.OnQuery();
    // Skips the name and the period, and compares the planned value, the achieved value and the
    // percentage.
    EXPECT_EQ(ListRow(page.assessList, 0).mid(2),
              (QStringList{QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00%")}));
}

TEST_F(TargetTest, TheTreeNarrowsTheLinesToADepartmentOrAMember)
{
    FixedClock clock(QDateTime(QDate(2013, 9, 20), QTime(15, 0)));
    // The amounts 100, 20 and 3 differ in their digits, so a sum shows which members went into it.
    Deal(QStringLiteral("主管甲"), QStringLiteral("2013-09-02"), 100);
    Deal(QStringLiteral("组员丙"), QStringLiteral("2013-09-02"), 20);
    Deal(QStringLiteral("财务丁"), QStringLiteral("2013-09-02"), 3);
    LogInAs(QStringLiteral("admin"));
    // Must run before TargetSettingsDialog is used at the end, since the dialog is opened through
    // that hook.
    RegisterTeamModule();
    DialogScript script;
    // Set inside the handler and later compared with null only, never followed, because the dialog
    // need not exist any more by then.
    CDialogTargetSet* seen = nullptr;
    script.Next<CDialogTargetSet>([&seen](CDialogTargetSet* d) -> int {
        seen = d;
        // only the first page is made on opening; the list page when its tab is first shown
        EXPECT_NE(d->AssessPage(0), nullptr);
        EXPECT_EQ(d->AssessPage(1), nullptr);
        EXPECT_EQ(d->SetTargetPage(), nullptr);
        EXPECT_EQ(d->tabs->tabText(3), QStringLiteral("成交客户目标查看"));
        d->tabs->setCurrentIndex(CDialogTargetSet::kSetTargetTab);
        EXPECT_NE(d->SetTargetPage(), nullptr);

        CTargetAssessPage* page = d->AssessPage(0);
        // Lists the members as name=value from the rows the page shows, without the totals line;
        // it can be called after each step to see the current state.
        auto shown = [page] {
            QStringList names;
            for (const TargetAssessInfo& r : page->ShownRows())
                names << r.memberName + QLatin1Char('=') + QString::number(r.actualValue.ToDouble());
            return names;
        };
        // Kept as the full list, to be compared with what a new query brings back at the end.
        const QStringList everyone = shown();
        EXPECT_EQ(everyone.size(), 5) << everyone.join(u' ').toStdString(); // admin and the four members
        QTreeWidgetItem* salesItem = page->memberTree->FindItemByText(QStringLiteral("销售部"), false);
        // The ASSERT macros return without a value and do not compile in a lambda that returns
        // int, so the failure is recorded by hand and the dialog cancelled before the null item is
        // used.
        if (!salesItem) {
            ADD_FAILURE() << "no 销售部 item";
            return IDCANCEL;
        }
        // Selecting the item is enough to narrow the lines; no query is run.
        page->memberTree->setCurrentItem(salesItem);
        // in tree order: the sub-department's member, then the department's own members
        EXPECT_EQ(shown(), (QStringList{QStringLiteral("组员丙=20"), QStringLiteral("主管甲=100"),
                                        QStringLiteral("业务乙=0")}));
        // With three members shown, row 3 is the totals line, computed again for them: 20 + 100 +
        // 0. The 3 of 财务丁 is no longer in it.
        EXPECT_EQ(page->assessList->GetItemText(3, 3), QStringLiteral("120.00")); // the totals of those
        page->memberTree->setCurrentItem(page->memberTree->FindItemByText(QStringLiteral("财务丁"), false));
        EXPECT_EQ(shown(), QStringList{QStringLiteral("财务丁=3")});
        page->memberTree->setCurrentItem(page->memberTree->topLevelItem(0)); // the root: nothing changes
        EXPECT_EQ(shown(), QStringList{QStringLiteral("财务丁=3")});
        // A query drops the narrowing and shows all members again.
        page->OnQuery();
        EXPECT_EQ(shown(), everyone);
        return IDCANCEL;
    });
    TargetSettingsDialog().Open();
    // Proves that the dialog was opened at all. Without it, a dialog that never appeared would
    // skip the checks in the handler and the test would still pass.
    EXPECT_NE(seen, nullptr);
}

// The refusal must not depend on the data, so no deals are stored and the clock is not fixed.
TEST_F(TargetTest, AssessmentExportNeedsTheRight)
{
    LogInAs(QStringLiteral("plain"));
    CTargetPageDoneCustomers page;
    page.OnInitDialog();
    MessageLog log;
    page.OnExportExcel();
    EXPECT_EQ(log.Last(), QStringLiteral("你没有权限导出数据到Excel"));
}

} // namespace
