// The customer editor with its "交易记录" and "报价记录" tabs, as a user meets them.
#include "OrderTestSupport.h"

#include "customers/CustomerEdit.h"
#include "data/CustomerHelpers.h"
#include "data/Loaders.h"
#include "data/RowTables.h"
#include "data/Seeding.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"
#include "sales/DialogTransaction.h"
#include "sales/OrderEditing.h"
#include "sales/PageDialogDeclarePrice.h"
#include "sales/PageDialogTransactionInfo.h"
#include "sales/SalesModule.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace Qt::Literals::StringLiterals;

// Drives the customer editor's order and quotation tabs against stored rows, with the order dialog
// answered by a script in place of a user. A test stores a customer, opens the editor on it,
// switches to a tab by its caption and works the page behind it, then checks the page and reads
// the tables back. The answer to an order dialog has to be queued before the page opens that
// dialog. The login decides which rows and buttons a tab offers, so it is set before the editor is
// opened.
class CustomerEditorTabsTest : public OrderTest
{
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        ASSERT_EQ(SeedConfigTables(), 1);
        RegisterSalesModule();
    }

    // Returns the new customer's id, which has to be read before another insert replaces the last
    // insert id. The insert is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    static int StoreCustomer(const QString& seller, const QString& isshare)
    {
        CustomerInfo c;
        c.companyname = u"甲公司"_s;
        c.contactor = u"王经理"_s;
        c.seller = seller;
        c.isshare = isshare;
        c.customerstate = u"潜在客户"_s;
        EXPECT_EQ(InsertCustomer(c), 1);
        return static_cast<int>(GetLastInsertId());
    }

    // The editor on the stored customer, as the customer list opens it for the user logged in.
    static void Open(CCustomerEdit& editor, int customerid, bool readOnly = false)
    {
        editor.modifyFlag = 1;
        editor.record = LoadCustomer(customerid);
        editor.customerId = customerid;
        editor.readOnly = readOnly;
        editor.OnInitDialog();
    }

    // Gives nullptr when the page now shown is not a Page, so callers assert the result before
    // using it. An unknown caption reaches OnSelChangeTab as index -1.
    template <class Page> static Page* Tab(CCustomerEdit& editor, const QString& caption)
    {
        editor.OnSelChangeTab(static_cast<int>(editor.TabCaptions().indexOf(caption)));
        return dynamic_cast<Page*>(editor.CurrentPage());
    }

    // The next order editor takes one line and confirms.
    void ConfirmNextOrder()
    {
        script.Next<CDialogTransaction>([](CDialogTransaction* d) {
            // The lines are put in by plain assignment, so the grid and the totals are brought up
            // to date before OnOK: 2 × 30 gives 60.
            d->m_lines = {OrderLine(1, u"螺丝"_s, 2, 30)};
            d->FillLines();
            d->RecalcTotals();
            d->OnOK();
            // A refused order reports IDCANCEL, so the page does not take a failed OK for a stored
            // order.
            return d->result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
        });
    }

    // Reads the row anew on each call, so it shows the stored state and not the copy an open
    // editor holds.
    static QString State(int customerid) { return LoadCustomer(customerid).customerstate; }

    FixedClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 0, 0))};
};

TEST_F(CustomerEditorTabsTest, AnOrderFromTheTabKeepsItsDealStateThroughTheEditorsOk)
{
    const int id = StoreCustomer(u"admin"_s, QString());
    CCustomerEdit editor;
    Open(editor, id);
    auto* orders = Tab<CPageDialogTransactionInfo>(editor, u"交易记录"_s);
    ASSERT_NE(orders, nullptr);
    ConfirmNextOrder();
    orders->OnAddTransaction();
    ASSERT_EQ(OrderCount(u"select count(*) as n from transactionlog where customerid = ?"_s, {id}), 1);
    // The order moved the stored state on from 潜在客户, while the editor's record was loaded before
    // that. An OK that wrote the whole loaded record back would undo the change.
    EXPECT_EQ(State(id), u"成交客户"_s);

    // The user changes the telephone and confirms the customer: the state he never touched stays.
    qobject_cast<QLineEdit*>(editor.Control(1032))->setText(u"0571-88"_s);
    editor.OnOK();
    ASSERT_EQ(editor.results.size(), 1u);
    EXPECT_EQ(State(id), u"成交客户"_s);
    // The new telephone proves that OK did write the customer; without it, an OK that stored
    // nothing would pass the state check too.
    EXPECT_EQ(LoadCustomer(id).phone, u"0571-88"_s);
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
}

// Every tab decides "own rows only" by the one share rule; a member the customer is shared with
// sees the customer read-only and still adds his own orders.
TEST_F(CustomerEditorTabsTest, TabsOfASharedCustomerListAndAddTheMembersOwnRows)
{
    struct Case
    {
        const char* what;
        QString isshare;
        int seeOthers;
        // True when the tabs list just the member's own rows, false when they list those of admin
        // as well.
        bool ownOnly;
        bool mayAdd;
    };
    // The share field may hold a single name without a semicolon or several names each ended by
    // one; both forms count as shared with 李四.
    const Case cases[] = {
        {"shared with him alone", u"李四"_s, 0, true, true},
        {"shared with him among others", u"王五;李四;"_s, 0, true, true},
        {"shared, he may see the others' rows", u"王五;李四;"_s, 1, false, true},
        {"shared with others only", u"王五;"_s, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before left the member logged in, so the rows are stored under the first login
        // again.
        OrderLogIn(-1);
        // Each round gets a customer of its own, so rows left by earlier rounds do not enter the
        // counts below.
        const int id = StoreCustomer(u"admin"_s, c.isshare);
        // One order and one quotation for each of the two sellers: a tab then lists 1 row for own
        // rows only and 2 otherwise.
        for (const QString& member : {u"admin"_s, u"李四"_s}) {
            TransactionInfo o;
            o.customerid = id;
            o.seller = member;
            o.donetime = u"2026-03-01 10:00:00"_s;
            std::vector<TransactionProductInfo> lines{OrderLine(1, u"螺丝"_s, 1, 10)};
            ASSERT_TRUE(StoreOrder(o, lines, {}));
            DeclarePriceInfo q;
            q.customerid = id;
            q.addpersion = member;
            q.declaretime = u"2026-03-01 10:00:00"_s;
            ASSERT_EQ(InsertRowReturningCount(q), 1);
        }
        RightsInfo rights;
        rights.viewSharedCustomerOthersInfo = c.seeOthers;
        OrderLogIn(3, rights);
        CCustomerEdit editor;
        Open(editor, id, true);
        EXPECT_EQ(editor.MayAddRecords(), c.mayAdd);
        auto* orders = Tab<CPageDialogTransactionInfo>(editor, u"交易记录"_s);
        ASSERT_NE(orders, nullptr);
        EXPECT_EQ(orders->Orders().size(), c.ownOnly ? 1u : 2u);
        EXPECT_EQ(orders->Button(u"添加交易"_s)->isEnabled(), c.mayAdd);
        EXPECT_FALSE(orders->Button(u"删除"_s)->isEnabled());
        auto* quotations = Tab<CPageDialogDeclarePrice>(editor, u"报价记录"_s);
        ASSERT_NE(quotations, nullptr);
        EXPECT_EQ(quotations->Quotations().size(), c.ownOnly ? 1u : 2u);
        EXPECT_EQ(quotations->Button(u"添加报价"_s)->isEnabled(), c.mayAdd);
        // A member who may not add is done here; an answer queued for him would wait for a dialog
        // that does not open.
        if (!c.mayAdd)
            continue;
        // His own order, from the tab of a customer he only sees.
        ConfirmNextOrder();
        orders->OnAddTransaction();
        EXPECT_EQ(
            OrderCount(u"select count(*) as n from transactionlog where customerid = ? and seller = ?"_s,
                       {id, u"李四"_s}),
            2);
        orders->OnQuery();
        // The added order raises the 1 or 2 rows listed before to 2 or 3 once the page has queried
        // again.
        EXPECT_EQ(orders->Orders().size(), c.ownOnly ? 2u : 3u);
    }
}

} // namespace
