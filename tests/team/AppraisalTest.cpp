/*
 * Checks the sales figures worked out per member for a period of days, first from the computing
 * functions, then through CAppraisalView and its hooks to the statistics dialogs. Deals, customers
 * and contact records are inserted as raw rows, so that odd dates and times can be stored too.
 * Tests that depend on the view's own period fix the clock before they build the view, as that
 * period runs from the first of the month to today. The login comes first as well, because it
 * decides which members are listed.
 */
#include "TeamFixture.h"

#include "common/RegistrySnapshot.h"
#include "common/hooks/StatsDialogs.h"
#include "lists/StripeListCtrl.h"
#include "team/AppraisalStats.h"
#include "team/AppraisalView.h"

#include <QLabel>

namespace {

const QString kNoSeller = QString::fromUtf16(kNoSellerName);

class AppraisalTest : public TeamTest
{
protected:
    // A deal of `price` of which `owed` is still to be received.
    static void Deal(const QString& seller, const QString& done, double price, int paid, double owed,
                     int customer = 1, int contractNeed = 0, int contractStatus = 0)
    {
        // The received part is stored as price less owed, also for a paid deal: price 200 and owed
        // 50 give 150 received and 50 owed beside ispaid 1. A failed ASSERT_EQ returns from this
        // helper alone; the test itself goes on.
        ASSERT_EQ(
            g_localDb.ExecSql(
                QStringLiteral("insert into transactionlog (seller, donetime, doneprice, ispaid, "
                               "areadyrecvprice, yingshouprice, customerid, contactneed, contactstatus) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {seller, done, price, paid, price - owed, owed, customer, contractNeed, contractStatus}),
            1);
    }
    static void Contact(const QString& member, const QString& added, const QString& contacted)
    {
        ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("insert into contactrecord (member, addtime, contacttime) "
                                                   "values (?, ?, ?)"),
                                    {member, added, contacted}),
                  1);
    }
};

TEST_F(AppraisalTest, CountsTheDaysOfThePeriodWholeAndTheUnpaidRuleOnMemberAndDay)
{
    const QString who = QStringLiteral("业务乙");
    // The deals get the ids 1 to 7 in this order, so the three that count are 2, 3 and 4.
    Deal(who, QStringLiteral("2013-08-31 23:59:59"), 1, 0, 1);          // the day before: out
    Deal(who, QStringLiteral("2013-09-01 00:00:00"), 100, 0, 40, 7, 1); // first moment: in, contract unsent
    Deal(who, QStringLiteral("2013-09-01 18:00:00"), 200, 1, 50, 7, 1, 1); // paid: owes nothing
    Deal(who, QStringLiteral("2013-09-30 23:59:59"), 30.5, 0, 30.5);       // last moment: in
    Deal(who, QStringLiteral("2013-10-01 00:00:00"), 9, 0, 9);             // the day after: out
    Deal(who, QStringLiteral("某天"), 9, 0, 9);                            // no date: out
    Deal(QStringLiteral("主管甲"), QStringLiteral("2013-09-02"), 5, 0, 5); // another seller
    AddCustomer(who, QStringLiteral("2013-09-05 10:00:00"));
    AddCustomer(who, QStringLiteral("2013-10-05 10:00:00"));
    Contact(who, QStringLiteral("2013-09-10 09:00:00"), QStringLiteral("2013-07-01 09:00:00")); // by addtime
    Contact(who, QStringLiteral("2013-08-10 09:00:00"), QStringLiteral("2013-09-10 09:00:00"));
    // rows of one day count together, whatever the time or its absence
    AddCustomer(who, QStringLiteral("2013-09-05"));
    Contact(who, QStringLiteral("2013-09-10 18:00:00"), QString());
    // As text 2013-09-31 sorts between 2013-09-30 and 2013-10-01, so a plain comparison of texts
    // would let this row in.
    Contact(who, QStringLiteral("2013-09-31 08:00:00"), QString()); // no such day: out

    const MemberAppraisal a = ComputeMemberAppraisal(who, QDate(2013, 9, 1), QDate(2013, 9, 30));
    EXPECT_EQ(a.total.dealCount, 3); // two deals of customer 7 count twice
    // 100 + 200 + 30.5 = 330.5. The unpaid deals owe 40 + 30.5 = 70.5; the 50 in the paid row is
    // passed over, so 330.5 - 70.5 = 260 is received, the paid deal giving its full 200.
    EXPECT_DOUBLE_EQ(a.total.dealAmount.ToDouble(), 330.5);
    EXPECT_DOUBLE_EQ(a.total.unreceivedAmount.ToDouble(), 70.5);
    EXPECT_DOUBLE_EQ(a.total.receivedAmount.ToDouble(), 260);
    // Deals 2 and 3 both need a contract, but deal 3 has contract status 1 and so does not count.
    EXPECT_EQ(a.total.unsentContracts, 1);
    EXPECT_EQ(a.total.newCustomers, 2);
    // The day of a contact is that of addtime: the record added on 2013-08-10 stays out although
    // its contacttime lies in September.
    EXPECT_EQ(a.total.contactCount, 2);
    EXPECT_EQ(a.transactions, (std::vector<int>{2, 3, 4}));

    // A day without rows has an entry too, so the map holds the 30 days of September.
    ASSERT_EQ(a.daily.size(), 30u);
    const MemberStatInfo& first = a.daily.at(QStringLiteral("2013-09-01"));
    EXPECT_EQ(first.dealCount, 2);
    EXPECT_DOUBLE_EQ(first.unreceivedAmount.ToDouble(),
                     40); // the paid deal's 50 is not owed on its day either
    EXPECT_DOUBLE_EQ(first.receivedAmount.ToDouble(), 260);
    EXPECT_EQ(a.daily.at(QStringLiteral("2013-09-05")).newCustomers, 2);
    EXPECT_EQ(a.daily.at(QStringLiteral("2013-09-10")).contactCount, 2);
    // The days must add up to the period exactly, so the amounts are compared for equality here,
    // without a rounding margin.
    MemberStatInfo sum;
    for (const auto& [day, s] : a.daily) {
        sum.dealCount += s.dealCount;
        sum.dealAmount += s.dealAmount;
        sum.unreceivedAmount += s.unreceivedAmount;
        sum.receivedAmount += s.receivedAmount;
    }
    EXPECT_EQ(sum.dealCount, a.total.dealCount);
    EXPECT_EQ(sum.dealAmount, a.total.dealAmount);
    EXPECT_EQ(sum.unreceivedAmount, a.total.unreceivedAmount);
    EXPECT_EQ(sum.receivedAmount, a.total.receivedAmount);
}

TEST_F(AppraisalTest, EdgePeriods)
{
    const QString who = QStringLiteral("业务乙");
    Deal(who, QStringLiteral("2013-09-01 00:00:00"), 10, 0, 10);
    Deal(who, QStringLiteral("2013-09-01 23:59:59"), 10, 0, 10);
    Deal(who, QStringLiteral("2013-09-02 00:00:00"), 10, 0, 10);
    // The first case takes the deals at 00:00:00 and 23:59:59 and leaves the one a second later. A
    // reversed period gives no deals and an empty map of days; February 2012 has 29 days, as in a
    // leap year.
    struct Case
    {
        QDate from, to;
        int deals;
        size_t days;
    } const cases[] = {
        {QDate(2013, 9, 1), QDate(2013, 9, 1), 2, 1},   // one day, whole
        {QDate(2013, 9, 2), QDate(2013, 9, 1), 0, 0},   // from after to
        {QDate(2012, 2, 1), QDate(2012, 2, 29), 0, 29}, // zero days are listed too
    };
    for (const Case& c : cases) {
        const MemberAppraisal a = ComputeMemberAppraisal(who, c.from, c.to);
        EXPECT_EQ(a.total.dealCount, c.deals) << c.from.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(a.daily.size(), c.days) << c.from.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(AppraisalTest, SeveralMembersAtOnceGetWhatEachGetsAlone)
{
    const QString a = QStringLiteral("业务乙"), b = QStringLiteral("主管甲");
    Deal(a, QStringLiteral("2013-09-01 08:00:00"), 10, 0, 10);
    Deal(b, QStringLiteral("2013-09-02"), 20, 0, 5);                       // a day without a time
    Deal(b, QStringLiteral("2013-09-03 09:30"), 30, 1, 30);                // a time without seconds
    Deal(QStringLiteral("业务"), QStringLiteral("2013-09-02"), 99, 0, 99); // a name that begins another
    AddCustomer(b, QStringLiteral("2013-09-04 10:00:00"));
    Contact(a, QStringLiteral("2013-09-05 10:00:00"), QStringLiteral("2013-09-05 10:00:00"));
    const QDate from(2013, 9, 1), to(2013, 9, 30);
    // The answer keeps the order and the length of the names asked for, a repeated name included:
    // positions 0 and 2 are a and position 1 is b, which the loop relies on.
    const std::vector<MemberAppraisal> all = ComputeMembersAppraisal({a, b, a}, from, to);
    ASSERT_EQ(all.size(), 3u);
    for (size_t i = 0; i < all.size(); ++i) {
        const MemberAppraisal alone = ComputeMemberAppraisal(i == 1 ? b : a, from, to);
        EXPECT_EQ(all[i].total.dealCount, alone.total.dealCount) << i;
        EXPECT_EQ(all[i].total.dealAmount, alone.total.dealAmount) << i;
        EXPECT_EQ(all[i].total.unreceivedAmount, alone.total.unreceivedAmount) << i;
        EXPECT_EQ(all[i].total.newCustomers, alone.total.newCustomers) << i;
        EXPECT_EQ(all[i].total.contactCount, alone.total.contactCount) << i;
        EXPECT_EQ(all[i].transactions, alone.transactions) << i;
        EXPECT_EQ(all[i].daily.size(), 30u) << i;
    }
    // 20 + 30 = 50: the deal without a time and the one without seconds both count.
    EXPECT_EQ(all[1].total.dealCount, 2);
    EXPECT_DOUBLE_EQ(all[1].total.dealAmount.ToDouble(), 50);
    EXPECT_EQ(all[1].daily.at(QStringLiteral("2013-09-03")).dealCount, 1);
    EXPECT_EQ(all[1].total.newCustomers, 1);
    EXPECT_EQ(all[0].total.dealCount, 1);
    EXPECT_EQ(all[2].total.contactCount, 1);
}

TEST_F(AppraisalTest, ViewAppraisesTheVisibleMembersAndNoSellerWithItsTotalsLine)
{
    FixedClock clock(QDateTime(QDate(2013, 9, 20), QTime(15, 0)));
    LogInAs(QStringLiteral("head")); // no right to see others' deals: himself only
    Deal(QStringLiteral("主管甲"), QStringLiteral("2013-09-03 10:00:00"), 100, 0, 60, 1, 1);
    Deal(kNoSeller, QStringLiteral("2013-09-04 10:00:00"), 20, 1, 20);
    Deal(QStringLiteral("业务乙"), QStringLiteral("2013-09-04 10:00:00"), 999, 0, 999);
    Deal(QStringLiteral("主管甲"), QStringLiteral("2013-08-31 10:00:00"), 7, 0, 7); // last month

    CAppraisalView view;
    std::vector<QString> names;
    for (const MemberStatInfo& s : view.MemberStats())
        names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("主管甲"), kNoSeller}));
    EXPECT_EQ(view.periodText, QStringLiteral("2013-09-01到2013-09-20"));
    // The deals of 100 and 20 make 120.00. The unpaid one owes 60 and the paid one nothing, in
    // spite of its stored 20, so 60.00 is due and 120 - 60 = 60.00 received. The 999 of 业务乙 and
    // the 7 of August stay out.
    EXPECT_EQ(view.summaryText,
              QStringLiteral("发展新客户数目: 0, 成交客户数目: 2, 成交金额: 120.00, 应收账款: 60.00, "
                             "已收账款: 60.00, 待开合同: 1"));
    EXPECT_EQ(view.StatusLabel()->text(), view.summaryText);
    EXPECT_EQ(view.PlainList()->GetItemText(0, 3), QStringLiteral("100.00"));

    // The administrator's department item: the visible members of that department only.
    LogInAs(QStringLiteral("admin"));
    // The view was built under the login of 主管甲. With its member list emptied, the department call
    // still has to find both members as the administrator sees them.
    view.allMembers.clear();
    view.AppraiseDepartment(sales);
    names.clear();
    for (const MemberStatInfo& s : view.MemberStats())
        names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("主管甲"), QStringLiteral("业务乙")}));
    view.SetPeriod(QDate(2013, 8, 1), QDate(2013, 8, 31));
    view.RunQuery();
    EXPECT_EQ(view.MemberStats()[0].dealCount, 1);
    EXPECT_EQ(view.periodText, QStringLiteral("2013-08-01到2013-08-31"));
}

// The view is kept for the whole run; a member renamed meanwhile is appraised under his new
// name with his figures, whether the appraisal item or his own item is chosen.
TEST_F(AppraisalTest, AKeptViewAppraisesAMemberRenamedMeanwhileUnderHisNewName)
{
    FixedClock clock(QDateTime(QDate(2013, 9, 20), QTime(15, 0)));
    LogInAs(QStringLiteral("admin"));
    Deal(QStringLiteral("业务乙"), QStringLiteral("2013-09-04 10:00:00"), 50, 0, 50);
    CAppraisalView view;
    // -1 means that the name has no line, which is not the same as a member with 0 deals.
    const auto dealsOf = [&view](const QString& name) {
        for (const MemberStatInfo& s : view.MemberStats())
            if (s.name == name)
                return s.dealCount;
        return -1;
    };
    EXPECT_EQ(dealsOf(QStringLiteral("业务乙")), 1);

    // The rename also has to reach the seller in deals already stored, or the figures would stay
    // under the old name.
    CTeamManageView members;
    Rename(members, QStringLiteral("plain"), QStringLiteral("业务乙改"));
    ASSERT_EQ(Column(QStringLiteral("select seller as v from transactionlog")),
              QStringList{QStringLiteral("业务乙改")});

    // The entry gives the view's method as text and marks the view as a kept one, so the old view
    // has to pick up the new name by itself.
    NavigationEntry appraisal;
    appraisal.call = QStringLiteral("RunQuery");
    appraisal.reused = true;
    view.ApplyNavigation(appraisal);
    EXPECT_EQ(dealsOf(QStringLiteral("业务乙改")), 1);
    EXPECT_EQ(dealsOf(QStringLiteral("业务乙")), -1);

    NavigationEntry member;
    member.call = QStringLiteral("AppraiseMember");
    // The member goes by id and not by name, so the entry still finds him after the rename. RowOf
    // looks him up by his account, which the rename left alone.
    member.filter = members.Members()[static_cast<size_t>(RowOf(members, QStringLiteral("plain")))].memberid;
    member.reused = true;
    view.ApplyNavigation(member);
    ASSERT_EQ(view.MemberStats().size(), 1u);
    EXPECT_EQ(view.MemberStats()[0].name, QStringLiteral("业务乙改"));
    EXPECT_EQ(view.MemberStats()[0].dealCount, 1);
}

TEST_F(AppraisalTest, LinesOpenTheStatisticsDialogsAndCommandsNeedARow)
{
    FixedClock clock(QDateTime(QDate(2013, 9, 20), QTime(15, 0)));
    LogInAs(QStringLiteral("admin"));
    Deal(QStringLiteral("主管甲"), QStringLiteral("2013-09-03 10:00:00"), 100, 0, 60);
    const CRegistrySnapshot snapshot;
    QString label, title;
    int grouping = -1;
    size_t days = 0;
    // The installed functions hold references to locals of this test, so they must not be called
    // after it returns.
    MemberPeriodStatisticsDialog().Install(
        [&](const std::map<QString, MemberStatInfo>& daily, int period, const QString& l, const QString& t) {
            days = daily.size();
            grouping = period;
            label = l;
            title = t;
        });
    std::vector<int> sold;
    MemberSoldProductsDialog().Install([&](const std::vector<int>& ids) { sold = ids; });
    size_t charted = 0;
    MemberStatisticsChartDialog().Install(
        [&](const std::vector<MemberStatInfo>& members, const QString&) { charted = members.size(); });

    MessageLog messages;
    MenuScript menus;
    CAppraisalView view;
    // The clicks below are given as points, so the list needs a size and a layout before
    // visualRect is asked.
    view.resize(900, 500);
    view.show();
    CStripeListCtrl* list = view.PlainList();
    // The row is searched by name, so the test does not depend on the order of the lines; -1 ends
    // it at the assertion that follows.
    const int head = [&] {
        for (int r = 0; r < list->GetItemCount(); ++r)
            if (list->GetItemText(r, 0) == QStringLiteral("主管甲"))
                return r;
        return -1;
    }();
    ASSERT_GE(head, 0);
    const QPoint onHead = list->visualRect(list->model()->index(head, 0)).center();
    view.OnListDblClick(onHead);
    EXPECT_EQ(grouping, 2);
    EXPECT_EQ(days, 20u);
    EXPECT_EQ(label, QStringLiteral("主管甲: 2013-09-01到2013-09-20每天统计情况"));
    EXPECT_EQ(title, QStringLiteral("成员主管甲： 2013-09-01到2013-09-20"));

    // The choice is queued before the right click that opens the menu. The double click asked for
    // the days with 2; this item asks for the months with 0.
    menus.Pick(QStringLiteral("按月查看详情"));
    view.OnListRClick(onHead);
    EXPECT_EQ(grouping, 0);
    menus.Pick(QStringLiteral("产品详情"));
    view.OnListRClick(onHead);
    EXPECT_EQ(sold, (std::vector<int>{1}));

    // Two pixels above the lower edge of the list, under its last line, so that the point hits no
    // row.
    const QPoint below(5, list->viewport()->height() - 2);
    menus.Pick(QStringLiteral("产品详情"));
    view.OnListRClick(below);
    EXPECT_EQ(messages.Last(), QStringLiteral("请选择"));
    // Emptied so that the check after the double click cannot pass on the message of the right
    // click.
    messages.Clear();
    view.OnListDblClick(below);
    EXPECT_EQ(messages.Last(), QStringLiteral("请选择"));

    view.OnChart();
    EXPECT_EQ(charted, static_cast<size_t>(list->GetItemCount()));
}

TEST_F(AppraisalTest, ExportNeedsTheStatisticsRightAndRows)
{
    MessageLog messages;
    LogInAs(QStringLiteral("plain"));
    {
        CAppraisalView view;
        view.OnExportExcel();
        EXPECT_EQ(messages.Last(), QStringLiteral("你没有权限导出数据到Excel"));
    }
    LogInAs(QStringLiteral("admin"));
    CAppraisalView view;
    // With no members to ask for, the query leaves the list empty. The administrator has the
    // right, so the export gets as far as the check for rows.
    view.queryMembers.clear();
    view.RunQuery();
    view.OnExportExcel();
    EXPECT_EQ(messages.Last(), QStringLiteral("没有要导出的数据"));
}

} // namespace
