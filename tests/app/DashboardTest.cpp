/*
 * Checks the dashboard pane against a test database: reminder counts and popups, month targets,
 * announcements, the stored column layout and the geometry. MakeFrame builds a main frame,
 * installs its panes and fetches the dashboard view, which has already read the tables by then, so
 * rows are normally written before that call. Later changes arrive through saves and a run of the
 * event loop, through direct calls on the view, or with a new frame. Dates are judged against the
 * fixed clock and people against the global current user, both set up by the fixture. Cells are
 * mostly read back as text through Row.
 */
#include "app/AdView.h"
#include "app/GuideView.h"
#include "app/MainFrame.h"
#include "app/SetView.h"
#include "app/ShellPanes.h"
#include "common/RecordEvents.h"
#include "common/ViewRegistry.h"
#include "common/hooks/TeamDialogs.h"
#include "customers/CustomerEditRules.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "followup/ContactRecords.h"
#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "sales/OrderEditing.h"
#include "sales/ReturnEditing.h"
#include "support/Fixtures.h"
#include "support/LargeSums.h"

#include "NavigationFixture.h"

#include <QCoreApplication>
#include <QHeaderView>

#include <memory>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds one frame at a time together with the user, clock and message log that the dashboard
// depends on. The clock and the log are members, so they are in place before SetUp runs and
// outlive the frame.
class DashboardTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The database comes first, since everything the tests do afterwards goes through
        // g_localDb.
        DbTest::SetUp();
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        g_currentUser.rightId = -1;
        g_currentUser.account = u"zhang"_s;
        g_currentUser.name = u"张三"_s;
        // The order matters: the target list shows one row per member, and the tests expect 张三 in
        // row 0, 李四 in row 1 and Wang in row 2.
        for (const QString& name : {u"张三"_s, u"李四"_s, u"Wang"_s}) {
            DeptMemberInfo m;
            m.departmentname = u"销售部"_s;
            m.name = name;
            g_currentUser.allMembers.push_back(m);
        }
    }
    // Takes things down in reverse: the frame goes while the database and the user are still
    // there, because the view stores its layout on the way out and may still look at both.
    void TearDown() override
    {
        frame.reset();
        // No event loop runs between tests, so objects handed to deleteLater would otherwise live
        // on into the next test. A null receiver means the pending deletions of all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }

    // Static, so that the lambdas without captures in the tests can call it. A failed ASSERT_TRUE
    // records the failure and returns from this helper; the calling test carries on.
    static void Exec(const QString& sql, const QVariantList& params)
    {
        ASSERT_TRUE(g_localDb.ExecSql(sql, params)) << sql.toStdString();
    }

    // Assigning to frame constructs the new window before the old one is destroyed. A test that
    // needs the old one gone first, for example to have its layout written, calls frame.reset()
    // beforehand.
    void MakeFrame()
    {
        frame = std::make_unique<CMainFrame>();
        InstallShellPanes(frame.get());
        ad = AdViewOf(frame.get());
        ASSERT_TRUE(ad);
    }

    // Returns the texts of one row by column index. A row past the end gives an empty list rather
    // than a failure, so callers that index the result first assert the row count or know that it
    // is fixed.
    QStringList Row(CStripeListCtrl* list, int row) const
    {
        QStringList texts;
        for (int c = 0; row < list->GetItemCount() && c < list->GetColumnCount(); ++c)
            texts << list->GetItemText(row, c);
        return texts;
    }

    FixedClock clock{QDateTime(QDate(2026, 5, 15), QTime(10, 0))};
    std::unique_ptr<CMainFrame> frame;
    CAdView* ad = nullptr;
    MessageLog messages;
};

// Each category gets rows on both sides of its condition, so a count that ignores the person, the
// state or the date comes out too high.
TEST_F(DashboardTest, ReminderCountsForTodayAndOnePopupPerCategoryWithACount)
{
    const QString me = u"张三"_s;
    // One of the four counts: open, mine and today. The others fail on one condition each, being
    // finished, someone else's, or from yesterday.
    for (const auto& [status, person, time] :
         {std::tuple{0, me, u"2026-05-15 09:00:00"_s}, std::tuple{1, me, u"2026-05-15 11:00:00"_s},
          std::tuple{0, u"李四"_s, u"2026-05-15 09:00:00"_s}, std::tuple{0, me, u"2026-05-14 09:00:00"_s}})
        Exec(u"insert into timeschedule (finishstatus, procpersion, scheduletime) values(?, ?, ?)"_s,
             {status, person, time});
    // Birthdays recur: month and day count, whatever the year of birth.
    for (const QString& birthday : {u"1980-05-15"_s, u"1995-05-15"_s, u"1980-05-16"_s, u""_s})
        Exec(u"insert into contactor (birthday) values(?)"_s, {birthday});
    // Due today but already finished, so the receivables count stays 0. This is the one category
    // without a popup.
    Exec(u"insert into yingshou (isyingshoufinish, responspersion, expectrecvtime) values(1, ?, ?)"_s,
         {me, u"2026-05-15"_s});
    // Sent on the 14th and expected today: it counts as an arrival, index 3, and no longer as a
    // delivery to send, index 4.
    Exec(u"insert into delivery (deliverypersion, expectarrivetime, deliverytime, expectdeliverytime) "
         "values(?, ?, ?, ?)"_s,
         {me, u"2026-05-15"_s, u"2026-05-14"_s, u"2026-05-14"_s});
    // Not sent yet and due since the 10th, so it counts as a delivery to send. Its arrival on the
    // 20th keeps it out of the arrivals.
    Exec(u"insert into delivery (deliverypersion, expectarrivetime, deliverytime, expectdeliverytime) "
         "values(?, ?, '', ?)"_s,
         {me, u"2026-05-20"_s, u"2026-05-10"_s});
    // Also unsent, but not due before tomorrow, so it adds to neither delivery count.
    Exec(u"insert into delivery (deliverypersion, expectarrivetime, deliverytime, expectdeliverytime) "
         "values(?, ?, '', ?)"_s,
         {me, u"2026-05-20"_s, u"2026-05-16"_s});
    // Open plans count from their day onwards: the 1st and the 15th give 2. The finished plan and
    // the one for the 16th are left out.
    for (const auto& [status, time] : {std::pair{0, u"2026-05-01"_s}, std::pair{0, u"2026-05-15"_s},
                                       std::pair{1, u"2026-05-01"_s}, std::pair{0, u"2026-05-16"_s}})
        Exec(u"insert into aftersellreturnplan (status, appointpersion, plantime) values(?, ?, ?)"_s,
             {status, me, time});

    MakeFrame();
    const int expected[] = {1, 2, 0, 1, 1, 2};
    ASSERT_EQ(ad->reminderList->GetItemCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ad->reminders[static_cast<size_t>(i)].count, expected[i])
            << ad->reminders[i].name.toStdString();
        // The cell is checked besides the stored count, since the list text is written separately
        // from the number.
        EXPECT_EQ(Row(ad->reminderList, i)[1], QString::number(expected[i]));
    }
    // Five of the six counts are above zero. The links skip the empty category, so link 2 belongs
    // to category 3, the arrivals, and not to category 2.
    ASSERT_EQ(frame->PopupLinks().size(), 5u);
    EXPECT_EQ(frame->PopupLinks()[0].navText, u"本日日程/回访"_s);
    EXPECT_EQ(frame->PopupLinks()[2].navText, u"到货提醒"_s);
    EXPECT_EQ(frame->Popups().size(), 5u);

    // A refresh raises the popups of every category with a count again.
    ad->CountReminders();
    ad->RaiseReminderPopups();
    // Links are added and not replaced: 5 from the start and 5 from the second round make 10.
    EXPECT_EQ(frame->PopupLinks().size(), 10u);
}

// After 清空所有数据 the dashboard shows the new, empty data at once: no reminder counts, no
// announcement, only the administrator's targets, and no popup.
TEST_F(DashboardTest, ClearingAllDataEmptiesWhatTheDashboardShows)
{
    Exec(u"insert into timeschedule (finishstatus, procpersion, scheduletime) values(0, ?, ?)"_s,
         {u"张三"_s, u"2026-05-15 09:00:00"_s});
    Exec(u"insert into aftersellreturnplan (status, appointpersion, plantime) values(0, ?, ?)"_s,
         {u"张三"_s, u"2026-05-01"_s});
    Exec(u"insert into annoucement (annname, anncontent, annstatus, anntime, annpersion) "
         u"values('旧公告', '旧公告', 1, '2026-05-01 09:00:00', '李四')"_s,
         {});
    MakeFrame();
    ASSERT_EQ(Row(ad->reminderList, 0)[1], u"1"_s);
    ASSERT_EQ(ad->announcementList->GetItemCount(), 1);
    ASSERT_EQ(ad->targetList->GetItemCount(), 3);
    // The links pile up over the frame's life, so the test compares with this number at the end
    // instead of expecting zero.
    const size_t popups = frame->PopupLinks().size();

    // This settings view is created outside the frame, so nothing here hands the change to the
    // dashboard directly.
    CSetView settings;
    // The answer has to be queued before the command runs, because the command asks for
    // confirmation while it is running.
    messages.Answer(IDYES);
    settings.OnClearAllData();
    // Clearing also replaces the signed-in user, and with it the members. That is why the target
    // list shrinks from three rows to a single one for admin.
    ASSERT_EQ(g_currentUser.account, u"admin"_s);
    // The refresh reaches the dashboard through the event loop; without this call the lists could
    // still show the old data.
    QCoreApplication::processEvents();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Row(ad->reminderList, i)[1], u"0"_s) << i;
    EXPECT_EQ(ad->announcementList->GetItemCount(), 0);
    ASSERT_EQ(ad->targetList->GetItemCount(), 1);
    EXPECT_EQ(Row(ad->targetList, 0)[1], u"admin"_s);
    EXPECT_EQ(frame->PopupLinks().size(), popups);
}

TEST_F(DashboardTest, WithoutRemindersNoPopupAndDoubleClicksSelectTheirNavigationItem)
{
    // The rows must exist before the frame is made, since the double clicks below look for their
    // items in the navigation tree built from them.
    SeedNavigationRows();
    MakeFrame();
    EXPECT_EQ(frame->PopupLinks().size(), 0u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Row(ad->reminderList, i)[1], u"0"_s);

    QStringList requested;
    QObject::connect(frame.get(), &CMainFrame::navigationRequested,
                     [&requested](const QString& caption) { requested << caption; });
    // Row 3 has an item of its own in the seeded tree, so one request is enough and the matching
    // view becomes the working view.
    ad->OnDblclkReminderList(3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(requested, QStringList{u"已发货物"_s});
    EXPECT_EQ(ViewClassOf(frame->WorkingView()), u"CDeliveryView"_s);

    // No item "回款计划": the row goes where its popup goes.
    requested.clear();
    ad->OnDblclkReminderList(2);
    // Both captions are recorded, in this order: the first request finds no item, and the second
    // one opens the view.
    EXPECT_EQ(requested, (QStringList{u"回款计划"_s, u"应收账款"_s}));
    EXPECT_EQ(ViewClassOf(frame->WorkingView()), u"CYingShouView"_s);

    // No row under the mouse gives -1, which must end in a message and not in an index into the
    // reminders.
    ad->OnDblclkReminderList(-1);
    EXPECT_EQ(messages.Last(), u"请选择"_s);
}

// The expected rows can be worked out by hand. For 张三, sales of 1200 against 1000 are 120%, and 2
// new customers against 2 are 100%. For 李四, a deal of 500 less a return of 200 leaves 300 against
// targets of 300 + 200, which is 60%.
TEST_F(DashboardTest, MonthTargetsAgainstTheMonthsFiguresWithColouredRatios)
{
    const auto target = [](const QString& who, const QString& begin, double sales, double deals,
                           double fresh) {
        Exec(u"insert into targetinfo (targettype, procpersion, begtime, sellprice, donecustomer, "
             u"newcustomer) "
             "values(0, ?, ?, ?, ?, ?)"_s,
             {who, begin, sales, deals, fresh});
    };
    target(u"张三"_s, u"2026-05-01"_s, 1000, 3, 2);
    target(u"李四"_s, u"2026-05-01"_s, 300, 1, 0);
    // A begin time written with midnight is the same first day as the plain date, so both rows of
    // 李四 add up to 500 in sales and 2 deals.
    target(u"李四"_s, u"2026-05-01 00:00:00"_s, 200, 1, 0);
    target(u"李四"_s, u"2026-05-02"_s, 9999, 9, 9); // does not begin on the first: not counted
    // The member is called Wang, so names are matched without regard to case; his sales target
    // must show as 100.00.
    target(u"WANG"_s, u"2026-05-01"_s, 100, 0, 0);
    // Another targettype for the same person and day. If it were added, the sales target of 张三
    // would read 6000.00 instead of 1000.00.
    Exec(u"insert into targetinfo (targettype, procpersion, begtime, sellprice) values(1, ?, ?, 5000)"_s,
         {u"张三"_s, u"2026-05-01"_s});

    const auto deal = [](const QString& who, const QString& when, double price) {
        Exec(u"insert into transactionlog (seller, donetime, doneprice) values(?, ?, ?)"_s,
             {who, when, price});
    };
    // The one deal of 张三 that belongs to May. With the two April deals his sales would be 2700 and
    // his deals 3.
    deal(u"张三"_s, u"2026-05-03 10:00:00"_s, 1200);
    deal(u"张三"_s, u"2026-04-03 10:00:00"_s, 800);
    deal(u"张三"_s, u"2026-04-30 23:59:00"_s, 700); // the last evening of April is April's
    deal(u"李四"_s, u"2026-05-06 10:00:00"_s, 500);
    // A return lowers the sales sum but not the number of deals: 李四 keeps 1 deal of 2, which is
    // 50%.
    Exec(u"insert into returngoods (sellor, returnmoney, returntime) values(?, 200, ?)"_s,
         {u"李四"_s, u"2026-05-07 10:00:00"_s});
    // Two customers fall in May. The three from 30 April, up to the last second of the day, test
    // the lower end of the month.
    for (const QString& when : {u"2026-05-02 10:00:00"_s, u"2026-05-14 10:00:00"_s, u"2026-04-30 10:00:00"_s,
                                u"2026-04-30 20:00:00"_s, u"2026-04-30 23:59:59"_s})
        Exec(u"insert into customers (seller, addtime) values(?, ?)"_s, {u"张三"_s, when});

    MakeFrame();
    ASSERT_EQ(ad->targetList->GetItemCount(), 3);
    // The texts are, in order: row number, name, then achieved, target and ratio for sales, for
    // deals and for new customers.
    struct Expected
    {
        QStringList texts;
        bool met[3]; // sales, deals, new customers
    };
    // Ratios are cut to whole percent before two decimals are shown: 1 deal of 3 gives 33.00%, not
    // 33.33%. A target of zero gives 0.00% and counts as not met, so nothing is divided by zero.
    const Expected rows[] = {
        {{u"1"_s, u"张三"_s, u"1200.00"_s, u"1000.00"_s, u"120.00%"_s, u"1"_s, u"3"_s, u"33.00%"_s, u"2"_s,
          u"2"_s, u"100.00%"_s},
         {true, false, true}},
        {{u"2"_s, u"李四"_s, u"300.00"_s, u"500.00"_s, u"60.00%"_s, u"1"_s, u"2"_s, u"50.00%"_s, u"0"_s,
          u"0"_s, u"0.00%"_s},
         {false, false, false}},
        {{u"3"_s, u"Wang"_s, u"0.00"_s, u"100.00"_s, u"0.00%"_s, u"0"_s, u"0"_s, u"0.00%"_s, u"0"_s, u"0"_s,
          u"0.00%"_s},
         {false, false, false}},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Row(ad->targetList, i), rows[i].texts);
        // The three ratio columns. Red marks a target that is reached, from 100% upwards, and
        // green one that is not.
        const int columns[] = {4, 7, 10};
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(ad->targetList->CellTextColor(i, columns[k]),
                      rows[i].met[k] ? QColor(255, 0, 0) : QColor(0, 255, 0))
                << i << " column " << columns[k];
        // the other cells keep black text; the rows keep their stripes
        EXPECT_EQ(ad->targetList->CellTextColor(i, 2), QColor(Qt::black));
        // Colouring a cell's text must leave its background alone, otherwise the stripes would
        // break at the ratio columns.
        EXPECT_EQ(ad->targetList->CellBackColor(i, 4),
                  i % 2 == 0 ? ad->targetList->EvenRowColor() : ad->targetList->OddRowColor());
    }
}

TEST_F(DashboardTest, TheMonthsSalesOfTheLargestAmountsAreExact)
{
    // 张三's deals and targets are the amounts; 李四 took the amounts back as returns.
    for (const LargeSumCase& c : LargeSumCases()) {
        SCOPED_TRACE(c.what);
        // Every case starts from empty tables, or the amounts of the previous one would be summed
        // in. A table name cannot be a bound parameter, so it is joined into the statement.
        for (const char* table : {"transactionlog", "returngoods", "targetinfo"})
            ASSERT_TRUE(g_localDb.Execute(u"delete from "_s + QLatin1String(table), {}));
        for (double amount : c.amounts) {
            Exec(u"insert into transactionlog (seller, donetime, doneprice) values(?, ?, ?)"_s,
                 {u"张三"_s, u"2026-05-03 10:00:00"_s, amount});
            Exec(u"insert into targetinfo (targettype, procpersion, begtime, sellprice) values(0, ?, ?, ?)"_s,
                 {u"张三"_s, u"2026-05-01"_s, amount});
            Exec(u"insert into returngoods (sellor, returnmoney, returntime) values(?, ?, ?)"_s,
                 {u"李四"_s, amount, u"2026-05-07 10:00:00"_s});
        }
        // The old frame goes first, and the new one then reads the rows just written.
        frame.reset();
        MakeFrame();
        ASSERT_EQ(ad->targetList->GetItemCount(), 3);
        const QString sum = QString::fromLatin1(c.sum);
        // The sign is turned in the text. Going through a double could round the last digits,
        // which are the very thing under test.
        const QString less = sum.startsWith(u'-') ? sum.mid(1) : u'-' + sum;
        EXPECT_EQ(Row(ad->targetList, 0).mid(1, 4), (QStringList{u"张三"_s, sum, sum, u"100.00%"_s}));
        // 李四 has returns and no deals, so his sales are zero minus the sum. Without a target the
        // ratio stays at 0.00%.
        EXPECT_EQ(Row(ad->targetList, 1).mid(1, 4), (QStringList{u"李四"_s, less, u"0.00"_s, u"0.00%"_s}));
    }
}

// The dashboard is built before each save and never called afterwards, so a changed cell proves
// that saving itself announces the change.
TEST_F(DashboardTest, SavingAnOrderReturnCustomerOrContactRecordRefreshesTheMonthTargets)
{
    // One save with the cell it should change in the row of 张三: column 2 holds the month's sales
    // and column 8 the new customers.
    struct Case
    {
        const char* what;
        std::function<void()> save;
        int column;
        QString before;
        QString after;
    };
    const Case cases[] = {
        {"order",
         [] {
             TransactionInfo order;
             order.seller = u"张三"_s;
             order.donetime = u"2026-05-10 09:00:00"_s;
             order.doneprice = 250;
             std::vector<TransactionProductInfo> lines;
             ASSERT_TRUE(StoreOrder(order, lines, {}));
         },
         2, u"0.00"_s, u"250.00"_s},
        {"customer",
         [] {
             CustomerInfo customer;
             customer.companyname = u"新公司"_s;
             customer.contactor = u"王五"_s;
             customer.seller = u"张三"_s;
             customer.addtime = u"2026-05-10 09:00:00"_s;
             ASSERT_TRUE(InsertCustomerWithPrimaryContactor(&customer));
         },
         8, u"0"_s, u"1"_s},
        // A contact record changes no figure of its own; the deal written behind the list's back
        // shows once the record is saved.
        {"contact record",
         [] {
             Exec(u"insert into transactionlog (seller, donetime, doneprice) values(?, ?, ?)"_s,
                  {u"张三"_s, u"2026-05-11 09:00:00"_s, 75});
             ContactRecordInfo record;
             record.compname = u"新公司"_s;
             record.member = u"张三"_s;
             record.contacttime = u"2026-05-15 09:00:00"_s;
             ASSERT_TRUE(StoreNewContactRecord(&record));
         },
         2, u"0.00"_s, u"75.00"_s},
        // A return takes its refund off the month's sales once it is stored.
        {"return",
         [] {
             // The deal is written directly and announces nothing. The final 150.00 is 250 - 100,
             // so it needs a refresh that comes after the return is stored; an earlier one would
             // show 250.00.
             Exec(u"insert into transactionlog (seller, donetime, doneprice) values(?, ?, ?)"_s,
                  {u"张三"_s, u"2026-05-11 09:00:00"_s, 250});
             ReturnGoodsInfo bill;
             bill.sellor = u"张三"_s;
             bill.returntime = u"2026-05-12 09:00:00"_s;
             bill.returnmoney = 100;
             std::vector<ReturnProductInfo> lines;
             ASSERT_TRUE(StoreReturnBill(bill, lines));
         },
         2, u"0.00"_s, u"150.00"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Deals and customers are cleared so that each case starts from its before value. Returns
        // are not, which works because the return case is the last; a case added after it would
        // start with 100 taken off.
        g_localDb.ExecSql(u"delete from transactionlog"_s, {});
        g_localDb.ExecSql(u"delete from customers"_s, {});
        MakeFrame();
        ASSERT_EQ(ad->targetList->GetItemText(0, 1), u"张三"_s);
        EXPECT_EQ(ad->targetList->GetItemText(0, c.column), c.before);
        c.save();
        // The announced change is handled in the event loop, so the cell is read after the pending
        // events have run.
        QCoreApplication::processEvents();
        EXPECT_EQ(ad->targetList->GetItemText(0, c.column), c.after);
        frame.reset();
    }
}

TEST_F(DashboardTest, HeaderClicksSortAndTheLayoutIsStoredWhenTheViewGoes)
{
    MakeFrame();
    ASSERT_EQ(ad->targetList->GetItemCount(), 3);
    // Reads the names as shown, so it follows each sort. It goes through ad each time and thus
    // always sees the current frame.
    const auto names = [this] {
        QStringList n;
        for (int i = 0; i < ad->targetList->GetItemCount(); ++i)
            n << ad->targetList->GetItemText(i, 1);
        return n;
    };
    EXPECT_EQ(names(), (QStringList{u"张三"_s, u"李四"_s, u"Wang"_s}));
    // Clicks on the list's own header; the list's sort mark follows the sorted column, pointing
    // down while the larger values come first.
    QHeaderView* header = ad->targetList->horizontalHeader();
    // Emits the header's signal by hand, which runs the same slots as a mouse click without
    // depending on pixel positions.
    const auto click = [header](int column) { Q_EMIT header->sectionClicked(column); };
    click(1); // GBK order: "张" after "李"
    EXPECT_EQ(names(), (QStringList{u"张三"_s, u"李四"_s, u"Wang"_s}));
    // On a first click sortFlag is true while the list's own mark says descending. The two are
    // opposites, here and after the second click.
    EXPECT_TRUE(ad->sortFlag);
    EXPECT_EQ(ad->targetList->GetSortColumn(), 1);
    EXPECT_FALSE(ad->targetList->IsSortAscending());
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    click(1);
    EXPECT_EQ(names(), (QStringList{u"Wang"_s, u"李四"_s, u"张三"_s}));
    EXPECT_FALSE(ad->sortFlag);
    EXPECT_TRUE(ad->targetList->IsSortAscending());
    click(0); // numbers only
    // Column 0 is just the running number: the names stay where they are and the numbers still
    // start at 1, although the sort mark moves to this column.
    EXPECT_EQ(names(), (QStringList{u"Wang"_s, u"李四"_s, u"张三"_s}));
    EXPECT_EQ(ad->targetList->GetItemText(0, 0), u"1"_s);
    EXPECT_EQ(ad->targetList->GetSortColumn(), 0);
    // Leaves column 1 sorted with sortFlag true, the state that is expected in the stored layout.
    click(1);

    // The reminder and announcement lists do not sort: their headers take no clicks.
    EXPECT_FALSE(ad->reminderList->horizontalHeader()->sectionsClickable());
    EXPECT_FALSE(ad->announcementList->horizontalHeader()->sectionsClickable());

    // Takes the column at position 2 to the front. The order is then 2, 0, 1, 3 and so on, hence
    // col0 is 2 and col1 is 0.
    ad->targetList->horizontalHeader()->moveSection(2, 0);
    // The layout is written when the view is destroyed, so the file can be checked only after
    // this.
    frame.reset();
    const QString ini = ConfigPath(u"adplan.ini"_s);
    EXPECT_EQ(GetProfileInt(ini, u"ColumnOrder"_s, u"colcount"_s), 11);
    EXPECT_EQ(GetProfileInt(ini, u"ColumnOrder"_s, u"col0"_s), 2);
    EXPECT_EQ(GetProfileInt(ini, u"ColumnOrder"_s, u"col1"_s), 0);
    EXPECT_EQ(GetProfileInt(ini, u"ColumnOrder"_s, u"nSortedCol"_s), 1);
    // This value comes back as sortFlag, so 1 stands for larger names first here, despite the
    // key's name.
    EXPECT_EQ(GetProfileInt(ini, u"ColumnOrder"_s, u"bAscending"_s), 1);

    // The next start restores the order and sorts by the stored column.
    MakeFrame();
    EXPECT_EQ(ad->targetList->horizontalHeader()->logicalIndex(0), 2);
    EXPECT_EQ(ad->sortColumn, 1);
    EXPECT_TRUE(ad->sortFlag);
}

TEST_F(DashboardTest, AnnouncementsForTheHomePageNewestFirst)
{
    const auto add = [](int status, const QString& time, const QString& text, const QString& who) {
        Exec(
            u"insert into annoucement (annname, anncontent, annstatus, anntime, annpersion) values(?, ?, ?, ?, ?)"_s,
            {text, text, status, time, who});
    };
    // Older rows are added first, so the expected order cannot come from the order of insertion.
    add(1, u"2013-04-11 10:00:00"_s, u"旧公告"_s, u"李四"_s);
    add(1, u"2013-04-12 09:00:00"_s, u"新公告"_s, u"王五"_s);
    // Status 0 keeps this one off the home page although it has the newest time: four rows are
    // written and three are shown.
    add(0, u"2013-04-13 09:00:00"_s, u"草稿"_s, u"张三"_s);
    // A time that cannot be read does not drop the announcement; it sorts after all those with a
    // real time.
    add(1, u"不是时间"_s, u"无时间"_s, u"张三"_s);
    MakeFrame();
    ASSERT_EQ(ad->announcementList->GetItemCount(), 3);
    EXPECT_EQ(Row(ad->announcementList, 0), (QStringList{u"2013-04-12 09:00:00"_s, u"新公告"_s, u"王五"_s}));
    EXPECT_EQ(Row(ad->announcementList, 1)[1], u"旧公告"_s);
    EXPECT_EQ(Row(ad->announcementList, 2)[1], u"无时间"_s);
    // With no announcement dialog installed, the text is shown in a message box, which the log
    // records.
    ad->OnDblclkAnnouncementList(0);
    EXPECT_TRUE(messages.Last().contains(u"新公告"_s));
}

TEST_F(DashboardTest, TargetsAndAnnouncementsOpenTheTeamModulesDialogs)
{
    Exec(
        u"insert into annoucement (annname, anncontent, annstatus, anntime, annpersion) values(?, ?, 1, ?, ?)"_s,
        {u"公告"_s, u"内容"_s, u"2026-05-14 09:00:00"_s, u"李四"_s});
    MakeFrame();
    ad->OnSetTarget();
    // Without an installed dialog the command reports that the module is not ready and changes
    // nothing.
    EXPECT_EQ(messages.Texts(), QStringList{u"团队管理模块尚未完成"_s});

    int targets = 0;
    QString shown;
    // a target set in the dialog shows as soon as the dialog closes
    TargetSettingsDialog().Install([&] {
        ++targets;
        Exec(u"insert into targetinfo (targettype, procpersion, begtime, sellprice) values(0, ?, ?, 800)"_s,
             {u"李四"_s, u"2026-05-01"_s});
    });
    AnnouncementDialog().Install([&](const AnnouncementInfo& a) { shown = a.annname + a.anncontent; });
    // Drops the earlier message, so that an empty log at the end proves that both commands used
    // their dialogs.
    messages.Clear();
    ad->OnSetTarget();
    ad->OnDblclkAnnouncementList(0);
    EXPECT_EQ(targets, 1);
    QStringList targetsOfLi;
    // Looks the row up by name instead of relying on its position. value(1) yields an empty text
    // where an index past the end would be an error.
    for (int i = 0; i < ad->targetList->GetItemCount(); ++i)
        if (Row(ad->targetList, i).value(1) == u"李四"_s)
            targetsOfLi = Row(ad->targetList, i).mid(2, 2);
    EXPECT_EQ(targetsOfLi, (QStringList{u"0.00"_s, u"800.00"_s}));
    EXPECT_EQ(shown, u"公告内容"_s);
    EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(DashboardTest, TheTargetsTakeTheWidthTheRemindersAndAnnouncementsLeave)
{
    MakeFrame();
    // Child geometry is worked out once the window is shown, so the sizes below would mean little
    // for a hidden frame.
    frame->show();
    for (int frameWidth : {1100, 1500}) {
        frame->resize(frameWidth, 800);
        QCoreApplication::processEvents();
        // The limits are taken from the view's own width, since the frame shares its width with
        // other panes.
        const int width = ad->width();
        const QRect targets = ad->targetList->geometry();
        const QRect reminders = ad->reminderList->geometry();
        const QRect announcements = ad->announcementList->geometry();
        EXPECT_EQ(reminders.width(), 205) << width;
        EXPECT_EQ(announcements.width(), 305) << width;
        EXPECT_LT(targets.right(), reminders.left()) << width;
        EXPECT_LT(reminders.right(), announcements.left()) << width;
        // The two fixed lists use 205 + 305 = 510, and 540 leaves 30 for the gaps. A view 1000
        // wide must therefore give the targets at least 460.
        EXPECT_GE(targets.width(), width - 540) << width;
        EXPECT_LE(announcements.right(), width) << width;
        // All three lists use nearly the full height; the 30 left over is room for the button
        // above the targets.
        for (const QRect& list : {targets, reminders, announcements})
            EXPECT_GE(list.height(), ad->height() - 30) << width;
        EXPECT_LT(ad->setTargetButton->geometry().bottom(), targets.top()) << width;
    }
}

} // namespace
