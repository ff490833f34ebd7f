/*
 * Checks who may own, share or give up a customer by running the list view's commands on rows in
 * the local database, then reading the stored columns and the message texts back. A test stores
 * members, rules and customers first, logs in where rights matter, loads the list, selects rows by
 * company name and calls the command. Dialog answers are queued in a DialogScript before the
 * command that opens the dialog. The protection limit is tested directly through CProtectionLimit
 * and again through taking and assigning, where customers written earlier by the same command
 * count too.
 */
#include "CustomerListFixture.h"

#include "customers/CustomerOwnership.h"
#include "customers/DialogSelectSeller.h"
#include "customers/DialogSelectSharePeople.h"

#include <QListWidget>

namespace {

// Holds the time at 2026-12-10 09:30, so that a begowntime written by a command can be compared
// with the exact text 2026-12-10.
class CustomerOwnershipTest : public CustomerListTest
{
protected:
    void SetUp() override
    {
        CustomerListTest::SetUp();
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 10), QTime(9, 30)));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the fixed clock goes before the base fixture is
        // torn down.
        clock.reset();
        CustomerListTest::TearDown();
    }

    // ASSERT_EQ returns from this helper alone, so a failed insert marks the test as failed while
    // the caller runs on. The expected 1 is the number of inserted rows.
    static void AddRule(int rightId, int number, const QString& type)
    {
        ASSERT_EQ(g_localDb.ExecSql(u"insert into protectcustomernum (rightid, protectnum, customertype) "
                                    u"values (?, ?, ?)"_s,
                                    {rightId, number, type}),
                  1);
    }

    static void AddDayRule(const QString& type, int selfAdd, int bufferTime, const QString& bufferState)
    {
        ASSERT_EQ(
            g_localDb.ExecSql(u"insert into protectcustomerday (customertype, protectselfadd, buffertime, "
                              u"bufferstatus) values (?, ?, ?, ?)"_s,
                              {type, selfAdd, bufferTime, bufferState}),
            1);
    }

    // Call it once the customers are stored and the user is logged in: FillReport shows the rows
    // the query before it has loaded.
    void LoadPool()
    {
        OpenView();
        ASSERT_TRUE(view->ShowPublicPool());
        view->FillReport();
    }

    void LoadAll()
    {
        OpenView();
        ASSERT_TRUE(view->QueryCustomers());
        view->FillReport();
    }

    std::unique_ptr<FixedClock> clock;
};

// A further customer is allowed while the counted ones are fewer than the limit: with limit 3, two
// counted pass and three are refused.
TEST_F(CustomerOwnershipTest, TheProtectionLimitCountsByTheDayRules)
{
    struct Held
    {
        // The same name as the seller 张三 makes the customer his own addition, which counts only
        // under a day rule that says so.
        const char16_t* processor;
        const char16_t* state;
    };
    struct Case
    {
        const char* what;
        std::vector<Held> held; // VIP customers of 张三
        // Stored for right 2 in every case; 0 means unlimited, not that nothing may be held.
        int limit;
        const char16_t* ruleType;
        // 2 brings the member under the stored rule, -1 makes him an administrator.
        int memberRight;
        // When false, protectcustomerday stays empty and the three values after it are not used.
        bool dayRule;
        // With 0 his own additions are counted: two of them and one other reach the limit of 3.
        int selfAdd;
        // The buffer state is exempt only if this is above 0 and a state is named. With two 沉睡
        // customers and one other against limit 2, a time of 3 leaves one counted and allows more;
        // a time of 0 leaves three and refuses.
        int bufferTime;
        const char16_t* bufferState;
        bool allowed;
    };
    const Held self{u"张三", u""};
    const Held other{u"李四", u""};
    const Held asleep{u"李四", u"沉睡"};
    const Held dealt{u"李四", u"成交客户"};
    const Case cases[] = {
        {"own additions are not counted without a day rule",
         {self, self, other, other},
         3,
         u"VIP",
         2,
         false,
         0,
         0,
         u"",
         true},
        {"the limit reached", {self, self, other, other}, 2, u"VIP", 2, false, 0, 0, u"", false},
        {"own additions counted", {self, self, other}, 3, u"VIP", 2, true, 0, 0, u"", false},
        {"the buffer state is not counted", {asleep, asleep, other}, 2, u"VIP", 2, true, 1, 3, u"沉睡", true},
        {"no buffer time: the buffer state counts",
         {asleep, asleep, other},
         2,
         u"VIP",
         2,
         true,
         1,
         0,
         u"沉睡",
         false},
        {"a buffer time without a state", {asleep, asleep, other}, 2, u"VIP", 2, true, 1, 5, u"", false},
        {"customers with a deal never count", {dealt, dealt, dealt}, 1, u"VIP", 2, false, 0, 0, u"", true},
        {"limit 0 is no limit", {other, other, other}, 0, u"VIP", 2, false, 0, 0, u"", true},
        {"rule types match ignoring case", {other, other}, 2, u"vip", 2, false, 0, 0, u"", false},
        {"a rule of another type does not apply", {other, other}, 1, u"普通", 2, false, 0, 0, u"", true},
        {"an administrator member is never limited", {other, other}, 1, u"VIP", -1, false, 0, 0, u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The database outlives the loop pass, so rows of the case before would add to this count.
        // Deleting from an empty table gives 0, which passes as well.
        for (const char* table : {"customers", "members", "protectcustomernum", "protectcustomerday"})
            ASSERT_GE(g_localDb.ExecSql(u"delete from "_s + QLatin1String(table)), 0);
        AddMember(u"张三"_s, c.memberRight);
        AddRule(2, c.limit, QString::fromUtf16(c.ruleType));
        if (c.dayRule)
            AddDayRule(u"VIP"_s, c.selfAdd, c.bufferTime, QString::fromUtf16(c.bufferState));
        // Numbers the companies H1, H2 and so on, so the names differ within a case.
        int n = 0;
        for (const Held& h : c.held)
            AddCustomer({.company = u"H%1"_s.arg(++n),
                         .seller = u"张三"_s,
                         .customertype = u"VIP"_s,
                         .customerstate = QString::fromUtf16(h.state),
                         .processor = QString::fromUtf16(h.processor)});
        EXPECT_EQ(CProtectionLimit(u"张三"_s).Allows(u"VIP"_s), c.allowed);
    }
}

// Two counted customers against a limit of 3 leave room for one more. The refusal in the middle of
// the selection must not undo the row already written.
TEST_F(CustomerOwnershipTest, TakingPublicCustomersStopsAtTheLimitKeepingTheRowsBefore)
{
    MessageLog log;
    AddMember(u"张三"_s, 2);
    AddRule(2, 3, u"VIP"_s);
    // The processor differs from the seller, so both count although no day rule is stored.
    for (const QString& company : {u"H1"_s, u"H2"_s})
        AddCustomer(
            {.company = company, .seller = u"张三"_s, .customertype = u"VIP"_s, .processor = u"李四"_s});
    for (const QString& company : {u"P1"_s, u"P2"_s, u"P3"_s})
        AddCustomer({.company = company, .customertype = u"VIP"_s});
    LoginAs(u"张三"_s, 2);
    // Set after the login, because logging in again starts with fresh rights.
    g_currentUser.rights.takePublicCustomer = 1;
    LoadPool();
    // Selected out of row order on purpose: if the command followed this order, P3 would be taken
    // instead of P1.
    Select({u"P3"_s, u"P1"_s, u"P2"_s});
    view->OnTakePublicCustomer();
    // The whole log is compared, so a second message for P3 would fail too.
    EXPECT_EQ(log.Texts(), QStringList{u"超过了保护数目"_s});
    // In row order: P1 is taken (the third counted customer), P2 would be the fourth.
    EXPECT_EQ(Column(u"P1"_s, u"seller"_s), u"张三"_s);
    EXPECT_EQ(Column(u"P1"_s, u"begowntime"_s), u"2026-12-10"_s);
    EXPECT_EQ(Column(u"P2"_s, u"seller"_s), QString());
    EXPECT_EQ(Column(u"P3"_s, u"seller"_s), QString());
}

// Many customers given to a member at once are counted as giving them one by one would count
// them: each written customer counts from then on when the count finds it.
TEST_F(CustomerOwnershipTest, AssigningManyCountsEachCustomerAsItIsGiven)
{
    struct Given
    {
        // Empty for a public customer; 张三 for one he holds before the command.
        const char16_t* seller;
        const char16_t* state;
        const char16_t* processor;
    };
    struct Case
    {
        const char* what;
        int held; // counted VIP customers 张三 holds already
        // In row order, named P1, P2 and so on.
        std::vector<Given> given;
        QStringList taken;
    };
    const Given plain{u"", u"", u"李四"};
    const Given selfAdded{u"", u"", u"张三"};
    const Given dealt{u"", u"成交客户", u"李四"};
    const Given his{u"张三", u"", u"李四"};
    // The limit is 3 throughout. In the first case two are held, P1 and P2 add nothing, P3 makes
    // three and P4 is refused. In the third, one held and his own P1 make two; giving P1 again
    // leaves two, P2 makes three and P3 is refused.
    const Case cases[] = {
        {"his own additions do not count",
         2,
         {selfAdded, selfAdded, plain, plain},
         {u"P1"_s, u"P2"_s, u"P3"_s}},
        {"deal customers do not count", 2, {dealt, dealt, plain, plain}, {u"P1"_s, u"P2"_s, u"P3"_s}},
        {"a customer of his counts once", 1, {his, plain, plain}, {u"P1"_s, u"P2"_s}},
        {"the limit never reached", 0, {plain, plain}, {u"P1"_s, u"P2"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"customers", "members", "protectcustomernum"})
            ASSERT_GE(g_localDb.ExecSql(u"delete from "_s + QLatin1String(table)), 0);
        AddMember(u"张三"_s, 2);
        AddRule(2, 3, u"VIP"_s);
        for (int h = 0; h < c.held; ++h)
            AddCustomer({.company = u"H%1"_s.arg(h),
                         .seller = u"张三"_s,
                         .customertype = u"VIP"_s,
                         .processor = u"李四"_s});
        QStringList companies;
        for (const Given& g : c.given) {
            // The size is read before the name is appended, so an empty list yields P1.
            companies << u"P%1"_s.arg(companies.size() + 1);
            AddCustomer({.company = companies.last(),
                         .seller = QString::fromUtf16(g.seller),
                         .customertype = u"VIP"_s,
                         .customerstate = QString::fromUtf16(g.state),
                         .processor = QString::fromUtf16(g.processor)});
        }
        // Created anew for each case, so the texts checked below come from this case alone.
        MessageLog log;
        LoadAll();
        Select(companies);
        DialogScript script;
        // Answers in place of the user: the command reads chosenOwner after IDOK, and no member
        // list has to be filled.
        script.Next<CDialogSelectSeller>([](CDialogSelectSeller* d) {
            d->chosenOwner = u"张三"_s;
            return IDOK;
        });
        view->OnAssignOwner();
        QStringList taken;
        // The seller alone would not prove a write, since the customer in the third case that is
        // already his has 张三 there beforehand; the fixed day in begowntime does.
        for (const QString& company : companies)
            if (Column(company, u"seller"_s) == u"张三"_s &&
                Column(company, u"begowntime"_s) == u"2026-12-10"_s)
                taken << company;
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(log.Texts(),
                  taken.size() < companies.size() ? QStringList{u"超过了保护数目"_s} : QStringList());
    }
}

// One wrong row refuses the whole selection: Owned blocks taking, and Public blocks assigning by a
// member who is no administrator. Neither row may change.
TEST_F(CustomerOwnershipTest, TakingAndAssigningRefuseTheWrongCustomersBeforeWriting)
{
    MessageLog log;
    AddMember(u"张三"_s, 2);
    AddCustomer({.company = u"Owned"_s, .seller = u"李四"_s});
    AddCustomer({.company = u"Public"_s});
    LoginAs(u"张三"_s, 2);
    g_currentUser.rights.viewAllCustomers = 1;
    g_currentUser.rights.takePublicCustomer = 1;
    g_currentUser.rights.assignCustomerToDept = 1;
    LoadAll();
    Select({u"Public"_s, u"Owned"_s});
    view->OnTakePublicCustomer();
    EXPECT_EQ(log.Last(), u"不是公共客户"_s);
    // Left without any queued answer, because the refusal has to come before a dialog is opened.
    DialogScript script;
    view->OnAssignOwner();
    EXPECT_EQ(log.Last(), u"只有管理员有权指派公共客户"_s);
    EXPECT_EQ(script.Count(), 0); // the chooser never opened
    EXPECT_EQ(Column(u"Public"_s, u"seller"_s), QString());
    EXPECT_EQ(Column(u"Owned"_s, u"seller"_s), u"李四"_s);

    // The new login drops the rights granted above, so assigning now fails for want of the right
    // itself.
    LoginAs(u"张三"_s, 2);
    view->OnAssignOwner();
    EXPECT_EQ(log.Last(), u"你没有权限指定领用人"_s);
}

TEST_F(CustomerOwnershipTest, AssignGivesTheChosenOwnerOrRecycles)
{
    AddMember(u"张三"_s, 2);
    AddMember(u"李四"_s, 2);
    AddCustomer({.company = u"A"_s, .seller = u"张三"_s, .isshare = u"王五"_s});
    AddCustomer({.company = u"B"_s, .seller = u"张三"_s});
    LoadAll();
    Select({u"A"_s, u"B"_s});
    DialogScript script;
    script.Next<CDialogSelectSeller>([](CDialogSelectSeller* d) {
        // Called by hand to fill memberList, which the row checks and the choice below depend on.
        d->OnInitDialog();
        // The two recycling entries come first, then the members.
        EXPECT_EQ(d->memberList->item(0)->text(), u"回收客户"_s);
        EXPECT_EQ(d->memberList->item(1)->text(), u"回收到公共客户池"_s);
        EXPECT_EQ(d->memberList->item(3)->text(), u"李四"_s);
        // The row must be current before OnConfirm, which turns it into the chosen owner; result()
        // then hands the dialog's outcome to the command.
        d->memberList->setCurrentRow(3);
        d->OnConfirm();
        return d->result();
    });
    view->OnAssignOwner();
    EXPECT_EQ(Column(u"A"_s, u"seller"_s), u"李四"_s);
    EXPECT_EQ(Column(u"B"_s, u"seller"_s), u"李四"_s);
    EXPECT_EQ(Column(u"A"_s, u"begowntime"_s), u"2026-12-10"_s);
    EXPECT_EQ(Column(u"A"_s, u"isshare"_s), u"王五"_s); // sharing is not touched

    script.Next<CDialogSelectSeller>([](CDialogSelectSeller* d) {
        d->OnInitDialog();
        // Row 1 is the public pool, so the seller is emptied instead of replaced.
        d->memberList->setCurrentRow(1);
        d->OnConfirm();
        return d->result();
    });
    Select({u"A"_s});
    view->OnAssignOwner();
    EXPECT_EQ(Column(u"A"_s, u"seller"_s), QString());
    EXPECT_EQ(Column(u"B"_s, u"seller"_s), u"李四"_s);
}

TEST_F(CustomerOwnershipTest, SharingWritesTheShareListOfTheChosenMembers)
{
    AddCustomer({.company = u"A"_s, .seller = u"管理员"_s});
    LoadAll();
    // The cases run on the same customer, each overwriting the list before it. A single empty name
    // therefore has to clear the stored 李四;王五; again.
    const struct
    {
        QStringList chosen;
        QString stored;
    } cases[] = {
        {{u"李四"_s}, u"李四"_s},
        {{u"李四"_s, u"王五"_s}, u"李四;王五;"_s},
        {{QString()}, QString()},
    };
    for (const auto& c : cases) {
        DialogScript script;
        script.Next<CDialogSelectSharePeople>([&c](CDialogSelectSharePeople* d) {
            d->chosen = c.chosen;
            return IDOK;
        });
        Select({u"A"_s});
        view->OnShareCustomers();
        EXPECT_EQ(Column(u"A"_s, u"isshare"_s), c.stored);
    }
    // Only one's own customers may be shared, the administrator's included.
    MessageLog log;
    AddCustomer({.company = u"B"_s, .seller = u"李四"_s});
    LoadAll();
    Select({u"B"_s});
    view->OnShareCustomers();
    EXPECT_EQ(log.Last(), u"只能共享自己领用的客户"_s);
}

// A mixed selection is refused as a whole, so Mine keeps its seller until it is selected alone.
TEST_F(CustomerOwnershipTest, SettingPublicNeedsOwnershipOrTheAssignRight)
{
    MessageLog log;
    AddCustomer({.company = u"Mine"_s, .seller = u"张三"_s});
    AddCustomer({.company = u"His"_s, .seller = u"李四"_s});
    LoginAs(u"张三"_s, 2);
    g_currentUser.rights.viewAllCustomers = 1;
    LoadAll();
    Select({u"Mine"_s, u"His"_s});
    view->OnSetPublic();
    EXPECT_EQ(log.Last(), u"你没有权限将他人的客户设为公共客户"_s);
    EXPECT_EQ(Column(u"Mine"_s, u"seller"_s), u"张三"_s);

    Select({u"Mine"_s});
    view->OnSetPublic();
    EXPECT_EQ(log.Last(), u"设置完成"_s);
    EXPECT_EQ(Column(u"Mine"_s, u"seller"_s), QString());
    // Giving a customer up also stamps the day, just as taking one does.
    EXPECT_EQ(Column(u"Mine"_s, u"begowntime"_s), u"2026-12-10"_s);

    // With this right the ownership check no longer applies, and the customer of 李四 can be
    // released.
    g_currentUser.rights.assignCustomerToDept = 1;
    Select({u"His"_s});
    view->OnSetPublic();
    EXPECT_EQ(Column(u"His"_s, u"seller"_s), QString());
}

// The separator appears only from two names on, and then after the last one too. A single empty
// name gives the same empty text as no names at all.
TEST(CustomerShareText, OneNameAloneSeveralEachFollowedBySeparator)
{
    EXPECT_EQ(BuildShareText({u"甲"_s}), u"甲"_s);
    EXPECT_EQ(BuildShareText({u"甲"_s, u"乙"_s}), u"甲;乙;"_s);
    EXPECT_EQ(BuildShareText({QString()}), QString());
    EXPECT_EQ(BuildShareText({}), QString());
}

} // namespace
