/*
 * Checks the daily, weekly and monthly work reports, from the date and number rules up to the
 * editors and the report list. The rule tests need no stored rows, while the fixture tests work on
 * customers, contacts and deals placed around 2026-12-16, so the expected figures are counts over
 * those rows. A test typically adds reports, sets widget texts, calls the handlers directly and
 * then reads back the editor, the messages or the tables. Scripted dialogs and message answers
 * have to be queued before the call that needs them, because a handler runs through to its end
 * before it returns.
 */
#include "FollowupFixture.h"

#include "common/CommandRegistry.h"
#include "data/FollowupHelpers.h"
#include "data/RowTables.h"
#include "followup/DialogAreadyFinishThings.h"
#include "followup/DialogDayReport.h"
#include "followup/DialogMonthReport1.h"
#include "followup/DialogReplyReport.h"
#include "followup/DialogTimeScheduleAss.h"
#include "followup/DialogWeekReport.h"
#include "followup/FollowupModule.h"
#include "followup/ReportView.h"
#include "followup/WorkReportEditor.h"
#include "followup/WorkReports.h"
#include "lists/ListViewCtrl.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"
#include "support/PeriodDays.h"
#include "support/RowClicks.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

// 张三's records around 2026-12-16 (the week 2026-12-13 to 2026-12-19) and one of 李四.
class WorkReportsTest : public FollowupTest
{
protected:
    // Places rows at the edges of the periods so that a wrong bound changes a count. 张三's contacts
    // at 2026-12-16 23:59:59 and 2026-12-17 00:00:00 part one day from the next, the contact of
    // 2026-12-12 falls just before the week, and the customer of 2026-11-30 23:59:59 just before
    // the month. Changing a row here shifts the expected figures of several tests below.
    void SetUp() override
    {
        FollowupTest::SetUp();
        for (const QString& t : {u"2026-12-16 09:00:00"_s, u"2026-12-14 10:00:00"_s, u"2026-12-02 10:00:00"_s,
                                 u"2026-11-30 23:59:59"_s})
            AddCustomer(u"张三"_s, t);
        AddCustomer(u"李四"_s, u"2026-12-16 09:00:00"_s);
        for (const QString& t : {u"2026-12-16 23:59:59"_s, u"2026-12-17 00:00:00"_s, u"2026-12-13 08:00:00"_s,
                                 u"2026-12-12 18:00:00"_s, u"2026-12-31 23:00:00"_s})
            InsertContact(1, t);
        // Same customer and same day as one of 张三's contacts: a count that ignored who made the
        // contact would reach 2 for the day instead of 1.
        InsertContact(1, u"2026-12-16 10:00:00"_s, u"李四"_s);
        // The two deals of the week share customer 1, which tells a count of deals (2) from a
        // count of customers (1). The deal of 2026-12-01 has an empty company name to exercise the
        // fallback to the contact person, and 2027-01-01 00:00:00 is the first moment outside
        // December, so its 999 must not show up in the month's amount.
        AddDeal(1, u"2026-12-16 11:00:00"_s, 100.5, u"甲公司"_s);
        AddDeal(1, u"2026-12-18 11:00:00"_s, 200, u"甲公司"_s);
        AddDeal(2, u"2026-12-01 09:00:00"_s, 50, u""_s);
        AddDeal(2, u"2027-01-01 00:00:00"_s, 999, u"乙公司"_s);
    }

    static void AddCustomer(const QString& seller, const QString& addtime)
    {
        EXPECT_TRUE(g_localDb.ExecSql(
            u"insert into customers (companyname, contactor, seller, addtime) values('客户', '老王', ?, ?)"_s,
            {seller, addtime}));
    }
    // The seller is fixed to 张三 and the contact person to 老李, the name a deal without a company is
    // listed under.
    static void AddDeal(int customerid, const QString& donetime, double price, const QString& company)
    {
        EXPECT_TRUE(g_localDb.ExecSql(u"insert into transactionlog (customerid, seller, donetime, doneprice, "
                                      "compname, contactorname) values(?, '张三', ?, ?, ?, '老李')"_s,
                                      {customerid, donetime, price, company}));
    }
    // Writes the row directly, past the checks of the editors, so a test can set up states an
    // editor would refuse, such as two reports of one reporter for one day. Status 1 is submitted,
    // 0 only saved. The figures act as the plan for the period beginning at nextStart: contacts as
    // given, 1 new customer, 1 deal and an amount of 300.
    static int AddReport(int kind, const QString& reporter, const QString& begtime, int status,
                         const QString& nextStart = {}, int contacts = 0)
    {
        MemberReportInfo r;
        r.reporttype = kind;
        r.addpersion = reporter;
        r.begtime = begtime;
        r.timeperiode = begtime;
        r.reportstatus = status;
        r.nextplanbegtime = nextStart;
        r.contactcustomer = contacts;
        r.newcustomer = 1;
        r.donecustomer = 1;
        r.donemoney = 300;
        EXPECT_EQ(InsertMemberReport(r), 1);
        // Read right after the insert, since a further insert would replace the value.
        return static_cast<int>(GetLastInsertId());
    }
    // Counts over all reporters, kinds and states, which lets a test tell an update of a stored
    // report from a second insert.
    static int ReportCount()
    {
        return Column(u"select memberreportid from memberreport"_s, u"memberreportid"_s).size();
    }
    // Gives the raw caption, so a link cell has to be compared with its whole markup and not just
    // the number it shows. The row and the item must exist.
    static QString Cell(CMyReport* list, int row, int item)
    {
        return list->GetRecords()->GetAt(row)->GetItem(item)->GetCaption();
    }
};

// An accepted text is rewritten in place: outer blanks and leading zeros go, so 007 becomes 7 and
// 03.50 becomes 3.50, while a lone 0 stays. A refused text is left exactly as typed. The point
// needs digits on both sides, signs and thousands separators are refused, and so are eleven nines
// although they are nothing but digits.
TEST(WorkReportRulesTest, NormalizeNumberTextAcceptsDigitsAndOnePoint)
{
    struct Case
    {
        const char16_t* typed;
        bool ok;
        const char16_t* after;
    };
    const Case cases[] = {
        {u"007", true, u"7"},   {u"03.50", true, u"3.50"},   {u" 12 ", true, u"12"},
        {u"2.5", true, u"2.5"}, {u"0", true, u"0"},          {u"-1", false, u"-1"},
        {u"+5", false, u"+5"},  {u"1,000", false, u"1,000"}, {u".5", false, u".5"},
        {u"5.", false, u"5."},  {u"1.2.3", false, u"1.2.3"}, {u"1 2", false, u"1 2"},
        {u"a", false, u"a"},    {u"", false, u""},           {u"99999999999", false, u"99999999999"},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf16(c.typed);
        EXPECT_EQ(NormalizeNumberText(&text), c.ok) << text.toStdString();
        EXPECT_EQ(text, QString::fromUtf16(c.after));
    }
}

// Each row gives a day and the period it falls in: first day, last day, start of the following
// period and the text shown to the user. The following start is the day after the last one, also
// across a year's end, as with 2026-12-31 and 2027-01-01.
TEST(WorkReportRulesTest, PeriodsOfTheThreeKinds)
{
    struct Case
    {
        int kind;
        QDate day;
        const char16_t* first;
        const char16_t* last;
        const char16_t* next;
        const char16_t* text;
    };
    // Weeks run from Sunday to Saturday, so 2013-09-08, 09-11 and 09-14 give the same week. The
    // number counts the Sundays of the year in which the week begins: 2012-12-30 is the 53rd
    // Sunday of 2012, so 2013-01-02 belongs to week 53, and 2027-01-01 still belongs to week 52 of
    // 2026. ISO week numbers would not match these rows. The February row covers a leap year.
    const Case cases[] = {
        {kDayReport, QDate(2026, 12, 31), u"2026-12-31", u"2026-12-31", u"2027-01-01", u"2026-12-31"},
        {kWeekReport, QDate(2013, 9, 11), u"2013-09-08", u"2013-09-14", u"2013-09-15",
         u"第36周(2013-09-08~2013-09-14)"},
        {kWeekReport, QDate(2013, 9, 8), u"2013-09-08", u"2013-09-14", u"2013-09-15",
         u"第36周(2013-09-08~2013-09-14)"},
        {kWeekReport, QDate(2013, 9, 14), u"2013-09-08", u"2013-09-14", u"2013-09-15",
         u"第36周(2013-09-08~2013-09-14)"},
        {kWeekReport, QDate(2013, 1, 2), u"2012-12-30", u"2013-01-05", u"2013-01-06",
         u"第53周(2012-12-30~2013-01-05)"},
        {kWeekReport, QDate(2027, 1, 1), u"2026-12-27", u"2027-01-02", u"2027-01-03",
         u"第52周(2026-12-27~2027-01-02)"},
        {kWeekReport, QDate(2017, 1, 1), u"2017-01-01", u"2017-01-07", u"2017-01-08",
         u"第1周(2017-01-01~2017-01-07)"},
        {kMonthReport, QDate(2013, 12, 15), u"2013-12-01", u"2013-12-31", u"2014-01-01",
         u"第12月(2013-12-01~2013-12-31)"},
        {kMonthReport, QDate(2012, 2, 10), u"2012-02-01", u"2012-02-29", u"2012-03-01",
         u"第2月(2012-02-01~2012-02-29)"},
        {kMonthReport, QDate(2013, 9, 30), u"2013-09-01", u"2013-09-30", u"2013-10-01",
         u"第9月(2013-09-01~2013-09-30)"},
    };
    for (const Case& c : cases) {
        const WorkReportPeriod p = ReportPeriodOf(c.kind, c.day);
        EXPECT_EQ(p.FirstText(), QString::fromUtf16(c.first)) << c.day.toString().toStdString();
        EXPECT_EQ(p.LastText(), QString::fromUtf16(c.last));
        EXPECT_EQ(p.nextStart.toString(u"yyyy-MM-dd"_s), QString::fromUtf16(c.next));
        EXPECT_EQ(p.text, QString::fromUtf16(c.text));
    }
}

// The planned figure comes first, the reached one second: 2 planned and 4 reached give 200,
// swapped they give 50. A plan of 0 yields 0 instead of a division by zero, however much was
// reached.
TEST(WorkReportRulesTest, CompletionRateIsReachedOverPlanned)
{
    EXPECT_DOUBLE_EQ(CompletionRate(0, 5), 0);
    EXPECT_DOUBLE_EQ(CompletionRate(2, 4), 200);
    EXPECT_DOUBLE_EQ(CompletionRate(4, 2), 50);
    EXPECT_DOUBLE_EQ(CompletionRate(3, 0), 0);
}

// Expected counts come from the rows of SetUp. For contacts, the day holds only 2026-12-16
// 23:59:59, the week adds 12-13 and 12-17, and the month adds 12-12 and 12-31, giving 1, 3 and 5.
// The amounts add up the same way: 100.5, then plus 200, then plus 50.
TEST_F(WorkReportsTest, ReachedFiguresCountTheRecordsOfTheDayWeekAndMonth)
{
    struct Case
    {
        int kind;
        int contacts, newCustomers, deals;
        double amount;
    };
    // The week counts customers with a deal, the day and month the deals.
    const Case cases[] = {
        {kDayReport, 1, 1, 1, 100.5}, {kWeekReport, 3, 2, 1, 300.5}, {kMonthReport, 5, 3, 3, 350.5}};
    for (const Case& c : cases) {
        const WorkFigureInfo f = CountReachedFigures(u"张三"_s, ReportPeriodOf(c.kind, QDate(2026, 12, 16)));
        EXPECT_EQ(f.contactedCount, c.contacts) << c.kind;
        EXPECT_EQ(f.newCustomerCount, c.newCustomers) << c.kind;
        EXPECT_EQ(f.dealCustomerCount, c.deals) << c.kind;
        EXPECT_DOUBLE_EQ(f.dealAmount.ToDouble(), c.amount) << c.kind;
    }
    // A member without any records gets zeros, so an amount summed over no rows has to come out as
    // 0.
    const WorkFigureInfo none =
        CountReachedFigures(u"王五"_s, ReportPeriodOf(kMonthReport, QDate(2026, 12, 16)));
    EXPECT_EQ(none.dealCustomerCount, 0);
    EXPECT_DOUBLE_EQ(none.dealAmount.ToDouble(), 0);
}

// The figures in a report are the plan for the period that begins at its nextplanbegtime. A plan
// is therefore found by reporter, kind, submitted state and that start date; the rows with 9 and 7
// contacts each miss one of these conditions and must not win over the 2.
TEST_F(WorkReportsTest, PlanComesFromThePreviousSubmittedReport)
{
    AddReport(kDayReport, u"张三"_s, u"2026-12-15"_s, 1, u"2026-12-16"_s, 2);
    AddReport(kDayReport, u"张三"_s, u"2026-12-15"_s, 0, u"2026-12-16"_s, 9); // saved only
    AddReport(kDayReport, u"李四"_s, u"2026-12-15"_s, 1, u"2026-12-16"_s, 7); // another reporter
    AddReport(kMonthReport, u"张三"_s, u"2026-11-01"_s, 1, u"2026-12-01"_s, 40);
    WorkFigureInfo plan;
    ASSERT_TRUE(LoadPlannedFigures(u"张三"_s, ReportPeriodOf(kDayReport, QDate(2026, 12, 16)), &plan));
    EXPECT_EQ(plan.contactedCount, 2);
    EXPECT_DOUBLE_EQ(plan.dealAmount.ToDouble(), 300);
    // A month's plan holds for any day of the month.
    ASSERT_TRUE(LoadPlannedFigures(u"张三"_s, ReportPeriodOf(kMonthReport, QDate(2026, 12, 16)), &plan));
    EXPECT_EQ(plan.contactedCount, 40);
    // No weekly report exists, which is not a failure: the call still succeeds and must overwrite
    // the 40 left in plan by the monthly lookup.
    ASSERT_TRUE(LoadPlannedFigures(u"张三"_s, ReportPeriodOf(kWeekReport, QDate(2026, 12, 16)), &plan));
    EXPECT_EQ(plan.contactedCount, 0);
}

// The editor opens on 2026-12-16 for 张三 without being told either, and the report of the day
// before supplies the plan. Row 0 of the figure list holds the plan, row 1 what was reached and
// row 2 the rate.
TEST_F(WorkReportsTest, DayEditorShowsPlanReachedAndRates)
{
    AddReport(kDayReport, u"张三"_s, u"2026-12-15"_s, 1, u"2026-12-16"_s, 2); // 1 new customer, 1 deal, 300
    CDialogDayReport editor;
    editor.OnInitDialog();
    CMyReport* list = editor.figureList;
    ASSERT_EQ(list->GetRecords()->GetCount(), 3);
    EXPECT_EQ(Cell(list, 0, 0), u"本日计划"_s);
    EXPECT_EQ(Cell(list, 0, 1), u"2"_s);
    EXPECT_EQ(Cell(list, 1, 0), u"本日统计"_s);
    // 1 contact reached of 2 planned: a red link; 1 of 1 new customers: an ordinary one.
    EXPECT_EQ(Cell(list, 1, 1), uR"(<TextBlock><Hyperlink Foreground="Red">1</Hyperlink></TextBlock>)"_s);
    EXPECT_EQ(Cell(list, 1, 2), u"<TextBlock><Hyperlink>1</Hyperlink></TextBlock>"_s);
    EXPECT_EQ(Cell(list, 2, 0), u"完成比例"_s);
    EXPECT_EQ(Cell(list, 2, 1), u"50.00%"_s);
    EXPECT_EQ(Cell(list, 2, 2), u"100.00%"_s);
    // Amount reached over amount planned: 100.5 / 300 = 33.5 percent, shown with two decimals.
    EXPECT_EQ(Cell(list, 2, 4), u"33.50%"_s);
    EXPECT_EQ(editor.reporterLabel->text(), u"报告人: 张三"_s);
    // No report is stored for this day yet, so there is nothing to reply to and the reply list
    // stays hidden.
    EXPECT_FALSE(editor.replyList->isVisibleTo(&editor));

    // The drill-down of the contacts opens on the day and the reporter.
    DialogScript script;
    script.Next<CDialogAreadyFinishThings>([](CDialogAreadyFinishThings* d) {
        EXPECT_EQ(d->title, u"张三: 2026-12-16~2026-12-16 联系客户如下"_s);
        EXPECT_EQ(d->lines.size(), 1u);
        return IDCANCEL;
    });
    // Record 1 is the row of reached figures and item 1 its contact count. The dialog gets the
    // editor's period, here one day, so its single line matches the count of 1 in the cell.
    editor.OnFigureLinkClick(list->GetRecords()->GetAt(1), 1);
    EXPECT_EQ(script.Count(), 1);
}

// Kinds 0 to 3 stand for contacts, new customers, deals and deal amount. Kinds 2 and 3 list the
// same deals, since the amount is the sum over them. Over the week 2026-12-13 to 2026-12-19 the
// number of contacts and new customers listed agrees with the week's reached figures, but two
// deals are listed for the one customer counted there.
TEST_F(WorkReportsTest, DrillDownListsTheRecordsBehindEachFigure)
{
    struct Case
    {
        int kind;
        QStringList lines;
    };
    const Case cases[] = {
        {0,
         {u"2026-12-13 08:00:00 客户1联系人 电话"_s, u"2026-12-16 23:59:59 客户1联系人 电话"_s,
          u"2026-12-17 00:00:00 客户1联系人 电话"_s}},
        {1, {u"2026-12-16 09:00:00客户老王"_s, u"2026-12-14 10:00:00客户老王"_s}},
        {2, {u"2026-12-16 11:00:00甲公司100.50"_s, u"2026-12-18 11:00:00甲公司200.00"_s}},
        {3, {u"2026-12-16 11:00:00甲公司100.50"_s, u"2026-12-18 11:00:00甲公司200.00"_s}},
    };
    // The contact records have no company name: the contact person's stands in.
    g_localDb.ExecSql(u"update contactrecord set contactorname = '客户1联系人'"_s);
    for (const Case& c : cases) {
        CDialogAreadyFinishThings things;
        things.kind = c.kind;
        things.member = u"张三"_s;
        things.beginDate = u"2026-12-13"_s;
        things.endDate = u"2026-12-19"_s;
        things.OnInitDialog();
        QStringList shown;
        for (int i = 0; i < things.list->GetRecords()->GetCount(); ++i)
            shown << Cell(things.list, i, 0);
        // Both sides are sorted, so the test checks which records appear and leaves their order
        // open.
        shown.sort();
        QStringList expected = c.lines;
        expected.sort();
        EXPECT_EQ(shown, expected) << c.kind;
    }
    CDialogAreadyFinishThings deals;
    deals.kind = 2;
    deals.member = u"张三"_s;
    deals.beginDate = u"2026-12-01"_s;
    deals.endDate = u"2026-12-01"_s;
    deals.OnInitDialog();
    ASSERT_EQ(deals.lines.size(), 1u);
    EXPECT_EQ(deals.lines[0].text, u"2026-12-01 09:00:00老李50.00"_s); // no company: the contact
    // The end stays at 2026-12-01, so the range is now reversed. The second OnInitDialog loads
    // afresh and must drop the line found by the first.
    deals.beginDate = u"2026-12-19"_s;
    deals.OnInitDialog();
    EXPECT_TRUE(deals.lines.empty()); // begin after end
}

// Follows one day's report through its life: refused inputs, a first save, a lookup without id, a
// submit through a second editor and attempts to change it once submitted. The steps build on each
// other, and the row count staying at 1 shows that no step adds a second report for the day.
TEST_F(WorkReportsTest, SaveChecksTheTextsAndKeepsOneReportPerPeriod)
{
    MessageLog messages;
    CDialogDayReport editor;
    editor.OnInitDialog();
    // Submitting needs a summary. Saving does not, which is why the later save with a blank
    // summary goes through.
    editor.OnSubmit();
    EXPECT_EQ(messages.Last(), u"总结不能为空"_s);
    editor.contactsEdit->setText(u"a"_s);
    editor.OnSave();
    EXPECT_EQ(messages.Last(), u"联系次数应该是数字"_s);
    editor.contactsEdit->setText(u"2.5"_s);
    editor.amountEdit->setText(u"1.2.3"_s);
    editor.OnSave();
    EXPECT_EQ(messages.Last(), u"成交金额应该是数字"_s);
    // The blanks and leading zeros are taken off before storing, giving 7, and the contact text
    // 2.5 still in its box is cut to 2.
    editor.amountEdit->setText(u" 007 "_s);
    editor.summaryEdit->setPlainText(u"  "_s); // blank: save takes it
    editor.OnSave();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    MemberReportInfo r = editor.report;
    EXPECT_EQ(r.contactcustomer, 2);
    EXPECT_DOUBLE_EQ(r.donemoney, 7);
    EXPECT_EQ(r.begtime, u"2026-12-16"_s);
    EXPECT_EQ(r.nextplanbegtime, u"2026-12-17"_s);
    EXPECT_EQ(r.reportstatus, 0);
    EXPECT_GT(r.memberreportid, 0); // stored by the save
    EXPECT_EQ(ReportCount(), 1);
    MemberReportInfo withoutId = r;
    withoutId.memberreportid = 0; // even without its id a report finds its period's row
    // An empty return text means success. The call also fills in the id of the row it found, so
    // the caller's copy refers to the stored report afterwards.
    EXPECT_EQ(StoreMemberReport(&withoutId, false), QString());
    EXPECT_EQ(withoutId.memberreportid, r.memberreportid);
    EXPECT_EQ(ReportCount(), 1);

    // A second new report of the day edits the stored one.
    CDialogDayReport again;
    // The new editor finds the stored report by itself, so its boxes show the saved values; the
    // amount comes back as 7.00, with two decimals.
    again.OnInitDialog();
    EXPECT_EQ(again.report.memberreportid, r.memberreportid);
    EXPECT_EQ(again.amountEdit->text(), u"7.00"_s);
    again.summaryEdit->setPlainText(u"拜访三家"_s);
    again.OnSubmit();
    ASSERT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(again.report.memberreportid, r.memberreportid);
    EXPECT_EQ(ReportCount(), 1);
    EXPECT_EQ(Column(u"select summary from memberreport"_s, u"summary"_s), QStringList{u"拜访三家"_s});

    // Submitted: saving is refused, resubmitting needs the right.
    CDialogDayReport third;
    third.OnInitDialog();
    third.OnSave();
    EXPECT_EQ(messages.Last(), u"2026-12-16已经提交，不能修改保存"_s);
    LogInAsClerk(u"张三"_s);
    third.OnSubmit();
    EXPECT_EQ(messages.Last(), u"您没有修改工作报告的权限"_s);
    EXPECT_NE(third.result(), QDialog::Accepted);
    RightsInfo rights;
    rights.modifySchedule = 1;
    // Logging in again replaces the rights of the current user while the editor stays open, so the
    // right is checked at the moment of submitting and not when the editor opens.
    LogInAsClerk(u"张三"_s, rights);
    third.OnSubmit();
    EXPECT_EQ(third.result(), QDialog::Accepted);
}

// What a figure box holds reaches data.db as typed: digits and one point, or nothing for 0; the
// amount to the cent from its digits, a count cut to a whole number. Everything else is refused
// with the box's own message and nothing is stored.
TEST_F(WorkReportsTest, TypedFiguresAreStoredAsTypedOrRefused)
{
    struct Case
    {
        const char16_t* contacts;
        const char16_t* amount;
        const char16_t* refusal; // empty: stored
        int storedContacts;
        const char16_t* storedAmount;
    };
    // The two long amounts differ from 0.005 by so little that both become the same double; only
    // rounding on the typed digits can give 0.00 for one and 0.01 for the other. Texts like nan,
    // inf, 0x10 and 1e5 are here because common number parsers accept them. Refused rows leave the
    // stored values out, and the loop never reads them.
    const Case cases[] = {
        {u"", u"", u"", 0, u"0.00"},
        {u"2.9", u"19.995", u"", 2, u"20.00"},
        {u"1", u"0.0049999999999999999999", u"", 1, u"0.00"},
        {u"1", u"0.0050000000000000000001", u"", 1, u"0.01"},
        {u"3", u"nan", u"成交金额应该是数字"},
        {u"3", u"inf", u"成交金额应该是数字"},
        {u"3", u"-inf", u"成交金额应该是数字"},
        {u"3", u"0x10", u"成交金额应该是数字"},
        {u"3", u"1e5", u"成交金额应该是数字"},
        {u"3", u"12元", u"成交金额应该是数字"},
        {u"nan", u"5", u"联系次数应该是数字"},
        {u"0x10", u"5", u"联系次数应该是数字"},
        {u"-", u"5", u"联系次数应该是数字"},
    };
    MessageLog messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.amount).toStdString());
        // Without this the editor would open the report saved by the previous case, and the counts
        // and boxes would no longer belong to the current one.
        ASSERT_TRUE(g_localDb.Execute(u"delete from memberreport"_s));
        messages.Clear();
        CDialogDayReport editor;
        editor.OnInitDialog();
        editor.contactsEdit->setText(QString::fromUtf16(c.contacts));
        editor.amountEdit->setText(QString::fromUtf16(c.amount));
        editor.OnSave();
        const QString refusal = QString::fromUtf16(c.refusal);
        // Compares the whole log: a stored report must give no message at all, a refused one
        // exactly one.
        EXPECT_EQ(messages.Texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        if (!refusal.isEmpty()) {
            EXPECT_NE(editor.result(), QDialog::Accepted);
            EXPECT_EQ(ReportCount(), 0);
            continue;
        }
        EXPECT_EQ(Column(u"select contactcustomer from memberreport"_s, u"contactcustomer"_s),
                  QStringList{QString::number(c.storedContacts)});
        EXPECT_EQ(Column(u"select printf('%.2f', donemoney) as m from memberreport"_s, u"m"_s),
                  QStringList{QString::fromUtf16(c.storedAmount)});
    }
}

TEST_F(WorkReportsTest, WeekAndMonthRefuseASecondReportOfASubmittedPeriod)
{
    // 2026-12-13 is the Sunday that begins the week of 2026-12-16, so the weekly editor finds this
    // row when it opens.
    const int week = AddReport(kWeekReport, u"张三"_s, u"2026-12-13"_s, 1);
    AddReport(kMonthReport, u"张三"_s, u"2026-12-01"_s, 1);
    MessageLog messages;
    CDialogWeekReport weekEditor;
    weekEditor.OnInitDialog();
    EXPECT_EQ(weekEditor.report.memberreportid, week);
    EXPECT_TRUE(weekEditor.replyList->isVisibleTo(&weekEditor));
    weekEditor.OnSave();
    EXPECT_EQ(messages.Last(), u"第50周(2026-12-13~2026-12-19)已经提交，不能重复提交"_s);

    // A new record over the submitted month (the stored row is someone else's view) is refused.
    CDialogMonthReport1 monthEditor;
    monthEditor.OnInitDialog();
    // Clearing the record drops its id, so the refusal has to come from looking up the period in
    // the database and not from the state held by the editor.
    monthEditor.report = MemberReportInfo{};
    monthEditor.summaryEdit->setPlainText(u"总结"_s);
    monthEditor.OnSubmit();
    EXPECT_EQ(messages.Last(), u"第12月(2026-12-01~2026-12-31)已经提交，不能重复提交"_s);

    // Another month has no report: the editor switches to an empty one and saves it.
    monthEditor.dateEdit->setDate(QDate(2027, 1, 20));
    EXPECT_EQ(monthEditor.report.memberreportid, 0);
    EXPECT_EQ(monthEditor.periodEdit->text(), u"第1月(2027-01-01~2027-01-31)"_s);
    EXPECT_FALSE(monthEditor.replyList->isVisibleTo(&monthEditor));
    monthEditor.OnSave();
    ASSERT_EQ(monthEditor.result(), QDialog::Accepted);
    EXPECT_EQ(monthEditor.report.begtime, u"2027-01-01"_s);
    EXPECT_EQ(monthEditor.report.nextplanbegtime, u"2027-02-01"_s);
    // The add time comes from the clock and not from the chosen period, which lies in the
    // following month.
    EXPECT_EQ(monthEditor.report.addtime, u"2026-12-16 10:00:00"_s);
}

TEST_F(WorkReportsTest, OthersSeeOnlySubmittedReports)
{
    AddReport(kDayReport, u"李四"_s, u"2026-12-16"_s, 0);
    CDialogDayReport editor;
    editor.OnInitDialog();
    editor.reporter = u"李四"_s; // a manager looking at 李四's day
    // QDateEdit signals a change only when the date differs. Setting 2026-12-16 again would do
    // nothing after the reporter was replaced, so the date goes to the 15th and back to force a
    // new lookup. 李四's report is only saved, so the editor must come up without one.
    editor.dateEdit->setDate(QDate(2026, 12, 15));
    editor.dateEdit->setDate(QDate(2026, 12, 16));
    EXPECT_EQ(editor.report.memberreportid, 0);
}

TEST_F(WorkReportsTest, RepliesAreWrittenAtOnceAndDeletedByTheirAuthor)
{
    const int id = AddReport(kDayReport, u"李四"_s, u"2026-12-16"_s, 1);
    ReplyReportInfo other;
    other.memberreportid = id;
    other.replycontent = u"不错"_s;
    other.replypersion = u"王五"_s;
    ASSERT_EQ(InsertReplyReport(other), 1);

    LogInAsClerk(u"张三"_s);
    CDialogDayReport editor;
    // A preset report together with modifyMode makes the editor open that report, here one of 李四,
    // instead of looking up the current user's own day.
    editor.report = LoadRowById<MemberReportInfo>(id);
    editor.modifyMode = 1;
    editor.OnInitDialog();
    ASSERT_EQ(editor.replies.size(), 1u);
    DialogScript script;
    script.Next<CDialogReplyReport>([](CDialogReplyReport* d) {
        d->textEdit->setPlainText(u"收到"_s);
        d->OnConfirm();
        return IDOK;
    });
    // The reply reaches the table during this call, without the report being saved or submitted
    // afterwards.
    editor.OnAddReply();
    EXPECT_EQ(Column(u"select replypersion from replyreport order by replyreportid"_s, u"replypersion"_s),
              (QStringList{u"王五"_s, u"张三"_s}));
    EXPECT_EQ(editor.replyList->GetItemText(1, 0), u"收到"_s);

    MessageLog messages;
    // The checks come in order: something must be selected, it must be the user's own reply, and
    // the question must be answered with yes. Answering no leaves both replies in place.
    editor.OnDeleteReply();
    EXPECT_EQ(messages.Last(), u"请选择"_s);
    editor.replyList->SelectOnly(0);
    editor.OnDeleteReply();
    EXPECT_EQ(messages.Last(), u"您只能删除自己的回复"_s);
    editor.replyList->SelectOnly(1);
    messages.Answer(IDNO);
    editor.OnDeleteReply();
    EXPECT_EQ(messages.Last(), u"您确定要删除？"_s);
    EXPECT_EQ(editor.replies.size(), 2u);
    editor.replyList->SelectOnly(1);
    messages.Answer(IDYES);
    editor.OnDeleteReply();
    EXPECT_EQ(Column(u"select replypersion from replyreport"_s, u"replypersion"_s), QStringList{u"王五"_s});
}

// Own reports show in either state, those of others only once submitted. Of the five rows, the
// start filter leaves 张三's one, "全部" gives 2 with 李四's report of 2026-12-12, and choosing 李四 gives
// 1 because his saved one stays hidden.
TEST_F(WorkReportsTest, ListShowsOwnReportsAndOthersSubmittedOnes)
{
    AddReport(kDayReport, u"张三"_s, u"2026-12-10"_s, 0);
    AddReport(kDayReport, u"李四"_s, u"2026-12-11"_s, 0);
    AddReport(kDayReport, u"李四"_s, u"2026-12-12"_s, 1);
    AddReport(kDayReport, u"李四"_s, u"2026-11-12"_s, 1);  // before the period
    AddReport(kWeekReport, u"王五"_s, u"2026-12-13"_s, 1); // another kind
    CReportView view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.Filter(CReportView::kReporterFilter)->CurrentText(), u"张三"_s);
    EXPECT_EQ(view.Reports().size(), 1u);
    view.Filter(CReportView::kReporterFilter)->SetCurrentIndex(0); // 全部
    view.OnQuery();
    ASSERT_EQ(view.Reports().size(), 2u);
    EXPECT_EQ(Cell(view.List(), 1, 3), u"已提交"_s);
    view.Filter(CReportView::kReporterFilter)->Combo()->setCurrentText(u"李四"_s);
    view.OnQuery();
    EXPECT_EQ(view.Reports().size(), 1u);

    NavigationEntry week;
    week.call = u"SetupColumns"_s;
    week.filter = kWeekReport;
    // The reporter filter still names 李四 at this point and would hide 王五's weekly report, so it
    // goes back to "全部" before the kind changes.
    view.Filter(CReportView::kReporterFilter)->SetCurrentIndex(0);
    // Navigation switches the kind of report and reloads the list. The columns follow the kind,
    // hence the caption for the week's summary.
    view.ApplyNavigation(week);
    ASSERT_EQ(view.Reports().size(), 1u);
    EXPECT_EQ(Cell(view.List(), 0, 0), u"周报"_s);
    EXPECT_EQ(view.Columns()[4].caption, u"本周总结"_s);
}

// The reports of the period and the records behind a report's figures: every row of the period's
// days, however the day was written.
TEST_F(WorkReportsTest, ReportsAndTheirRecordsKeepEveryRowOfThePeriodsDays)
{
    for (const PeriodDay& d : PeriodDays()) {
        AddReport(kDayReport, u"王五"_s, d.stored, 1); // submitted: 张三 sees it
        // The company is given the same text as the add time, so the two halves of a listed line
        // are equal and the stored spelling of the day can be cut out again below.
        EXPECT_TRUE(g_localDb.ExecSql(
            u"insert into customers (companyname, contactor, seller, addtime) values(?, '', '王五', ?)"_s,
            {d.stored, d.stored}));
    }
    CReportView view;
    view.OnInitialUpdate();
    view.Filter(CReportView::kPeriodFilter)->SetPeriod(PeriodFirstDay(), PeriodLastDay());
    view.Filter(CReportView::kReporterFilter)->Combo()->setCurrentText(u"王五"_s);
    view.OnQuery();
    QStringList reports;
    for (const MemberReportInfo& r : view.Reports())
        reports << r.begtime;
    reports.sort();
    EXPECT_EQ(reports, PeriodDaysIn());

    std::vector<FinishedThingInfo> added;
    ASSERT_TRUE(LoadFinishedThings(1, u"王五"_s, PeriodFirstDay().toString(u"yyyy-MM-dd"_s),
                                   PeriodLastDay().toString(u"yyyy-MM-dd"_s), &added));
    QStringList customers;
    for (const FinishedThingInfo& c : added)
        customers << c.text.left(c.text.size() / 2); // the add time, then the company named after it
    customers.sort();
    EXPECT_EQ(customers, PeriodDaysIn());
}

// With "全部" every member sees his own reports in any state and every other member's submitted
// ones, whichever members his rights let him pick as reporter.
TEST_F(WorkReportsTest, AllReportersIsOwnReportsAndEveryoneElsesSubmittedOnes)
{
    AddReport(kDayReport, u"张三"_s, u"2026-12-10"_s, 0);
    AddReport(kDayReport, u"李四"_s, u"2026-12-11"_s, 0);
    AddReport(kDayReport, u"李四"_s, u"2026-12-12"_s, 1);
    AddReport(kDayReport, u"王五"_s, u"2026-12-13"_s, 1); // outside the head's department
    AddReport(kDayReport, u"王五"_s, u"2026-12-14"_s, 0);
    struct Case
    {
        const char* who;
        int rightId;
        bool deptRight;
        QStringList reporters; // the drop-down after "全部"
    };
    const Case cases[] = {
        {"plain member", 3, false, {u"张三"_s}},
        {"department head", 3, true, {u"张三"_s, u"李四"_s}},
        {"administrator", -1, false, {u"张三"_s, u"李四"_s, u"王五"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        g_currentUser.rightId = c.rightId;
        g_currentUser.rights = RightsInfo{};
        g_currentUser.rights.viewDeptReports = c.deptRight ? 1 : 0;
        g_currentUser.departmentId = 1;
        // Set alike for all three cases, so differences in the drop-down come from the rights
        // alone. A plain member must not be offered 李四 just because he is in this list.
        g_currentUser.visibleMembers = {g_currentUser.allMembers[0], g_currentUser.allMembers[1]};
        CReportView view;
        view.OnInitialUpdate();
        CStripFilter* reporter = view.Filter(CReportView::kReporterFilter);
        QStringList entries;
        for (int i = 1; i < reporter->Combo()->count(); ++i)
            entries << reporter->Combo()->itemText(i);
        EXPECT_EQ(reporter->Combo()->itemText(0), u"全部"_s);
        EXPECT_EQ(entries, c.reporters);

        reporter->SetCurrentIndex(0);
        view.OnQuery();
        QStringList shown;
        for (const MemberReportInfo& r : view.Reports())
            shown << r.addpersion + r.begtime;
        // Not sorted before comparing, so the order of the list, by date here, is part of the
        // check.
        EXPECT_EQ(shown, (QStringList{u"张三2026-12-10"_s, u"李四2026-12-12"_s, u"王五2026-12-13"_s}));
    }
}

// 修改 opens the report the list has selected, whichever row was clicked and however the list
// was sorted since; with nothing selected it says "请选择".
TEST_F(WorkReportsTest, ModifyOpensTheSelectedReportAfterASort)
{
    AddReport(kDayReport, u"张三"_s, u"2026-12-10"_s, 0);
    const int second = AddReport(kDayReport, u"张三"_s, u"2026-12-12"_s, 0);
    CReportView view;
    view.resize(1200, 600);
    view.OnInitialUpdate();
    ASSERT_EQ(view.List()->GetRowCount(), 2);
    // The click lands on the first row and the key moves the selection on to the second, the
    // report of 2026-12-12. After the sort that report is on top, so using the clicked record or
    // the old row number would open the report of 2026-12-10 instead.
    ClickFirstRowThenKeyDown(view.List(), view.List()->header());
    // 时间 twice: the later report first.
    ClickHeader(view.List()->header(), 1);
    ClickHeader(view.List()->header(), 1);
    DialogScript dialogs;
    int opened = 0;
    dialogs.Next<CWorkReportEditor>([&opened](CWorkReportEditor* d) {
        opened = d->report.memberreportid;
        return IDCANCEL;
    });
    view.RunCommand(ListCommand::Modify);
    EXPECT_EQ(opened, second);

    MessageLog messages;
    view.List()->clearSelection();
    view.RunCommand(ListCommand::Modify);
    EXPECT_EQ(messages.Last(), u"请选择"_s);
}

// The right is checked before anything is deleted, and the refusal leaves the report in place for
// the second attempt. With the right, a yes to the question removes the row from the table and
// from the list.
TEST_F(WorkReportsTest, ListDeleteNeedsTheRightAndAsks)
{
    AddReport(kDayReport, u"张三"_s, u"2026-12-10"_s, 0);
    CReportView view;
    view.OnInitialUpdate();
    ASSERT_EQ(view.List()->GetRecords()->GetCount(), 1);
    MessageLog messages;
    LogInAsClerk(u"张三"_s);
    view.RunCommand(ListCommand::Delete);
    EXPECT_EQ(messages.Last(), u"您没有删除工作报告的权限"_s);
    RightsInfo rights;
    rights.deleteSchedule = 1;
    LogInAsClerk(u"张三"_s, rights);
    view.List()->SelectAllRows();
    messages.Answer(IDYES);
    view.RunCommand(ListCommand::Delete);
    EXPECT_EQ(ReportCount(), 0);
    EXPECT_EQ(view.List()->GetRecords()->GetCount(), 0);
}

// A report whose write fails, added or modified from the list, saved or submitted: the editor
// says so and stays open with everything typed, and the list keeps its rows. A reply whose write
// fails keeps its dialog open the same way. Nothing is written.
TEST_F(WorkReportsTest, EditorsStayOpenWithTheirTextsWhenTheWriteFails)
{
    AddReport(kDayReport, u"张三"_s, u"2026-12-10"_s, 0);
    const int submitted = AddReport(kDayReport, u"张三"_s, u"2026-12-11"_s, 1);
    CReportView view;
    view.OnInitialUpdate();
    ASSERT_EQ(view.List()->GetRecords()->GetCount(), 2);
    MessageLog messages;
    // The user types, saves or submits, and - the editor staying open - gives up.
    const auto typeAndStore = [](bool submit) {
        // The handler returns a number to the dialog script, so it can only use EXPECT checks; the
        // ASSERT macros return without a value and need a void function.
        return std::function<int(CWorkReportEditor*)>([submit](CWorkReportEditor* d) {
            d->summaryEdit->setPlainText(u"拜访三家"_s);
            d->planEdit->setPlainText(u"回访甲公司"_s);
            d->contactsEdit->setText(u"4"_s);
            submit ? d->OnSubmit() : d->OnSave();
            EXPECT_NE(d->result(), QDialog::Accepted);
            EXPECT_EQ(d->summaryEdit->toPlainText(), u"拜访三家"_s);
            EXPECT_EQ(d->planEdit->toPlainText(), u"回访甲公司"_s);
            EXPECT_EQ(d->contactsEdit->text(), u"4"_s);
            return IDCANCEL;
        });
    };
    // Holds the view by reference and is copied into the rows below, so the view must still exist
    // when the rows are run. The list count is checked after the editor closes, to show that a
    // failed write neither adds nor drops a row.
    const auto editFromList = [&view, typeAndStore](bool modify, bool submit) {
        DialogScript dialogs;
        dialogs.Next<CWorkReportEditor>(typeAndStore(submit));
        if (modify) {
            // The first record has to be the saved report of 2026-12-10. Saving the submitted one
            // would be refused for its state, with another message, before any write was tried.
            ASSERT_TRUE(view.List()->SetFocusedRecord(view.List()->GetRecords()->GetAt(0)));
            view.OnModifyReport();
        } else {
            view.OnAddReport();
        }
        EXPECT_EQ(dialogs.Count(), 1);
        EXPECT_EQ(view.List()->GetRecords()->GetCount(), 2);
    };
    const QString failed = u"保存工作报告失败"_s;
    std::vector<RefusedWrite> rows;
    // Adding works on 2026-12-16, which has no report, so it runs into the blocked insert;
    // modifying a stored report runs into the blocked update. Each is tried with save and with
    // submit, four rows with the same message.
    for (bool submit : {false, true}) {
        rows.push_back({submit ? "add and submit" : "add and save", u"before insert on memberreport"_s,
                        [editFromList, submit] { editFromList(false, submit); }, failed});
        rows.push_back({submit ? "modify and submit" : "modify and save", u"before update on memberreport"_s,
                        [editFromList, submit] { editFromList(true, submit); }, failed});
    }
    rows.push_back({"reply", u"before insert on replyreport"_s,
                    [submitted] {
                        CDialogDayReport editor;
                        editor.report = LoadRowById<MemberReportInfo>(submitted);
                        editor.modifyMode = 1;
                        editor.OnInitDialog();
                        DialogScript dialogs;
                        dialogs.Next<CDialogReplyReport>([](CDialogReplyReport* d) {
                            d->textEdit->setPlainText(u"收到"_s);
                            d->OnConfirm();
                            EXPECT_NE(d->result(), QDialog::Accepted);
                            EXPECT_EQ(d->textEdit->toPlainText(), u"收到"_s);
                            return IDCANCEL;
                        });
                        editor.OnAddReply();
                        EXPECT_EQ(dialogs.Count(), 1);
                        EXPECT_TRUE(editor.replies.empty());
                    },
                    u"保存回复失败"_s});
    CheckRefusedWrites(rows, {"memberreport", "replyreport"}, messages);
}

// Runs the whole path from the registered command: the editor opens, the submit stores the report,
// and the list, empty before, shows it without a query by the test.
TEST_F(WorkReportsTest, ToolbarCommandOpensTheDayEditorAndStoresItsReport)
{
    RegisterFollowupModule();
    CReportView view;
    view.OnInitialUpdate();
    DialogScript script;
    script.Next<CDialogDayReport>([](CDialogDayReport* d) {
        d->summaryEdit->setPlainText(u"今日拜访"_s);
        d->OnSubmit();
        return IDOK;
    });
    // The module has to be registered first, since the command is found through the registry by
    // its id.
    ASSERT_TRUE(RunRegisteredCommand(ID_ADD_WORK_PLAN, &view));
    EXPECT_EQ(Column(u"select summary from memberreport where reportstatus = 1"_s, u"summary"_s),
              QStringList{u"今日拜访"_s});
    EXPECT_EQ(view.List()->GetRecords()->GetCount(), 1);
}

// Both end days count in full: the entry at 18:00 on 2026-12-19 is listed, the one of 2026-12-20
// is not. No member is set, so the dialog takes the current user, and 李四's entry inside the range
// stays out.
TEST_F(WorkReportsTest, ScheduleReferenceListsTheMembersDaysInclusive)
{
    InsertSchedule(u"张三"_s, u"2026-12-13 09:00:00"_s, u"周日"_s);
    InsertSchedule(u"张三"_s, u"2026-12-19 18:00:00"_s, u"周六"_s, 1);
    InsertSchedule(u"张三"_s, u"2026-12-20 09:00:00"_s, u"下周"_s);
    InsertSchedule(u"李四"_s, u"2026-12-15 09:00:00"_s, u"别人的"_s);
    CDialogTimeScheduleAss reference;
    reference.beginDate = u"2026-12-13"_s;
    reference.endDate = u"2026-12-19"_s;
    reference.OnInitDialog();
    EXPECT_EQ(reference.captionLabel->text(), u"张三: 2026-12-13~2026-12-19日程"_s);
    ASSERT_EQ(reference.schedules.size(), 2u);
    EXPECT_EQ(reference.schedules[1].content, u"周六"_s);
    EXPECT_FALSE(reference.columns[0].column->IsVisible());
}
