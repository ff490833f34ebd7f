/*
 * Checks which customers each load of the customer view gives to an administrator, a department
 * head and plain members, and what stays in the list when a load fails or nobody is logged in.
 * SetUp stores seven customers, A to G, whose owners, shares and add times lie on the borders of
 * the rules. Login sets the global user, a load fills loadedRows, and FillReport brings them to
 * the list and its count line. The navigation test takes the same loads through ApplyNavigation,
 * and the last one tries days written in different ways.
 */
#include "CustomerListFixture.h"

#include "common/ViewRegistry.h"
#include "customers/CustomersModule.h"
#include "support/PeriodDays.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

namespace {

class CustomerLoadsTest : public CustomerListTest
{
protected:
    void SetUp() override
    {
        CustomerListTest::SetUp();
        for (const QString& name : {u"张三"_s, u"李四"_s, u"王五"_s, u"Tom"_s})
            AddMember(name, 2);
        // D has no seller and so forms the public pool. The shares hold a bare name (B), lists
        // closed by a semicolon (C, E), a longer name that merely begins with 张三 and must not
        // match him (F), and TOM in capitals for the user tom (G). The times of B, C, D and E lie
        // one second or less from a day border, and F and G take the default 2026-12-01.
        const Customer rows[] = {
            {.company = u"A"_s,
             .seller = u"张三"_s,
             .customertype = u"VIP"_s,
             .addtime = u"2026-12-10 08:00:00"_s},
            {.company = u"B"_s,
             .seller = u"李四"_s,
             .isshare = u"张三"_s,
             .addtime = u"2026-12-07 23:59:59"_s},
            {.company = u"C"_s,
             .seller = u"王五"_s,
             .isshare = u"李四;张三;"_s,
             .customertype = u"普通"_s,
             .addtime = u"2026-12-06 23:59:59"_s},
            {.company = u"D"_s, .addtime = u"2026-12-10 00:00:00"_s},
            {.company = u"E"_s,
             .seller = u"张三"_s,
             .isshare = u"王五;"_s,
             .addtime = u"2026-12-11 00:00:00"_s},
            {.company = u"F"_s, .seller = u"王五"_s, .isshare = u"张三X"_s},
            {.company = u"G"_s, .seller = u"王五"_s, .isshare = u"TOM;李四;"_s},
        };
        for (const Customer& c : rows)
            AddCustomer(c);
    }
};

enum class Who
{
    Admin,
    DeptHead,
    Member,
    Tom,
};

// LoginAs blanks the user, so each case calls it before adding members or rights.
void Login(Who who)
{
    switch (who) {
    case Who::Admin:
        CustomerListTest::LoginAs(u"管理员"_s, -1);
        for (const QString& name : {u"张三"_s, u"李四"_s, u"王五"_s, u"Tom"_s}) {
            DeptMemberInfo m;
            m.name = name;
            g_currentUser.allMembers.push_back(m);
        }
        break;
    case Who::DeptHead:
        CustomerListTest::LoginAs(u"张三"_s, 2);
        g_currentUser.departmentId = 1;
        // The right and the two visible members together let 张三 see the customers of 李四 as well:
        // A, B and E, but not those of 王五.
        g_currentUser.rights.viewDeptCustomers = 1;
        for (const QString& name : {u"张三"_s, u"李四"_s}) {
            DeptMemberInfo m;
            m.name = name;
            g_currentUser.visibleMembers.push_back(m);
        }
        break;
    case Who::Member:
        CustomerListTest::LoginAs(u"张三"_s, 2);
        break;
    case Who::Tom:
        // Written in lower case on purpose: the member is stored as Tom and the share of G as TOM,
        // and the load must still match.
        CustomerListTest::LoginAs(u"tom"_s, 2);
        break;
    }
}

TEST_F(CustomerLoadsTest, EachLoadGivesTheCustomersTheUserMaySee)
{
    // Fixes today at 2026-12-10, so the default period runs from the 7th to the 10th. B at
    // 23:59:59 on the 7th and D at 00:00:00 on the 10th are in; C, one second before the 7th, and
    // E, at the first moment of the 11th, are out.
    FixedClock clock(QDateTime(QDate(2026, 12, 10), QTime(12, 0)));
    struct Case
    {
        const char* what;
        Who who;
        std::function<bool(CCustomerView*)> load;
        QStringList expected;
    };
    // Builds a load that sets both filters explicitly; an empty owner switches the owner filter
    // off. The inner lambda copies its values because it runs long after this call has returned.
    auto query = [](bool period, const QString& owner) {
        return [period, owner](CCustomerView* v) {
            v->Filter(CCustomerView::IDC_PERIOD)->SetOn(period);
            v->Filter(CCustomerView::IDC_OWNER)->SetOn(!owner.isEmpty());
            if (!owner.isEmpty())
                v->Filter(CCustomerView::IDC_OWNER)->Combo()->setCurrentText(owner);
            return v->QueryCustomers();
        };
    };
    const Case cases[] = {
        {"administrator, no strip",
         Who::Admin,
         query(false, {}),
         {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s}},
        // The default period: three days before today up to today, both days whole.
        {"period inclusive", Who::Admin, query(true, {}), {u"A"_s, u"B"_s, u"D"_s}},
        {"owner", Who::Admin, query(false, u"李四"_s), {u"B"_s}},
        {"department head", Who::DeptHead, query(false, {}), {u"A"_s, u"B"_s, u"E"_s}},
        {"plain member", Who::Member, query(false, {}), {u"A"_s, u"E"_s}},
        {"values, letter case counts once",
         Who::Admin,
         [](CCustomerView* v) {
             // VIP and vip both match A, which must still be loaded once.
             return v->QueryCustomersByValues(u"customertype"_s, {u"VIP"_s, u"vip"_s, u"普通"_s});
         },
         {u"A"_s, u"C"_s}},
        {"values within the visibility",
         Who::Member,
         [](CCustomerView* v) {
             // C also matches 普通, but it belongs to 王五, so a plain member gets A alone.
             return v->QueryCustomersByValues(u"customertype"_s, {u"VIP"_s, u"普通"_s});
         },
         {u"A"_s}},
        {"values of a column that is none",
         Who::Admin,
         [](CCustomerView* v) {
             // Taken as SQL, this text would hold for each row; the load is expected to succeed
             // with an empty list instead.
             return v->QueryCustomersByValues(u"customertype = customertype or 1"_s, {u"x"_s});
         },
         {}},
        {"no values: visibility only",
         Who::Member,
         [](CCustomerView* v) { return v->QueryCustomersByValues(u"customertype"_s, {}); },
         {u"A"_s, u"E"_s}},
        {"shared: with me in both forms and my own shared",
         Who::Member,
         [](CCustomerView* v) { return v->ShowSharedCustomers(); },
         {u"B"_s, u"C"_s, u"E"_s}},
        {"shared by me",
         Who::Member,
         [](CCustomerView* v) { return v->ShowCustomersSharedByMe(); },
         {u"E"_s}},
        {"shared with me",
         Who::Member,
         [](CCustomerView* v) { return v->ShowCustomersSharedWithMe(); },
         {u"B"_s, u"C"_s}},
        {"shared with me, letter case ignored",
         Who::Tom,
         [](CCustomerView* v) { return v->ShowCustomersSharedWithMe(); },
         {u"G"_s}},
        {"public pool, also for a member",
         Who::Member,
         [](CCustomerView* v) { return v->ShowPublicPool(); },
         {u"D"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The user is set before the view is built, and each case gets a new view, so no filter or
        // row carries over from the case before.
        Login(c.who);
        OpenView();
        ASSERT_TRUE(c.load(view.get()));
        view->FillReport();
        EXPECT_EQ(Loaded(), c.expected);
        EXPECT_EQ(CountLine(), u"数目: %1"_s.arg(c.expected.size()));
    }
}

TEST_F(CustomerLoadsTest, NobodyLoggedInLoadsNothing)
{
    OpenView();
    // One blank row serves as a marker: had either load run, the row count would be that of its
    // result instead of 1.
    view->Customers()->loadedRows.resize(1);
    // Only the flag is cleared; the administrator's name and right stay, so it is the flag that
    // must stop the loads. They still return true, as this is not an error.
    g_currentUser.loggedIn = 0;
    EXPECT_TRUE(view->QueryCustomers());
    EXPECT_TRUE(view->ShowPublicPool());
    EXPECT_EQ(view->Customers()->loadedRows.size(), 1u);
}

TEST_F(CustomerLoadsTest, AFailedLoadKeepsTheRowsAndSaysSo)
{
    MessageLog log;
    OpenView();
    // Loads D alone, so the rows kept after the failure can be told from a full load of seven and
    // from an emptied list.
    ASSERT_TRUE(view->ShowPublicPool());
    view->FillReport();
    // With the table renamed, the next select on customers fails. The result is compared with 0
    // because a statement that changes no rows may return 0, which would read as false.
    ASSERT_TRUE(g_localDb.ExecSql(u"alter table customers rename to customers_gone"_s) >= 0);
    EXPECT_FALSE(view->QueryCustomers());
    EXPECT_EQ(log.Last(), u"查询数据库 customers失败"_s);
    EXPECT_EQ(Loaded(), QStringList{u"D"_s});
}

// 查询 that fails leaves the list on the screen as it was: its rows, its count line.
TEST_F(CustomerLoadsTest, AFailedQueryLeavesTheListOnTheScreen)
{
    MessageLog log;
    OpenView();
    view->show();
    QPushButton* query = view->CListPage::Button(u"查询"_s);
    ASSERT_NE(query, nullptr);
    query->click();
    const QStringList shown = Shown();
    // All seven customers have to be listed first, or an unchanged list after the failure would
    // prove little.
    ASSERT_EQ(shown.size(), 7);
    const QString countLine = CountLine();
    ASSERT_EQ(countLine, u"数目: 7"_s);

    ASSERT_TRUE(g_localDb.ExecSql(u"alter table customers rename to customers_gone"_s) >= 0);
    query->click();
    EXPECT_EQ(log.Last(), u"查询数据库 customers失败"_s);
    // The model, the displayed records, the count line and the loaded rows are checked one by one,
    // since a failed query could clear one and leave the others.
    EXPECT_EQ(view->Customers()->GetModel()->rowCount(QModelIndex()), 7);
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(CountLine(), countLine);
    EXPECT_EQ(view->Customers()->loadedRows.size(), 7u);
}

// The navigation switchboard creates the view by its class name and drives it by entry calls.
TEST_F(CustomerLoadsTest, TheNavigationOpensTheListForEveryCustomerItem)
{
    // The class name has to be registered before CreateViewByClass can find it, and the login
    // comes before the creation because the owner box is expected to show this user.
    RegisterCustomersModule();
    Login(Who::Member);
    std::unique_ptr<QWidget> widget(CreateViewByClass(u"CCustomerView"_s, u"客户管理"_s));
    auto* customers = qobject_cast<CCustomerView*>(widget.get());
    ASSERT_NE(customers, nullptr);
    auto* target = dynamic_cast<INavigationTarget*>(widget.get());
    ASSERT_NE(target, nullptr);
    struct Step
    {
        NavigationEntry entry;
        QStringList expected;
    };
    NavigationEntry pool;
    pool.call = u"ShowPublicPool"_s;
    NavigationEntry all;
    all.call = u"QueryCustomers"_s;
    all.reused = true;
    NavigationEntry values;
    values.call = u"QueryCustomersByValues"_s;
    values.dbname = u"customertype"_s;
    values.values = {u"VIP"_s};
    NavigationEntry sharedWith;
    sharedWith.call = u"ShowCustomersSharedWithMe"_s;
    // The steps run on one view in this order, so each load must replace the result of the one
    // before: pool D, then A and E, then A, then B and C.
    for (const Step& step : {Step{pool, {u"D"_s}}, Step{all, {u"A"_s, u"E"_s}}, Step{values, {u"A"_s}},
                             Step{sharedWith, {u"B"_s, u"C"_s}}}) {
        SCOPED_TRACE(step.entry.call.toStdString());
        target->ApplyNavigation(step.entry);
        QStringList shown;
        // This view belongs to the test and not to the fixture, so Shown() cannot be used.
        // ApplyNavigation must have filled the list itself, as no FillReport is called here.
        for (ReportRecord* r : customers->Customers()->GetDisplayedRecords())
            shown << CCustomerList::CheckedInfoOf(r).companyname;
        shown.sort();
        EXPECT_EQ(shown, step.expected);
        EXPECT_EQ(customers->StatusText(), u"数目: %1"_s.arg(step.expected.size()));
    }
    // The owner box lists the members the user may see, with himself chosen.
    EXPECT_EQ(customers->Filter(CCustomerView::IDC_OWNER)->CurrentText(), u"张三"_s);
}

} // namespace

// The period of add times keeps every customer added on one of its days, however the day was
// written (imported rows may hold it without zero padding).
TEST_F(CustomerLoadsTest, ThePeriodKeepsEveryCustomerAddedOnItsDays)
{
    // The stored day is both the company name and, in seventh place, the add time, so a missing
    // name in the result tells which way of writing was lost.
    for (const PeriodDay& d : PeriodDays())
        AddCustomer({d.stored, u"管理员"_s, {}, {}, {}, {}, d.stored});
    OpenView();
    view->Filter(CCustomerView::IDC_PERIOD)->SetOn(true);
    view->Filter(CCustomerView::IDC_PERIOD)->SetPeriod(PeriodFirstDay(), PeriodLastDay());
    view->Filter(CCustomerView::IDC_OWNER)->SetOn(false);
    ASSERT_TRUE(view->QueryCustomers());
    // F and G date from 2026-12-01 and stay out. The list is sorted below because Loaded returns
    // its names sorted.
    QStringList expected =
        PeriodDaysIn() + QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}; // added on the 6th to 11th
    expected.sort();
    EXPECT_EQ(Loaded(), expected);
}
