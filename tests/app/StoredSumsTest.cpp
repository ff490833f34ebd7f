// Every list, tab, dialog and statistic that totals stored amounts adds the cents each shows, as
// the database's amountsum does: amounts finer than a cent (written by other programs or older
// versions) give the same figure in every window, the sum of what the rows show.
#include "app/AdView.h"
#include "app/MainFrame.h"
#include "app/ShellPanes.h"
#include "common/CustomerTabPages.h"
#include "common/ProductTabPages.h"
#include "common/ViewRegistry.h"
#include "common/listpage/ListPage.h"
#include "data/LocalDatabase.h"
#include "delivery/DialogDeliveryList.h"
#include "finance/DialogRecvFeesRecords.h"
#include "lists/MessageRecord.h"
#include "lists/MyReport.h"
#include "lists/StripeListCtrl.h"
#include "platform/report/ReportRecords.h"
#include "products/PageProductPurchase.h"
#include "purchase/SupplierPages.h"
#include "purchase/SupplierStore.h"
#include "sales/DialogBuyProduct.h"
#include "sales/OrderListView.h"
#include "stats/DialogBuyProductCustomerAnalysis.h"
#include "stats/DialogDoneCustomerAnalysis.h"
#include "stats/DialogPersionalStatics.h"
#include "stats/DialogStaticsBuyProduct.h"
#include "stats/ProductAnlysisView.h"
#include "stats/TradeAnalysisView.h"
#include "team/AppraisalStats.h"
#include "team/AppraisalView.h"
#include "team/TargetPages.h"

#include "ModulesFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every seeded row is dated by these two constants. The period 2026-12-01 to 2026-12-31 written
// out in Seed() and in the test must contain them, so a change of month here has to be made there
// too.
const QString kToday = u"2026-12-14"_s;
const QString kNow = u"2026-12-14 09:00:00"_s;

// The stored amount of most rows: a quarter of a cent above 10.12, shown 10.12. Five rows make
// 50.60, as they show (their sum rounded once would say 50.61), and grouped by three and two
// 30.36 + 20.24, the same.
constexpr double kAmount = 10.1225;

// Fixture that fills the database once per test with amounts finer than a cent, then offers
// helpers that open a window of one kind (list page, customer tab, analysis, drill-down) and
// return the text holding its total. The helpers return text instead of asserting, so one table of
// cases can compare them all in the same way. A helper that finds no page or no total row returns
// a text without figures, which fails the comparison and says why.
class StoredSumsTest : public ModulesTest
{
protected:
    // The base set-up comes first, because the lines after it write to g_localDb and
    // g_currentUser.
    void SetUp() override
    {
        ModulesTest::SetUp();
        // Each member goes both into the memory list and into the table, with the name doubling as
        // the account. The names must match the sellers used in Seed(), as the targets and the
        // personal statistics are looked up by them.
        for (const QString& name : {u"admin"_s, u"李四"_s, u"王五"_s}) {
            DeptMemberInfo m;
            m.departmentname = u"销售部"_s;
            m.name = name;
            g_currentUser.allMembers.push_back(m);
            Exec(u"insert into members (account, name, department) values (?, ?, '销售部')"_s, {name, name});
        }
        Seed();
    }
    // The main frame is destroyed before the base class undoes its own set-up, so no window
    // outlives the environment it was built in.
    void TearDown() override
    {
        frame.reset();
        ModulesTest::TearDown();
    }

    // ASSERT_TRUE needs a function returning void, and on failure it leaves only Exec(). The
    // caller runs on with its next statement, though the test is already marked as failed and the
    // SQL and the database's error are printed.
    static void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(g_localDb.Execute(sql, params))
            << sql.toStdString() << g_localDb.LastError().toStdString();
    }
    // Has to be read straight after the insert it belongs to, before another insert replaces the
    // value.
    static int LastId() { return static_cast<int>(g_localDb.GetLastInsertRowId()); }
    // Runs a query whose single result column must be named "s" and returns it as text, so the two
    // decimals are compared exactly as written. A failing query or one without rows gives an empty
    // string, which matches none of the expected figures.
    static QString Sql(const QString& sql, const QVariantList& params = {})
    {
        QString value;
        if (g_localDb.ExecQuery(sql, params) && !g_localDb.IsEof())
            g_localDb.GetStringField(u"s"_s, &value);
        return value;
    }

    // Two customers: 甲 with three deals (sold by admin, 李四 and 王五), 乙 with two (admin, 李四);
    // every table that holds amounts gets five rows of 10.1225 (or of its own amount) of today,
    // laid out alike.
    void Seed()
    {
        Exec(u"insert into listctrlcolumns(isshow, listctrlcolumnname, databasecolumnname, columntype) "
             u"values(1, '销售', 'seller', 0)"_s);
        Exec(u"insert into listctrlcolumns(isshow, listctrlcolumnname, databasecolumnname, columntype) "
             u"values(1, '公司', 'companyname', 0)"_s);
        // The product id is fixed at 1 because the order, delivery and purchase lines below, and
        // the product windows in the test, refer to it by that literal.
        Exec(
            u"insert into product (productid, productname, unit, productcontent) values (1, '螺丝', '个', 0)"_s);
        Exec(
            u"insert into suppliertable (suppliercomp, ownpersion, addpersion) values ('供应商', 'admin', 'admin')"_s);
        // Kept for the purchases and planned payments below, which store the supplier's id; in the
        // purchase tables it goes into the column customerid.
        supplier = LastId();
        for (const QString& name : {u"甲"_s, u"乙"_s}) {
            Exec(u"insert into customers (companyname, seller, addtime) values (?, 'admin', ?)"_s,
                 {name, kNow});
            customers.push_back(LastId());
        }
        // The order of these two inserts matters: accounts[0] takes the receipts and accounts[1]
        // the advances and direct entries, and the account names are repeated as literals in those
        // rows.
        Exec(u"insert into bankaccinfo (accname) values ('账户一')"_s);
        accounts.push_back(LastId());
        Exec(u"insert into bankaccinfo (accname) values ('账户二')"_s);
        accounts.push_back(LastId());

        // Each pair is an index into customers and a seller. The split gives groupings that must
        // all add up to the same total: by customer 30.36 + 20.24, by seller 20.24 (admin) + 20.24
        // (李四) + 10.12 (王五), both 50.60.
        const std::pair<int, QString> deals[] = {
            {0, u"admin"_s}, {0, u"李四"_s}, {0, u"王五"_s}, {1, u"admin"_s}, {1, u"李四"_s}};
        for (const auto& [c, seller] : deals) {
            const int customer = customers[size_t(c)];
            // The profit of 1.1125 shows as 1.11, so five rows make 5.55, while the raw sum 5.5625
            // would round to 5.56. The received amount of 0.0025 shows as 0.00, so the 50.60
            // received that the test expects of the order list cannot come from this column.
            Exec(
                u"insert into transactionlog (customerid, compname, seller, doneprice, areadyrecvprice, "
                u"totalprofits, yingshouprice, ispaid, donetime, sellno) values (?, ?, ?, ?, 0.0025, 1.1125, "
                u"10.12, 0, ?, 'NO')"_s,
                {customer, c == 0 ? u"甲"_s : u"乙"_s, seller, kAmount, kNow});
            // Read before the product line is inserted, since that insert changes the last id. The
            // rows below that carry a tradeid use this order, except the delivery lines.
            const int order = LastId();
            orders.push_back(order);
            Exec(u"insert into transactionproduct (tradeid, customerid, sellor, selltime, productid, "
                 u"productname, num, unitpercent, totalprice) values (?, ?, ?, ?, 1, '螺丝', 1, 1, ?)"_s,
                 {order, customer, seller, kNow, kAmount});
            // 3.3325 shows as 3.33, and five of them make 16.65; the raw sum 16.6625 would round
            // to 16.66.
            Exec(u"insert into returngoods (customerid, tradeid, sellor, returnmoney, returntime) "
                 u"values (?, ?, ?, 3.3325, ?)"_s,
                 {customer, order, seller, kNow});
            Exec(u"insert into declareprice (customerid, declaretotalprice, declaretime, declarepersion, "
                 u"addpersion) values (?, ?, ?, ?, ?)"_s,
                 {customer, kAmount, kNow, seller, seller});
            // The statement after this one takes LastId() as the id of this delivery, so no other
            // insert may come between the two.
            Exec(
                u"insert into delivery (customerid, tradeid, deliveryproductvalue, deliveryproductnum, "
                u"deliverytime, expectdeliverytime, deliverypersion, addpersion) values (?, ?, ?, 1, ?, ?, ?, ?)"_s,
                {customer, order, kAmount, kNow, kNow, seller, seller});
            // The lines of every delivery are of the first order.
            Exec(u"insert into deliveryproduct (tradeid, customerid, deliveryid, productid, productname, "
                 u"num, totalprice, deliverytime, deliverypersion, sellorpersion, unitpercent) "
                 u"values (?, ?, ?, 1, '螺丝', 1, ?, ?, ?, ?, 1)"_s,
                 {orders.front(), customer, LastId(), kAmount, kNow, seller, seller});
            // Receipts of the deals onto the first account; advances and direct entries onto
            // the second.
            Exec(u"insert into yingshourecord (customerid, tradeid, inmoneyrecord, inbankmoney, owetime, "
                 u"addtime, type, yewutype, yingshoutype, recvbankid, recvbankacc, responspersion, "
                 u"addpersion) values (?, ?, ?, ?, ?, ?, 0, 0, '销售收入', ?, '账户一', ?, ?)"_s,
                 {customer, order, kAmount, kAmount, kNow, kNow, accounts[0], seller, seller});
            Exec(u"insert into prepayshou (customerid, compname, preshoumoney, owetime, addtime, inouttype, "
                 u"yewutype, assbankid, assbankacc, prepayshoutype, responspersion, addpersion) "
                 u"values (?, ?, ?, ?, ?, 0, 0, ?, '账户二', '预收款', ?, ?)"_s,
                 {customer, c == 0 ? u"甲"_s : u"乙"_s, kAmount, kNow, kNow, accounts[1], seller, seller});
            // The first id stored here is the advance that the three deductions at the end refer
            // to and whose records the test opens.
            advances.push_back(LastId());
            Exec(u"insert into bankproclist (inmoneynum, bankaccid, bankaccname, proctime, proctype, "
                 u"addpersion) values (?, ?, '账户二', ?, 0, ?)"_s,
                 {kAmount, accounts[1], kNow, seller});
            // Transfers between the two own accounts are not part of the expected income or
            // expense. That income is 151.80, from the five receipts, five advances and five
            // direct entries: 15 × 10.12, where the raw sum 151.8375 would round to 151.84.
            Exec(u"insert into bankaccchange (chanagemoney, outbankid, outbankaccname, inbankid, "
                 u"inbankaccname, proctime, addpersion) values (?, ?, '账户一', ?, '账户二', ?, ?)"_s,
                 {kAmount, accounts[0], accounts[1], kNow, seller});
            Exec(
                u"insert into yingshou (customerid, tradeid, yinshouprice, owetime, addtime, expectrecvtime, "
                u"isyingshoufinish, responspersion, addpersion) values (?, ?, ?, ?, ?, ?, 0, ?, ?)"_s,
                {customer, order, kAmount, kNow, kNow, kToday, seller, seller});
            Exec(u"insert into purchase (customerid, supplier, purchaseacc, needpay, purchasetime, "
                 u"purchasepersion, addpersion) values (?, '供应商', ?, ?, ?, ?, ?)"_s,
                 {supplier, kAmount, kAmount, kNow, seller, seller});
            // The purchase line and the planned payment both need this id, so it is saved before
            // the first of them is inserted.
            const int purchase = LastId();
            Exec(u"insert into purchaseproduct (purchaseid, customerid, productid, productname, num, "
                 u"totalprice, purchasetime, purchasepersion, supplier, unitpercent) "
                 u"values (?, ?, 1, '螺丝', 1, ?, ?, ?, '供应商', 1)"_s,
                 {purchase, supplier, kAmount, kNow, seller});
            Exec(u"insert into planpay (planpaytime, paymoney, responpersion, addpersion, purchaseid, "
                 u"supplyerid, supplyer) values (?, ?, ?, ?, ?, ?, '供应商')"_s,
                 {kToday, kAmount, seller, seller, purchase, supplier});
            // One target per deal, not per member: admin and 李四 get two each, 王五 one. Each shows
            // 100.00, so all five make 500.00 and admin's two make 200.00, while the raw sum of
            // the five, 500.0125, would round to 500.01.
            Exec(u"insert into targetinfo (targettype, procpersion, addpersion, begtime, endtime, sellprice) "
                 u"values (0, ?, 'admin', '2026-12-01', '2026-12-31', 100.0025)"_s,
                 {seller});
        }
        // Three deductions from the first advance, none of them money on an account.
        for (int i = 0; i < 3; ++i)
            Exec(u"insert into yingshourecord (customerid, decpremoney, prepayrecordid, owetime, addtime, "
                 u"type, yewutype, yingshoutype, addpersion) values (?, 0.0025, ?, ?, ?, 0, 0, '销售收入', "
                 u"'admin')"_s,
                 {customers[0], advances.front(), kNow, kNow});
    }

    // A registered list page, opened as the navigation opens it.
    QString ListStatus(const QString& className, const std::function<void(CListPage*)>& setUp = {})
    {
        // The unique_ptr owns the page, so the status text is copied out before the page is
        // destroyed on return.
        std::unique_ptr<QWidget> made(CreateViewByClass(className, className));
        auto* page = qobject_cast<CListPage*>(made.get());
        // Covers both a class name for which no view was made and a view that is not a list page.
        if (!page)
            return u"no list page "_s + className;
        page->OnInitialUpdate();
        // The callback changes filters on a page that has already been initialised, so a new query
        // is needed before the status line reflects them.
        if (setUp) {
            setUp(page);
            page->OnQuery();
        }
        return page->StatusText();
    }

    // A tab of the first customer's editor.
    QString CustomerTabStatus(const QString& caption)
    {
        class Editor final : public ICustomerEditorContext
        {
        public:
            explicit Editor(int id) : m_id(id) {}
            int CustomerId() const final override { return m_id; }
            CustomerInfo CurrentCustomer() final override
            {
                CustomerInfo c;
                c.customerid = m_id;
                c.companyname = u"甲"_s;
                return c;
            }
            // Reports success without writing anything, so a tab that asks for the customer to be
            // saved can go on and the seeded row stays as it is.
            bool SaveCustomer() final override { return true; }
            bool IsReadOnly() const final override { return false; }

        private:
            int m_id;
        } editor(customers.front());
        std::unique_ptr<QWidget> made(CreateCustomerTabPage(caption, editor, nullptr));
        auto* page = qobject_cast<CListPage*>(made.get());
        if (!page)
            return u"no tab "_s + caption;
        // A page that already holds records is not initialised a second time. The query below runs
        // in either case, so the status line describes freshly loaded rows.
        if (page->List()->GetRecords()->GetCount() == 0)
            page->OnInitialUpdate();
        page->OnQuery();
        return page->StatusText();
    }

    // The row "合计" of an analysis, its cells joined with "|".
    template <class View> static QString TotalRow(View& view)
    {
        view.OnInitialUpdate();
        // The period is switched off before the query, so the total does not depend on the dates
        // the view starts with.
        view.periodBox()->setChecked(false);
        view.OnQuery();
        for (ReportRecord* r : view.list()->GetDisplayedRecords()) {
            // The cast is unchecked: this helper may be used only with views whose list holds
            // CMessageRecord rows.
            auto* m = static_cast<CMessageRecord*>(r);
            // The total row is recognised by its first cell and not by its position, so the
            // sorting of the list does not matter.
            if (m->CellText(0) == u"合计"_s) {
                QStringList cells;
                for (int c = 0; c < m->GetItemCount(); ++c)
                    cells << m->CellText(c);
                return cells.join(u'|');
            }
        }
        return u"no total row"_s;
    }

    // The status line of a drill-down of the customers behind this month's figures.
    template <class Dialog> static QString CustomersOfTheMonth(const std::function<void(Dialog*)>& setUp = {})
    {
        // Unlike ListStatus(), the callback runs before the dialog is initialised, because
        // OnInitDialog() is the only call made after it and has to find the period and the product
        // already set.
        Dialog dialog;
        dialog.startDay = QDate(2026, 12, 1);
        dialog.endDay = QDate(2026, 12, 31);
        if (setUp)
            setUp(&dialog);
        dialog.OnInitDialog();
        return dialog.StatusText();
    }

    // customers and accounts hold two ids each, orders and advances five each in the order of the
    // deals, so index 0 belongs to 甲 and admin.
    std::vector<int> customers, orders, advances, accounts;
    int supplier = 0;
    // A member and not a local of the case that creates it, so the frame lives on until TearDown()
    // releases it.
    std::unique_ptr<CMainFrame> frame;
};

// The expected figures are first confirmed with amountsum on the seeded rows, then each window is
// opened and its text compared. The ASSERTs at the start stop the test when the data itself is
// off, since the comparisons would then mean nothing.
TEST_F(StoredSumsTest, EveryWindowShowsTheSumOfWhatItsRowsShow)
{
    MessageLog messages;
    DialogScript script;
    // What the database's sums say of the same rows: the figure every window shows.
    const QString all = Sql(u"select amountsum(doneprice) as s from transactionlog"_s);
    ASSERT_EQ(all, u"50.60"_s);
    const QString firstCustomer =
        Sql(u"select amountsum(doneprice) as s from transactionlog where customerid = ?"_s, {customers[0]});
    ASSERT_EQ(firstCustomer, u"30.36"_s);
    ASSERT_EQ(Sql(u"select amountsum(returnmoney) as s from returngoods"_s), u"16.65"_s);
    // Five times 0.0025 is 0.0125, which would round to 0.01 if summed first; added as shown, 0.00
    // each, the sum stays 0.00.
    ASSERT_EQ(Sql(u"select amountsum(areadyrecvprice) as s from transactionlog"_s), u"0.00"_s);
    ASSERT_EQ(Sql(u"select amountsum(totalprofits) as s from transactionlog"_s), u"5.55"_s);
    ASSERT_EQ(Sql(u"select amountsum(sellprice) as s from targetinfo"_s), u"500.00"_s);
    // The same check with three rows: the raw sum 0.0075 would round to 0.01. The receipts in this
    // table set no decpremoney.
    ASSERT_EQ(Sql(u"select amountsum(decpremoney) as s from yingshourecord"_s), u"0.00"_s);
    // The money on the accounts: fifteen rows of three tables.
    ASSERT_EQ(Sql(u"select amountsum(v) as s from (select inbankmoney as v from yingshourecord union all "
                  u"select inmoneynum from bankproclist union all select preshoumoney from prepayshou)"_s),
              u"151.80"_s);

    struct Case
    {
        // Used only in the failure message, to tell which window is wrong.
        const char* window;
        // Opens the window and returns its text. It runs in the loop at the end, not while the
        // table is being built.
        std::function<QString()> shown;
        QString figure; // as shown, the sum of the figures its rows show
    };
    // The lambdas capture by reference, so they depend on the test's locals and the fixture, both
    // of which outlive the loop. The figures include their labels where a status line has several
    // totals, so that each number is tied to its own total.
    const std::vector<Case> cases = {
        // sales
        {"成交记录",
         [&] {
             return ListStatus(u"CTransactionView"_s, [](CListPage* page) {
                 page->Filter(CTransactionView::kSellerFilter)->SetOn(false); // every seller's
             });
         },
         u"总金额: 50.60, 已收金额: 50.60, 未收金额: 0.00, 毛利: 5.55"_s},
        {"交易明细", [&] { return ListStatus(u"CQueryTransactionView"_s); }, u"金额: 50.60"_s},
        {"报价管理", [&] { return ListStatus(u"CDelarePriceView"_s); }, u"总金额: 50.60"_s},
        {"退货管理", [&] { return ListStatus(u"CReturnGoodsView"_s); }, u"退货金额: 16.65"_s},
        {"客户的交易记录", [&] { return CustomerTabStatus(u"交易记录"_s); },
         u"总金额: 30.36, 已收金额: 30.36, 未收金额: 0.00"_s},
        {"客户的报价记录", [&] { return CustomerTabStatus(u"报价记录"_s); }, u"30.36"_s},
        {"客户购买的产品",
         [&] {
             CDialogBuyProduct dialog;
             // The customer is set before OnInitDialog() loads the rows. The dialog is initialised
             // directly and never run modally, so nothing waits for input.
             dialog.m_customerId = customers[0];
             dialog.OnInitDialog();
             return dialog.summaryLabel->text();
         },
         u"金额: 30.36"_s},
        // delivery
        {"发货管理", [&] { return ListStatus(u"CDeliveryView"_s); }, u"总金额: 50.60"_s},
        {"已发明细", [&] { return ListStatus(u"CDeliveryDetailView"_s); }, u"总金额: 50.60"_s},
        {"订单的发货明细",
         [&] {
             CDialogDeliveryDetailList dialog;
             // The seeding hangs the lines of all five deliveries on this order, which is why its
             // detail shows 50.60 and not the 10.12 of a single line.
             dialog.transaction.transactionid = orders.front();
             dialog.OnInitDialog();
             return dialog.summaryLabel->text();
         },
         u"总金额: 50.60"_s},
        // finance
        {"收支流水", [&] { return ListStatus(u"CYingShouRecord"_s); },
         u"总收入: 50.60, 总支出: 0.00, 盈亏: 50.60"_s},
        {"销售收入",
         [&] {
             return ListStatus(u"CYingShouRecord"_s, [](CListPage* page) {
                 // The choice is made through the navigation interface, as a jump from another
                 // window would make it; ListStatus() then queries again. The three deductions
                 // carry the same kind 销售收入 but no incoming money, so the total stays 50.60.
                 NavigationEntry entry;
                 entry.filter = 0;
                 entry.values = QStringList{u"销售收入"_s};
                 dynamic_cast<INavigationTarget*>(page)->ApplyNavigation(entry);
             });
         },
         u"总收入: 50.60"_s},
        {"客户的财务记录", [&] { return CustomerTabStatus(u"财务记录"_s); }, u"30.36"_s},
        {"账户流水", [&] { return ListStatus(u"CBankAccDetailView"_s); },
         u"存入: 151.80, 取出: 0.00, 剩余金额: 151.80"_s},
        {"账户明细", [&] { return ListStatus(u"CBankAccInfoView"_s); },
         u"账户期初总金额为: 0.00, 本期收入: 151.80, 本期支出: 0.00, 当前余额: 151.80"_s},
        {"账间转账", [&] { return ListStatus(u"CBankAccChangeView"_s); }, u"转账总额: 50.60"_s},
        {"预收预付", [&] { return ListStatus(u"CPreShouFuAddView"_s); }, u"预收金额: 50.60"_s},
        {"抵扣记录",
         [&] {
             // The status line is read right after construction, with no separate initialising
             // call. The three deductions show 0.00 each, so their total must be 0.00 too.
             CDialogRecvFeesRecords records(advances.front());
             return records.page->StatusText();
         },
         u"抵扣金额: 0.00"_s},
        {"应收账款", [&] { return ListStatus(u"CYingShouView"_s); }, u"金额: 50.60"_s},
        {"应付账款", [&] { return ListStatus(u"CPayPlanView"_s); }, u"金额: 50.60"_s},
        // purchase and products
        // what is owed adds what each purchase owes as it is computed from its payments: 10.12
        // five times
        {"采购单", [&] { return ListStatus(u"CPurchaseView"_s); }, u"采购金额: 50.60, 应付金额: 50.60"_s},
        {"采购明细", [&] { return ListStatus(u"CPurchaseDetailView"_s); }, u"总金额: 50.60"_s},
        {"供应商的采购",
         [&] {
             CPageSupplyerPurchase page;
             page.supplier = LoadSupplier(supplier);
             page.OnInitDialog();
             return page.statusLabel->text();
         },
         u"总额金额: 50.60"_s},
        {"产品的采购",
         [&] {
             ProductInfo p;
             p.productid = 1;
             // Declared before the page that receives it, so it is destroyed after the page.
             CProductOnly host(p);
             CPageProductPurchase page(host);
             page.OnInitialUpdate();
             page.OnQuery();
             return page.StatusText();
         },
         u"总金额: 50.60"_s},
        // statistics
        {"销售分析",
         [&] {
             CTradeAnalysisView view;
             return TotalRow(view);
         },
         u"合计|5.00|100.00%|50.60|100.00%"_s},
        {"产品统计",
         [&] {
             CProductAnlysisView view;
             return TotalRow(view);
         },
         u"合计|50.60|5.00"_s},
        {"成交客户分析", [&] { return CustomersOfTheMonth<CDialogDoneCustomerAnalysis>(); },
         u"成交金额: 50.60"_s},
        {"购买产品客户分析",
         [&] {
             return CustomersOfTheMonth<CDialogBuyProductCustomerAnalysis>(
                 [](CDialogBuyProductCustomerAnalysis* d) { d->product.productid = 1; });
         },
         u"金额: 50.60"_s},
        {"综合分析",
         [&] {
             CAppraisalView view;
             return view.summaryText;
         },
         u"成交金额: 50.60, 应收账款: 0.00, 已收账款: 50.60"_s},
        {"个人统计概况",
         [&] {
             CDialogPersionalStatics dialog;
             // The statistics are computed here and handed over, because the dialog is given its
             // data before it is initialised. With admin's two deals the amounts are 2 × 10.12 =
             // 20.24.
             dialog.dailyStatistics =
                 ComputeMemberAppraisal(u"admin"_s, QDate(2026, 12, 1), QDate(2026, 12, 31)).daily;
             dialog.periodMode = 0;
             dialog.label = u"admin"_s;
             dialog.OnInitDialog();
             QStringList cells;
             // Reads the whole first row, so a wrong count or month fails the case as well as a
             // wrong amount.
             for (int c = 0; c < dialog.list()->GetColumnCount(); ++c)
                 cells << dialog.list()->GetItemText(0, c);
             return cells.join(u'|');
         },
         u"2026-12|2|2|20.24|20.24|0.00"_s},
        {"产品销售统计",
         [&] {
             CDialogStaticsBuyProduct dialog;
             // All five orders are passed, each with one line of product 1, so the product's sales
             // come to 50.60.
             dialog.transactionIds = orders;
             dialog.OnInitDialog();
             return dialog.productTotals().at(1).saleAmount.Text();
         },
         u"50.60"_s},
        {"销售目标查看",
         [&] {
             CTargetAssessPage page(TargetMeasure::Trade);
             page.memberList = g_currentUser.allMembers;
             page.OnInitDialog();
             // The last row carries the totals of all members: the targets in column 2 and the
             // sales reached in column 3.
             const int last = page.assessList->GetItemCount() - 1;
             // The explicit QString turns the concatenation into a finished string before the
             // lambda returns; with Qt's string builder enabled, the expression could otherwise
             // refer to temporaries that are gone by then.
             return QString(page.assessList->GetItemText(last, 2) + u'|' +
                            page.assessList->GetItemText(last, 3));
         },
         u"500.00|50.60"_s},
        {"首页的月目标",
         [&] {
             frame = std::make_unique<CMainFrame>();
             InstallShellPanes(frame.get());
             CAdView* ad = AdViewOf(frame.get());
             QStringList rows;
             // Without an ad view the loop does not run and the text stays empty, so the case
             // fails on the comparison instead of crashing.
             for (int r = 0; ad && r < ad->targetList->GetItemCount(); ++r)
                 rows << ad->targetList->GetItemText(r, 1) + u'=' + ad->targetList->GetItemText(r, 3);
             return rows.join(u'/');
         },
         u"admin=200.00"_s},
    };
    // EXPECT and not ASSERT, so one window with a wrong total does not keep the remaining ones
    // from being checked.
    for (const Case& c : cases) {
        const QString shown = c.shown();
        EXPECT_TRUE(shown.contains(c.figure))
            << c.window << ": " << shown.toStdString() << ", expected " << c.figure.toStdString();
    }
    // Checked once after all windows were opened: none of them may have put up a message box, and
    // any text that appeared is printed.
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u" / "_s).toStdString();
}

} // namespace
