// The customer editor's "交易记录" tab and the order chooser, through their real windows.
#include "OrderListStandIn.h"
#include "OrderTestSupport.h"

#include "common/CommandRegistry.h"
#include "common/CustomerTabPages.h"
#include "data/DefaultRows.h"
#include "data/SalesHelpers.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MyReport.h"
#include "lists/StripeListCtrl.h"
#include "platform/report/ReportRecords.h"
#include "sales/DialogBuyProduct.h"
#include "sales/DialogQueryTransaction.h"
#include "sales/DialogReturnGoods.h"
#include "sales/DialogTransaction.h"
#include "sales/OrderEditing.h"
#include "sales/PageDialogTransactionInfo.h"
#include "sales/SalesModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

namespace {

// Stands in for the customer editor that hosts the page. The tests fill in `customer` directly,
// and the page sees it through the interface.
class OrderTabEditor : public ICustomerEditorContext
{
public:
    int CustomerId() const override { return customer.customerid; }
    CustomerInfo CurrentCustomer() override { return customer; }
    // Inserts the customer and takes over the new id, which CustomerId() returns from then on.
    // GetLastInsertId has to follow the insert directly, before another insert replaces its value.
    bool SaveCustomer() override
    {
        ++saves;
        if (g_localDb.ExecSql(QStringLiteral("insert into customers (companyname, contactor) values(?, ?)"),
                              {customer.companyname, customer.contactor}) != 1)
            return false;
        customer.customerid = static_cast<int>(GetLastInsertId());
        return true;
    }
    bool IsReadOnly() const override { return false; }

    CustomerInfo customer;
    // Counts attempts, including failed ones, so a test can tell that the page saved exactly once.
    int saves = 0;
};

class OrderTabTest : public OrderTest
{
protected:
    // The column rows are seeded after the base setup. If either seeding yields nothing, the fatal
    // assertion keeps the test body from running.
    void SetUp() override
    {
        OrderTest::SetUp();
        ASSERT_GT(SeedTradeColumns(), 0);
        ASSERT_GT(SeedProductColumns(), 0);
    }

    // The customer editor's 交易记录 page, in `host`.
    static CPageDialogTransactionInfo* OpenTab(OrderTabEditor& editor, QWidget* host)
    {
        // The cast gives null when the factory returns no page or one of another type, so callers
        // assert on the result. The tests call RegisterSalesModule first, which registers this
        // page.
        return dynamic_cast<CPageDialogTransactionInfo*>(
            CreateCustomerTabPage(QStringLiteral("交易记录"), editor, host));
    }

    // Stores an order with a single line and returns its id. The amount due and the paid flag
    // follow from the arguments: 100 with 40 received leaves 60 unpaid, while 50 with 50 received
    // counts as paid. Names and telephone are built from the customer number, so customer 4 gets
    // 1384.
    static int AddOrder(int customer, const QString& donetime, double price, double received,
                        const QString& seller = QStringLiteral("admin"))
    {
        TransactionInfo o;
        o.customerid = customer;
        o.donetime = donetime;
        o.doneprice = price;
        o.areadyrecvprice = received;
        o.yingshouprice = price - received;
        o.ispaid = received >= price ? 1 : 0;
        o.seller = seller;
        o.contactorname = QStringLiteral("联系人%1").arg(customer);
        o.compname = QStringLiteral("公司%1").arg(customer);
        o.compphone = QStringLiteral("138%1").arg(customer);
        std::vector<TransactionProductInfo> lines{OrderLine(customer, QStringLiteral("产品"), 1, price)};
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(StoreOrder(o, lines, {}));
        return o.transactionid;
    }

    // Reads the orders back out of the list's records in display order. The static_cast relies on
    // the list holding only CMessageRecordTransaction records.
    static std::vector<TransactionInfo> Rows(const CMyReport& list)
    {
        std::vector<TransactionInfo> rows;
        for (int i = 0; i < list.GetRecords()->GetCount(); ++i) {
            TransactionInfo t;
            static_cast<CMessageRecordTransaction*>(list.GetRecords()->GetAt(i))->GetInfo(i, &t);
            rows.push_back(t);
        }
        return rows;
    }

    // Fixes "now" at 2026-03-05 14:00. Plan times, generated order numbers and the chooser's
    // filter for today depend on it.
    FixedClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 0, 0))};
};

TEST_F(OrderTabTest, ListsTheCustomersOrdersNewestFirstWithTotals)
{
    AddOrder(5, QStringLiteral("2026-01-02 10:00:00"), 100, 40);
    const int newest = AddOrder(5, QStringLiteral("2026-02-02 10:00:00"), 50, 50);
    // Newer than the other two but of another customer, so it must appear neither in the rows nor
    // in the totals.
    AddOrder(6, QStringLiteral("2026-02-03 10:00:00"), 70, 0);
    RegisterSalesModule();
    ASSERT_TRUE(IsCustomerTabPageRegistered(QStringLiteral("交易记录")));
    OrderTabEditor editor;
    editor.customer.customerid = 5;
    QWidget host;
    auto* page = OpenTab(editor, &host);
    ASSERT_NE(page, nullptr);
    const auto rows = Rows(*page->List());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].transactionid, newest);
    // 100 + 50 is the total and 40 + 50 the received part, which leaves 60 open.
    EXPECT_EQ(page->StatusText(), QStringLiteral("总金额: 150.00, 已收金额: 90.00, 未收金额: 60.00"));
    // The delivery cell of an undelivered order is a red link; the paid one a plain link.
    ReportRecord* first = page->List()->GetRecords()->GetAt(0);
    EXPECT_TRUE(first->GetItem(3)->GetCaption().contains(QStringLiteral("Foreground=\"Red\"")));
    EXPECT_FALSE(first->GetItem(4)->GetCaption().contains(QStringLiteral("Red")));

    // A customer shared with this member alone shows only his own orders.
    AddOrder(5, QStringLiteral("2026-02-04 10:00:00"), 10, 0, QStringLiteral("王五"));
    // From here on a member with default rights is logged in, so the seller of an order decides
    // whether it is shown.
    OrderLogIn(5, RightsInfo{});
    editor.customer.isshare = QStringLiteral("李四");
    AddOrder(5, QStringLiteral("2026-02-05 10:00:00"), 20, 0, QStringLiteral("李四"));
    // The last two orders were added after the page loaded, so a query has to bring them in. Of
    // the four orders of customer 5, two by admin and one by 王五 drop out.
    page->OnQuery();
    ASSERT_EQ(Rows(*page->List()).size(), 1u);
    EXPECT_EQ(Rows(*page->List())[0].seller, QStringLiteral("李四"));
}

TEST_F(OrderTabTest, AddingUnderANewCustomerSavesItFirstAndStoresThePlan)
{
    RegisterSalesModule();
    OrderTabEditor editor;
    editor.customer.companyname = QStringLiteral("新客户公司");
    editor.customer.contactor = QStringLiteral("赵六");
    editor.customer.phone = QStringLiteral("020-8888");
    QWidget host;
    auto* page = OpenTab(editor, &host);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->StatusText(), QStringLiteral("总金额: 0.00, 已收金额: 0.00, 未收金额: 0.00"));

    // Queued before the command runs, because the dialog is modal and the script answers it when
    // it opens.
    script.Next<CDialogTransaction>([](CDialogTransaction* d) {
        EXPECT_EQ(d->companyEdit->text(), QStringLiteral("新客户公司"));
        EXPECT_EQ(d->phoneEdit->text(), QStringLiteral("020-8888"));
        // Sets the lines directly instead of going through the product picker, so the table and
        // the totals must be refreshed by hand before OnOK. Two at 30 make the 60 checked below.
        d->m_lines = {OrderLine(1, QStringLiteral("螺丝"), 2, 30)};
        d->FillLines();
        d->RecalcTotals();
        d->afterSellCheck->setChecked(true);
        d->afterSellDaysEdit->setText(QStringLiteral("3"));
        d->OnOK();
        // Reports OK only if the dialog accepted itself; an OnOK that was refused shows up as a
        // cancel.
        return d->result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    page->OnAddTransaction();
    EXPECT_TRUE(log.Contains(QStringLiteral("客户信息没有保存请保存后再添加")));
    // The customer is saved once, before the order, because the order and its lines need the new
    // customer id.
    ASSERT_EQ(editor.saves, 1);
    ASSERT_GT(page->CustomerId(), 0);
    ASSERT_EQ(Rows(*page->List()).size(), 1u);
    EXPECT_EQ(page->StatusText(), QStringLiteral("总金额: 60.00, 已收金额: 0.00, 未收金额: 60.00"));
    EXPECT_EQ(
        OrderCount(QStringLiteral(
                       "select count(*) as n from transactionlog where customerid = ? and doneprice = 60"),
                   {page->CustomerId()}),
        1);
    EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from transactionproduct where customerid = ?"),
                         {page->CustomerId()}),
              1);
    // Three days after the fixed clock: 2026-03-05 14:00 becomes 2026-03-08 14:00.
    EXPECT_EQ(
        OrderCount(QStringLiteral("select count(*) as n from aftersellreturnplan where customerid = ? and "
                                  "plantime = '2026-03-08 14:00:00'"),
                   {page->CustomerId()}),
        1);

    // The page knows the customer now: "查询" finds the order again.
    page->OnQuery();
    EXPECT_EQ(Rows(*page->List()).size(), 1u);

    // Deleting it takes its lines too.
    page->List()->SelectAllRows();
    page->RunCommand(ListCommand::Delete);
    EXPECT_EQ(Rows(*page->List()).size(), 0u);
    EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from transactionproduct")), 0);
    EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from transactionlog")), 0);
}

// A return booked from the order editor opened on the tab marks the order's row at once, the
// editor then cancelled; the row is made as the tab's load makes it.
TEST_F(OrderTabTest, ARowShowsAReturnBookedFromItsOrderEditor)
{
    const int id = AddOrder(5, QStringLiteral("2026-03-02 10:00:00"), 100, 0);
    RegisterSalesModule();
    OrderTabEditor editor;
    editor.customer.customerid = 5;
    QWidget host;
    auto* page = OpenTab(editor, &host);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Rows(*page->List()).size(), 1u);
    ReportRecord* row = page->List()->GetRecords()->GetAt(0);
    constexpr int kReturnCell = 20; // 是否退货
    EXPECT_EQ(static_cast<CMessageRecord*>(row)->CellText(kReturnCell), QStringLiteral("无退货"));

    // Two answers are queued for nested windows. The click opens the return dialog, which takes
    // the second answer before this lambda goes on to cancel the editor.
    script.Next<CDialogTransaction>([](CDialogTransaction* d) {
        d->addReturnButton->click();
        return int(IDCANCEL);
    });
    script.Next<CDialogReturnGoods>([](CDialogReturnGoods* r) {
        r->OnOK();
        return r->result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    page->OnRowDblClick(row, 0);
    // The return is stored although the editor around it was cancelled.
    ASSERT_EQ(OrderCount(QStringLiteral("select count(*) as n from returngoods where tradeid = ?"), {id}), 1);
    ASSERT_EQ(page->List()->GetRecords()->GetCount(), 1);
    // Fetched again because the page may have replaced the record; the earlier pointer must not be
    // relied on after the double click.
    row = page->List()->GetRecords()->GetAt(0);
    EXPECT_EQ(static_cast<CMessageRecord*>(row)->CellText(kReturnCell), QStringLiteral("有退货"));
    // The page's own copy of the order has to change along with the visible cell, or the two would
    // disagree.
    EXPECT_EQ(page->Orders().front().isreturn, 1);
    // Its delivery cell is the red link the load makes.
    EXPECT_TRUE(row->GetItem(3)->GetCaption().contains(QStringLiteral("Foreground=\"Red\"")));
}

TEST_F(OrderTabTest, BoughtProductsListsTheCustomersLinesInBaseUnits)
{
    TransactionInfo o;
    o.customerid = 8;
    o.seller = QStringLiteral("admin");
    o.sellno = QStringLiteral("NO: 1");
    // Two boxes of 12 at 30 per piece: 2 * 12 * 30 = 720. In base units that is 24 pieces, and
    // with the 3 cups the summary shows 27 and 723.
    TransactionProductInfo boxes = OrderLine(1, QStringLiteral("矿泉水"), 2, 30);
    boxes.unitpercent = 12;
    boxes.totalprice = 720;
    std::vector<TransactionProductInfo> lines{boxes, OrderLine(2, QStringLiteral("杯子"), 3, 1)};
    ASSERT_TRUE(StoreOrder(o, lines, {}));
    CDialogBuyProduct dialog;
    // Must be set before OnInitDialog, which loads the lines for this customer.
    dialog.m_customerId = 8;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.grid->GetRecords()->GetCount(), 2);
    EXPECT_EQ(dialog.summaryLabel->text(), QStringLiteral("数目: 27.00, 金额: 723.00"));
    EXPECT_EQ(dialog.m_lines[0].sellno, QStringLiteral("NO: 1"));

    // Without a customer the dialog still opens and shows zero totals.
    CDialogBuyProduct none;
    none.OnInitDialog();
    EXPECT_EQ(none.summaryLabel->text(), QStringLiteral("数目: 0.00, 金额: 0.00"));
}

TEST_F(OrderTabTest, ChooserReturnsThePickedOrder)
{
    // Only one of these four orders should match. This one fails on the telephone, 1383 instead of
    // 1384; the last two belong to the right customer but fail on the date.
    AddOrder(3, QStringLiteral("2026-03-05 09:00:00"), 10, 0);
    const int wanted = AddOrder(4, QStringLiteral("2026-03-05 11:00:00"), 20, 0);
    AddOrder(4, QStringLiteral("2026-03-01 11:00:00"), 30, 0);
    AddOrder(4, QString(), 40, 0);
    // Marks the wanted order as delivered, so the delivery filter below can both hide it and find
    // it.
    ASSERT_EQ(SetTransactionDelivered(1, wanted), 1);

    script.Next<CDialogQueryTransaction>([](CDialogQueryTransaction* d) {
        // OK without a selection must leave the dialog open: its result stays 0 and the log asks
        // for a choice.
        d->OnOK();
        EXPECT_EQ(d->result(), 0);
        d->wayCombo->setCurrentIndex(2);
        d->queryEdit->setText(QStringLiteral("1384"));
        d->OnQuery();
        // Today only, the other customer's telephone and the undated order left out.
        EXPECT_EQ(d->m_foundOrders.size(), 1u);
        EXPECT_EQ(d->countLabel->text(), QStringLiteral("数目为: 1"));
        // With the combo at its initial entry the filter leaves out delivered orders, so the
        // single match disappears. Entry 1 brings it back.
        d->deliveryCheck->setChecked(true);
        d->OnQuery();
        EXPECT_EQ(d->m_foundOrders.size(), 0u);
        d->deliveryCombo->setCurrentIndex(1);
        d->OnQuery();
        EXPECT_EQ(d->resultList->GetItemCount(), 1);
        d->resultList->SelectOnly(0);
        d->OnOK();
        return d->result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    TransactionInfo chosen;
    ASSERT_TRUE(ChooseOrder(nullptr, chosen));
    EXPECT_EQ(chosen.transactionid, wanted);
    EXPECT_TRUE(log.Contains(QStringLiteral("请选择")));
    // The query that found nothing must not have logged an empty-result message.
    EXPECT_FALSE(log.Contains(QStringLiteral("查询结果为空")));

    // A member sees only his own orders.
    OrderLogIn(5, RightsInfo{});
    CDialogQueryTransaction mine;
    mine.OnInitDialog();
    // Every order stored above was sold by admin, so nothing is left for this member even before
    // filtering.
    EXPECT_TRUE(mine.m_allOrders.empty());
}

// A chooser whose orders cannot be read says so instead of showing an empty result; the next
// query reads them again.
TEST_F(OrderTabTest, ChooserSaysWhenTheOrdersCannotBeRead)
{
    AddOrder(4, QStringLiteral("2026-03-05 11:00:00"), 20, 0);
    // Renaming the table makes reading fail while keeping its rows, so the same order can be found
    // once the name is restored.
    ASSERT_TRUE(
        g_localDb.Execute(QStringLiteral("alter table transactionlog rename to transactionlog_away")));
    CDialogQueryTransaction d;
    // Showing the dialog triggers the first load, which accounts for the first message.
    d.show();
    EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("查询数据库 transactionlog失败")});
    // The failed load is not remembered as an empty list: the query reads again, fails again and
    // logs a second time.
    d.OnQuery();
    EXPECT_EQ(log.Texts(), (QStringList{QStringLiteral("查询数据库 transactionlog失败"),
                                        QStringLiteral("查询数据库 transactionlog失败")}));
    EXPECT_EQ(d.resultList->GetItemCount(), 0);

    ASSERT_TRUE(
        g_localDb.Execute(QStringLiteral("alter table transactionlog_away rename to transactionlog")));
    d.OnQuery();
    EXPECT_EQ(d.resultList->GetItemCount(), 1);
    // Still the two messages from before, so the successful read added none.
    EXPECT_EQ(log.Texts().size(), 2);
}

// The chooser's row menu, answered as a user would: each item opens the bought products, of the
// order or of its customer.
TEST_F(OrderTabTest, ChooserRowMenuShowsTheProductsOfTheOrderOrOfItsCustomer)
{
    const int order = AddOrder(4, QStringLiteral("2026-03-05 11:00:00"), 20, 0);
    CDialogQueryTransaction d;
    d.show();
    d.OnQuery();
    ASSERT_EQ(d.resultList->GetItemCount(), 1);
    // The centre of the first row in viewport coordinates, the position the context menu signal is
    // given.
    const QPoint row = d.resultList->visualRect(d.resultList->model()->index(0, 0)).center();
    std::vector<std::pair<int, int>> shown; // customer and order of each products window
    // Always instead of Next, because more than one products window opens. The ids are recorded
    // and the window is closed again.
    script.Always<CDialogBuyProduct>([&](CDialogBuyProduct* products) {
        shown.emplace_back(products->m_customerId, products->m_tradeId);
        return IDCANCEL;
    });
    // Three answers for the three requests below: two picks and one dismissal, which must open no
    // window.
    MenuScript menu;
    menu.Pick(QStringLiteral("当前订单产品"));
    menu.Pick(QStringLiteral("所有购买产品"));
    menu.Dismiss();
    for (int i = 0; i < 3; ++i)
        Q_EMIT d.resultList->customContextMenuRequested(row);
    // The order's item passes its id, while the customer's item leaves the order at 0 and so
    // covers the customer's whole history.
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{4, order}, {4, 0}}));
    // below the last row there is no menu
    Q_EMIT d.resultList->customContextMenuRequested(QPoint(5, d.resultList->viewport()->height() - 2));
    // Still three after the fourth request, so the click below the rows offered no menu.
    EXPECT_EQ(menu.Offered().size(), 3u);
}

TEST_F(OrderTabTest, ToolbarAddsAnOrderWithoutTheOrderList)
{
    RegisterSalesModule();
    script.Next<CDialogTransaction>([](CDialogTransaction* d) {
        d->m_lines = {OrderLine(1, QStringLiteral("螺丝"), 2, 30)};
        d->FillLines();
        d->RecalcTotals();
        d->OnOK();
        return d->result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    // A null pane means no order list is open, so the command has to open the dialog and store the
    // order itself.
    ASSERT_TRUE(RunRegisteredCommand(ID_ADD_TRANSACTION, nullptr));
    // The number is generated from the fixed clock's date and a counter that starts at 001 for the
    // first order.
    EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from transactionlog where doneprice = 60 and "
                                        "sellno = 'NO: 20260305-001'")),
              1);
    EXPECT_EQ(OrderCount(QStringLiteral("select count(*) as n from transactionproduct")), 1);

    // The order list in the working pane adds the order itself.
    OrderListStandIn list;
    // With an order list as the pane, the command hands over to it. The script count stays at 1,
    // which shows that no second dialog was opened.
    ASSERT_TRUE(RunRegisteredCommand(ID_ADD_TRANSACTION, &list));
    EXPECT_EQ(list.added, 1);
    EXPECT_EQ(script.Count(), 1);
}

} // namespace
