// Who may do what with complaints, visits and plans, and the customer editor's two after-sales
// tabs: their period choice, and a read-only editor whose tabs only show their rows.
#include "DeliveryFixture.h"

#include "common/CustomerTabPages.h"
#include "delivery/AfterMarket.h"
#include "delivery/AfterSellPlans.h"
#include "delivery/AfterSellVisits.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

// A customer editor that cannot store its customer: SaveCustomer refuses, so each test gives the
// customer an id before it creates a tab.
class TabEditor : public ICustomerEditorContext
{
public:
    int CustomerId() const override { return customer.customerid; }
    CustomerInfo CurrentCustomer() override { return customer; }
    bool SaveCustomer() override { return false; }
    bool IsReadOnly() const override { return readOnly; }

    CustomerInfo customer;
    bool readOnly = false;
};

class AfterSalesRulesTest : public DeliveryTest
{
protected:
    // The member is stored as passed, whoever is logged in, so a test can set up rows of other
    // members without changing the login.
    static void AddComplaint(int customerid, const QString& company, const QString& member,
                             const QString& day = u"2026-03-05"_s)
    {
        AfterMarketInfo a;
        a.customerid = customerid;
        a.compname = company;
        a.contactorname = u"联系人"_s;
        a.donepers = u"张三"_s;
        a.member = member;
        a.mergedep = 1;
        a.time = day;
        EXPECT_TRUE(StoreAfterMarket(a));
    }

    // The false keeps the store from adding a plan for a next contact, so the plan table holds
    // nothing but the rows of AddPlan.
    static void AddVisit(int customerid, const QString& company, const QString& member,
                         const QString& day = u"2026-03-05"_s)
    {
        AfterSellReturnInfo v;
        v.customerid = customerid;
        v.compname = company;
        v.contactorname = u"王五"_s;
        v.addpersion = member;
        v.returntime = day;
        EXPECT_TRUE(StoreAfterSellReturn(v, false));
    }

    // Creator and appointee are the same member. The order number is set because the plan editor
    // refuses a plan without one.
    static void AddPlan(const QString& member)
    {
        AfterSellPlanInfo p;
        p.customerid = 3;
        p.tradeid = 9;
        p.compname = u"甲公司"_s;
        p.plantime = u"2026-03-12"_s;
        p.addpersion = member;
        p.appointpersion = member;
        EXPECT_TRUE(StoreAfterSellPlan(p));
    }

    // Selects the whole row through the selection model, since deleting works on the selection.
    // The list must already be filled: on an empty one the index is invalid and nothing gets
    // selected.
    static void SelectFirst(CListPage& page)
    {
        page.PlainList()->selectionModel()->select(page.PlainList()->model()->index(0, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Emits the signal itself, so the page need not be shown or laid out. The connected code runs
    // within the call, and the queued editor handler is done when it returns.
    static void DoubleClickFirst(CListPage& page)
    {
        Q_EMIT page.PlainList()->doubleClicked(page.PlainList()->model()->index(0, 0));
    }

    // Today for all tests here; the opening period of both tabs ends on this day.
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
};

} // namespace

TEST_F(AfterSalesRulesTest, AComplaintStaysListedForItsOwnerAfterAnotherMemberSavedIt)
{
    // 李四 enters a complaint, the administrator confirms it (and stands in its member column).
    LogIn(2);
    AddComplaint(1, u"甲公司"_s, u"李四"_s);
    LogIn(-1);
    auto view = std::make_unique<CAftermarketView>();
    view->OnInitialUpdate();
    ASSERT_EQ(view->AfterMarkets().rows.size(), 1u);
    // Modifying works on the current row, which a freshly opened list does not have to have.
    view->PlainList()->setCurrentIndex(view->PlainList()->model()->index(0, 0));
    // Confirms without changing a field; that alone is enough to replace the member by the
    // logged-in user.
    script.Next<CDialogAferMarket>([](CDialogAferMarket* d) {
        d->OnConfirm();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    view->OnModifyAfterMarket();
    // From here on 李四 no longer stands in the row, so seeing it later cannot come from a match on
    // the member column.
    EXPECT_EQ(Count(u"select count(*) as n from aftermarket where member = 'admin'"_s), 1);

    // Every member sees every complaint.
    LogIn(2);
    // Belongs to a third member, so neither of the two complaints listed below carries the name of
    // the logged-in user.
    AddComplaint(2, u"乙公司"_s, u"王五"_s);
    // The list is opened anew so that it reads the rows under the new login. The new view is built
    // before the old one is destroyed.
    view = std::make_unique<CAftermarketView>();
    view->OnInitialUpdate();
    EXPECT_EQ(view->AfterMarkets().rows.size(), 2u);

    // The customer's complaints tab lists every complaint of the customer as well, also to 李四,
    // with whom the customer is shared.
    TabEditor shared;
    shared.customer.customerid = 1;
    shared.customer.seller = u"admin"_s;
    // The names in this field are each closed by a semicolon.
    shared.customer.isshare = u"李四;"_s;
    QWidget host;
    auto* tab = dynamic_cast<CPageDialogAfterMarket*>(CreateCustomerTabPage(u"投诉记录"_s, shared, &host));
    ASSERT_NE(tab, nullptr);
    // Only one of the two stored complaints belongs to customer 1.
    EXPECT_EQ(tab->AfterMarkets().rows.size(), 1u);
    EXPECT_EQ(tab->StatusText(), u"售后次数为: 1"_s);
}

TEST_F(AfterSalesRulesTest, DeletingComplaintsVisitsAndPlansNeedsNoRight)
{
    LogIn(2);
    AddComplaint(1, u"甲公司"_s, u"李四"_s);
    AddVisit(1, u"甲公司"_s, u"李四"_s);
    AddPlan(u"李四"_s);
    struct Case
    {
        const char* what;
        // Creates the view only when its case runs, so a list never stands open while another case
        // deletes.
        std::function<std::unique_ptr<CListPage>()> open;
        const char16_t* count;
    };
    const std::vector<Case> cases = {
        {"complaints", [] { return std::unique_ptr<CListPage>(new CAftermarketView); },
         u"select count(*) as n from aftermarket"},
        {"visits", [] { return std::unique_ptr<CListPage>(new CAfterSellReturnView); },
         u"select count(*) as n from aftersellreturn"},
        {"plans", [] { return std::unique_ptr<CListPage>(new CAfterSellReturnSet); },
         u"select count(*) as n from aftersellreturnplan"},
    };
    // Each table holds exactly one row, so deleting the first row must leave a count of 0.
    for (const Case& c : cases) {
        std::unique_ptr<CListPage> view = c.open();
        view->OnInitialUpdate();
        SelectFirst(*view);
        // Drops earlier messages, so that the comparison below sees only those of this deletion.
        log.Clear();
        log.Answer(IDYES);
        view->RunCommand(ListCommand::Delete);
        // Comparing the whole list proves that the question was the only message: a refusal for a
        // missing right would add a second text.
        EXPECT_EQ(log.Texts(), QStringList{u"您确定要删除？"_s}) << c.what;
        EXPECT_EQ(Count(QString::fromUtf16(c.count)), 0) << c.what;
    }
}

TEST_F(AfterSalesRulesTest, TheTabsChangeRowsWithoutARightAndOnlyShowThemInAReadOnlyEditor)
{
    LogIn(2);
    AddComplaint(5, u"甲公司"_s, u"李四"_s);
    AddVisit(5, u"甲公司"_s, u"李四"_s);
    struct Case
    {
        const char* what;
        const char16_t* caption;
        // Queues the handler for the next editor; viewOnly is what that handler expects to find
        // there.
        std::function<void(DialogScript&, bool viewOnly)> answer;
    };
    const auto answerComplaint = [](DialogScript& steps, bool viewOnly) {
        // The flag is captured by value because the handler runs after this function has returned.
        steps.Next<CDialogAferMarket>([viewOnly](CDialogAferMarket* d) {
            EXPECT_EQ(d->viewOnly, viewOnly);
            EXPECT_EQ(d->donePersonEdit->isReadOnly(), viewOnly);
            // A read-only line edit still accepts text set by code, so the changed name reaches
            // OnConfirm even when only looking. If that stored anything, the table comparison
            // would show it.
            d->donePersonEdit->setText(u"赵六"_s);
            d->OnConfirm();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
    };
    const auto answerVisit = [](DialogScript& steps, bool viewOnly) {
        steps.Next<CDialogAfterSellReturn>([viewOnly](CDialogAfterSellReturn* d) {
            EXPECT_EQ(d->viewOnly, viewOnly);
            EXPECT_EQ(d->companyEdit->isReadOnly(), viewOnly);
            d->companyEdit->setText(u"赵六公司"_s);
            d->OnConfirm();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
    };
    const Case cases[] = {{"complaints", u"投诉记录", answerComplaint},
                          {"visits", u"售后回访记录", answerVisit}};
    for (const Case& c : cases) {
        // Taken anew for each case, because the previous case has changed a row. All three tables
        // are compared, so a plan added by the way would be noticed too.
        const QStringList before = TableDump({"aftermarket", "aftersellreturn", "aftersellreturnplan"});
        // Only looking, even with every right: a double click shows the row, and nothing is
        // stored whatever is pressed.
        LogIn(-1);
        TabEditor looking;
        looking.customer.customerid = 5;
        // Set before the tab is created, so the tab never sees a writable editor.
        looking.readOnly = true;
        QWidget host;
        auto* page =
            dynamic_cast<CListPage*>(CreateCustomerTabPage(QString::fromUtf16(c.caption), looking, &host));
        ASSERT_NE(page, nullptr) << c.what;
        // The count runs on through the whole test: each case opens two editors, so the second
        // case starts at 2 and expects 3 after the double click. Without this check, a double
        // click that opened nothing would pass as well.
        const int dialogs = script.Count();
        c.answer(script, true);
        DoubleClickFirst(*page);
        EXPECT_EQ(script.Count(), dialogs + 1) << c.what;
        EXPECT_EQ(TableDump({"aftermarket", "aftersellreturn", "aftersellreturnplan"}), before) << c.what;

        // An editor that may change the customer: a member without any after-sales right stores it.
        LogIn(2);
        TabEditor changing;
        changing.customer.customerid = 5;
        auto* writable =
            dynamic_cast<CListPage*>(CreateCustomerTabPage(QString::fromUtf16(c.caption), changing, &host));
        ASSERT_NE(writable, nullptr) << c.what;
        c.answer(script, false);
        DoubleClickFirst(*writable);
        EXPECT_NE(TableDump({"aftermarket", "aftersellreturn", "aftersellreturnplan"}), before) << c.what;
    }
}

TEST_F(AfterSalesRulesTest, TheTabsListEveryRowOrThoseOfThePeriodChosen)
{
    // Of each kind, one row lies within the period set at opening and one before it. For
    // complaints that is 1 to 10 March, so 1 March stays and 20 February goes; for visits it is 10
    // March alone, so 1 March goes. The first and last day both belong to the period.
    AddComplaint(5, u"甲公司"_s, u"admin"_s, u"2026-03-01"_s);
    AddComplaint(5, u"甲公司"_s, u"admin"_s, u"2026-02-20"_s);
    AddVisit(5, u"甲公司"_s, u"admin"_s, u"2026-03-10"_s);
    AddVisit(5, u"甲公司"_s, u"admin"_s, u"2026-03-01"_s);
    TabEditor editor;
    editor.customer.customerid = 5;
    QWidget host;
    auto* complaints =
        dynamic_cast<CPageDialogAfterMarket*>(CreateCustomerTabPage(u"投诉记录"_s, editor, &host));
    auto* visits =
        dynamic_cast<CPageDialogAfterSellReturn*>(CreateCustomerTabPage(u"售后回访记录"_s, editor, &host));
    // Both pointers are used while the cases are built, so a failed cast has to end the test here.
    ASSERT_TRUE(complaints && visits);

    struct Case
    {
        const char* what;
        CListPage* page;
        // A copy, but its members point to the controls of the page, so checking a button through
        // it changes the page itself.
        AfterSalesPeriod period;
        const char16_t* allCaption;
        QDate from; // where the period starts when the tab opens
    };
    const Case cases[] = {
        {"complaints", complaints, complaints->Period(), u"全部投诉记录", QDate(2026, 3, 1)},
        {"visits", visits, visits->Period(), u"全部售后记录", QDate(2026, 3, 10)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.period.allRadio->text(), QString::fromUtf16(c.allCaption)) << c.what;
        EXPECT_EQ(c.period.periodRadio->text(), u"指定时间"_s) << c.what;
        EXPECT_TRUE(c.period.allRadio->isChecked()) << c.what;
        EXPECT_EQ(c.period.fromPicker->date(), c.from) << c.what;
        EXPECT_EQ(c.period.toPicker->date(), QDate(2026, 3, 10)) << c.what;
        EXPECT_EQ(c.page->PlainList()->model()->rowCount(), 2) << c.what;

        // The period of its opening keeps the rows of its days.
        c.period.periodRadio->setChecked(true);
        // The radio button only makes the choice; the query run here reads the rows by it.
        c.page->OnQuery();
        EXPECT_EQ(c.page->PlainList()->model()->rowCount(), 1) << c.what;
        // Going back to all rows must bring the second one back.
        c.period.allRadio->setChecked(true);
        c.page->OnQuery();
        EXPECT_EQ(c.page->PlainList()->model()->rowCount(), 2) << c.what;
    }
}
