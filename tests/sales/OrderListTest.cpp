/*
 * Tests the order list as a user sees it: which orders a filter leaves, what the status cells and
 * totals say, and what deleting, printing, reassigning and exporting do. Most tests call
 * SeedOrders, OpenView, ClearFilters and OnQuery in that order, after which row n of the list is
 * orders[n]. Tests of permissions switch the current user's rightId between -1 and 2 in the middle
 * of a test, and the fixture resets it afterwards. Two tests work without the seeded orders,
 * because they need customers or very large amounts of their own.
 */
#include "OrderListFixture.h"

#include "common/ViewRegistry.h"
#include "common/hooks/FinanceDialogs.h"
#include "customers/DialogCustomerMoreCondition.h"
#include "customers/DialogSelectSeller.h"
#include "data/CustomerHelpers.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MyReport.h"
#include "platform/Workbook.h"
#include "platform/report/ReportMarkup.h"
#include "sales/DialogTransactionMoreQuery.h"
#include "sales/OrderListView.h"
#include "support/LargeSums.h"
#include "support/PdfText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <set>

namespace {

class OrderListViewTest : public OrderListTest
{
protected:
    // The five orders sit on the edges the tests ask about: the first second of December, the last
    // second of November, later today than the clock, a date without a time, and tomorrow.
    // Changing an amount here changes the totals expected in several tests.
    void SeedOrders()
    {
        TransactionInfo a = Order(u"A"_s, u"张三"_s, u"2026-12-01 00:00:00"_s);
        a.isdelivery = 1;
        a.ispaid = 1;
        a.doneprice = 100;
        a.areadyrecvprice = 100;
        a.totalprofits = 30;
        // Contains 100 but no percent sign, so it would wrongly match a search for 100% if the
        // sign acted as a wildcard. The number AB1 does the same for the underscore in A_1.
        a.compname = u"北京1000公司"_s;
        a.sellno = u"AB1"_s;
        orders.push_back(AddOrder(a, u"桌子"_s));
        // Later than the fixed clock's 09:30 on the same day, which shows whether today counts as
        // a whole day.
        TransactionInfo b = Order(u"B"_s, u"张三"_s, u"2026-12-10 15:00:00"_s);
        b.isreturn = 1;
        b.doneprice = 200;
        b.areadyrecvprice = 50;
        b.yingshouprice = 999; // a stale copy: the list shows the total less what was received
        b.totalprofits = 40;
        b.compname = u"上海100%公司"_s;
        orders.push_back(AddOrder(b, u"椅子"_s));
        TransactionInfo c = Order(u"C"_s, u"李四"_s, u"2026-11-30 23:59:59"_s);
        c.ispaid = 1;
        c.doneprice = 300;
        c.areadyrecvprice = 300;
        orders.push_back(AddOrder(c, u"柜子"_s));
        TransactionInfo d = Order(u"D"_s, u"李四"_s, u"2026-12-05"_s);
        d.isdelivery = 1;
        d.doneprice = 400;
        d.sellno = u"A_1"_s;
        orders.push_back(AddOrder(d, u"沙发"_s));
        // Has no product, so the five orders have four lines between them. Its amounts are zero,
        // yet ispaid is unset, and the payment filter counts it among the owing.
        orders.push_back(AddOrder(Order(u"E"_s, u"张三"_s, u"2026-12-11 08:00:00"_s)));
    }

    void OpenView()
    {
        // Replaces any earlier view, so a test that has changed the user's rights calls this again
        // to get a list built under them.
        view = std::make_unique<CTransactionView>();
        view->resize(1300, 700);
        view->OnInitialUpdate();
    }

    // The titles of the rows the list shows, in order.
    QStringList Titles() const
    {
        QStringList titles;
        // Takes the displayed records, so filtering and sorting both show in the result. Cell 1
        // holds the subject.
        for (ReportRecord* r : view->List()->GetDisplayedRecords())
            titles << dynamic_cast<CMessageRecordTransaction*>(r)->CellText(1);
        return titles;
    }

    // Switches the filters off but leaves their texts and choices in place. Callers run OnQuery
    // afterwards to load the rows.
    void ClearFilters()
    {
        for (CStripFilter* f : view->Strip()->Filters())
            f->SetOn(false);
    }

    // In the order of seeding, A at 0 to E at 4, with the ids the database gave them.
    std::vector<TransactionInfo> orders;
    std::unique_ptr<CTransactionView> view;
};

TEST_F(OrderListViewTest, FreshViewShowsTheMonthOfTheFirstSeller)
{
    SeedOrders();
    OpenView();
    ASSERT_GE(view->Filter(CTransactionView::kSellerFilter)->Combo()->count(), 2);
    EXPECT_EQ(view->Filter(CTransactionView::kSellerFilter)->Combo()->currentText(), u"张三"_s);
    // From the first of the month to today, both days whole.
    EXPECT_EQ(Titles(), (QStringList{u"A"_s, u"B"_s}));
}

TEST_F(OrderListViewTest, FiltersNarrowTheOrders)
{
    SeedOrders();
    OpenView();
    struct Case
    {
        const char* name;
        // Called with all filters off, so a case switches on just what it tests.
        std::function<void(CTransactionView&)> set;
        QStringList titles;
    };
    const Case cases[] = {
        {"period inclusive",
         [](CTransactionView& v) {
             v.Filter(CTransactionView::kPeriodFilter)->SetOn(true);
             // C, at 23:59:59 on the first day, and D, stored as a bare date on the last day, both
             // count; B and E come later.
             v.Filter(CTransactionView::kPeriodFilter)->FirstPicker()->setDate(QDate(2026, 11, 30));
             v.Filter(CTransactionView::kPeriodFilter)->LastPicker()->setDate(QDate(2026, 12, 5));
         },
         {u"A"_s, u"C"_s, u"D"_s}},
        {"not delivered",
         [](CTransactionView& v) {
             v.Filter(CTransactionView::kDeliveryFilter)->SetOn(true);
             v.Filter(CTransactionView::kDeliveryFilter)->Combo()->setCurrentIndex(0);
         },
         {u"B"_s, u"C"_s, u"E"_s}},
        {"delivered",
         [](CTransactionView& v) {
             v.Filter(CTransactionView::kDeliveryFilter)->SetOn(true);
             v.Filter(CTransactionView::kDeliveryFilter)->Combo()->setCurrentIndex(1);
         },
         {u"A"_s, u"D"_s}},
        {"nothing owed reads 已收款",
         [](CTransactionView& v) {
             v.Filter(CTransactionView::kPaymentFilter)->SetOn(true);
             // The first entry here is the settled state, whereas in the delivery filter the first
             // entry is the unfinished one.
             v.Filter(CTransactionView::kPaymentFilter)->Combo()->setCurrentIndex(0);
         },
         {u"A"_s, u"C"_s}},
        {"owing",
         [](CTransactionView& v) {
             v.Filter(CTransactionView::kPaymentFilter)->SetOn(true);
             v.Filter(CTransactionView::kPaymentFilter)->Combo()->setCurrentIndex(1);
         },
         {u"B"_s, u"D"_s, u"E"_s}},
        {"returned",
         [](CTransactionView& v) {
             v.Filter(CTransactionView::kReturnFilter)->SetOn(true);
             v.Filter(CTransactionView::kReturnFilter)->Combo()->setCurrentIndex(1);
         },
         {u"B"_s}},
        {"seller",
         [](CTransactionView& v) {
             v.Filter(CTransactionView::kSellerFilter)->SetOn(true);
             // Looked up by name, since the entries come from the members and have no fixed
             // position.
             v.Filter(CTransactionView::kSellerFilter)
                 ->Combo()
                 ->setCurrentIndex(v.Filter(CTransactionView::kSellerFilter)->Combo()->findText(u"李四"_s));
         },
         {u"C"_s, u"D"_s}},
        {"percent is no wildcard",
         [](CTransactionView& v) {
             v.Filter(CTransactionView::kOtherFilter)->SetOn(true);
             v.Filter(CTransactionView::kOtherFilter)->SetFieldIndex(3); // 单位名称
             // As a wildcard pattern this would also find 北京1000公司, the company of A.
             v.Filter(CTransactionView::kOtherFilter)->SetText(u"100%"_s);
         },
         {u"B"_s}},
        {"underscore is no wildcard",
         [](CTransactionView& v) {
             v.Filter(CTransactionView::kOtherFilter)->SetOn(true);
             v.Filter(CTransactionView::kOtherFilter)->SetFieldIndex(1); // 订单编号
             // As a wildcard pattern this would also find AB1, the number of A.
             v.Filter(CTransactionView::kOtherFilter)->SetText(u"A_1"_s);
         },
         {u"D"_s}},
        {"a quote is a character",
         [](CTransactionView& v) {
             v.Filter(CTransactionView::kOtherFilter)->SetOn(true);
             v.Filter(CTransactionView::kOtherFilter)->SetFieldIndex(0);
             // Pasted into the statement, this text would make the condition true for each row.
             // Taken as plain text it matches no subject, so the list is empty.
             v.Filter(CTransactionView::kOtherFilter)->SetText(u"x' or '1'='1"_s);
         },
         {}},
        {"empty text adds nothing",
         [](CTransactionView& v) {
             v.Filter(CTransactionView::kOtherFilter)->SetOn(true);
             v.Filter(CTransactionView::kOtherFilter)->SetText(QString());
         },
         {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}},
    };
    for (const Case& c : cases) {
        MessageLog messages;
        // One view serves all the cases, so what the last one switched on has to be cleared first,
        // or the conditions would add up.
        ClearFilters();
        c.set(*view);
        view->OnQuery();
        EXPECT_EQ(Titles(), c.titles) << c.name;
        EXPECT_TRUE(messages.Texts().isEmpty()) << c.name;
    }
}

TEST_F(OrderListViewTest, StatusCellsAreRedUntilSettled)
{
    SeedOrders();
    OpenView();
    ClearFilters();
    view->OnQuery();
    // Reads the raw caption with its markup, because the colour is part of what is tested. Rows
    // are counted in the records, where A is 0 and B is 1.
    auto caption = [this](int row, int cell) {
        return view->List()->GetRecords()->GetAt(row)->GetItem(cell)->GetCaption();
    };
    const QString red = u"Red"_s;
    // A: delivered and paid; B: neither.
    EXPECT_EQ(caption(0, CTransactionView::kDeliveryCell), ReportMarkup::HyperlinkBlock(u"已完成"_s));
    EXPECT_EQ(caption(0, CTransactionView::kPaymentCell), ReportMarkup::HyperlinkBlock(u"已收款"_s));
    EXPECT_EQ(caption(1, CTransactionView::kDeliveryCell), ReportMarkup::HyperlinkBlock(u"未发完"_s, red));
    EXPECT_EQ(caption(1, CTransactionView::kPaymentCell), ReportMarkup::HyperlinkBlock(u"未收款"_s, red));
    EXPECT_EQ(caption(0, CTransactionView::kAuditCell), ReportMarkup::HyperlinkBlock(u"未提交审核"_s, red));

    // B gets delivered and paid: its cells turn plain, the audit stays red.
    auto* record = dynamic_cast<CMessageRecordTransaction*>(view->List()->GetRecords()->GetAt(1));
    TransactionInfo b = view->OrderOf(record);
    // b is a copy, so the row learns of the change through SetInfo, and the captions are compared
    // after UpdateStatus.
    b.isdelivery = 1;
    b.ispaid = 1;
    record->SetInfo(1, b);
    view->UpdateStatus();
    EXPECT_EQ(caption(1, CTransactionView::kDeliveryCell), ReportMarkup::HyperlinkBlock(u"已完成"_s));
    EXPECT_EQ(caption(1, CTransactionView::kPaymentCell), ReportMarkup::HyperlinkBlock(u"已收款"_s));
    EXPECT_EQ(caption(1, CTransactionView::kAuditCell), ReportMarkup::HyperlinkBlock(u"未提交审核"_s, red));

    // The menus follow the cell.
    EXPECT_EQ(CTransactionView::StatusMenuEntries(CTransactionView::kDeliveryCell, u"未发完"_s),
              (QStringList{u"添加发货记录"_s, u"添加发货计划"_s, u"发货明细"_s}));
    EXPECT_EQ(CTransactionView::StatusMenuEntries(CTransactionView::kDeliveryCell, u"已完成"_s),
              (QStringList{u"查看发货记录"_s, u"查看发货计划"_s, u"发货明细"_s}));
    EXPECT_EQ(CTransactionView::StatusMenuEntries(CTransactionView::kPaymentCell, u"已收款"_s),
              (QStringList{u"查看收款记录"_s, u"查看收款计划"_s}));
    EXPECT_TRUE(CTransactionView::StatusMenuEntries(CTransactionView::kAuditCell, u"未提交审核"_s).isEmpty());
}

TEST_F(OrderListViewTest, TotalsAreThoseOfTheShownRows)
{
    SeedOrders();
    OpenView();
    ClearFilters();
    view->Filter(CTransactionView::kSellerFilter)->SetOn(true); // 张三: A, B and E
    view->OnQuery();
    // B owes 150 whatever its stored copy says.
    EXPECT_EQ(view->StatusText(), u"总金额: 300.00, 已收金额: 150.00, 未收金额: 150.00, 毛利: 70.00"_s);
    // Asked twice, because totals kept between calls could grow with the second one.
    EXPECT_EQ(view->StatusText(), view->StatusText());
    // Cell 8 is the amount owed: 200 - 50, not the stored 999.
    EXPECT_DOUBLE_EQ(dynamic_cast<CMessageRecord*>(view->List()->GetRecords()->GetAt(1))->CellNumber(8),
                     150.0);

    // Without the cost right: no profit column, no profit total.
    g_currentUser.rightId = 2;
    g_currentUser.rights = RightsInfo{};
    // Lets the user go on seeing both sellers' orders, so that only the missing cost right makes
    // the difference. The totals now cover the five orders: 100 + 200 + 300 + 400 = 1000, of which
    // 450 is received.
    g_currentUser.rights.viewAllTransactions = 1;
    OpenView();
    ClearFilters();
    view->OnQuery();
    EXPECT_EQ(view->StatusText(), u"总金额: 1000.00, 已收金额: 450.00, 未收金额: 550.00"_s);
    // The column may stay in the list of columns as long as it is marked as not shown.
    for (const ReportColumnInfo& c : view->Columns()) {
        if (c.fieldName == u"totalprofits"_s) {
            EXPECT_EQ(c.shown, 0);
        }
    }
}

TEST_F(OrderListViewTest, TotalsOfTheLargestAmountsAreExact)
{
    for (const LargeSumCase& c : LargeSumCases()) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that the totals hold this case's amounts and nothing from the
        // one before.
        ASSERT_TRUE(g_localDb.Execute(u"delete from transactionlog"_s, {}));
        for (double amount : c.amounts) {
            TransactionInfo t = Order(u"大单"_s, u"张三"_s, u"2026-12-01 10:00:00"_s);
            t.doneprice = amount;
            t.totalprofits = amount;
            AddOrder(t);
        }
        OpenView();
        ClearFilters();
        view->OnQuery();
        ASSERT_EQ(view->List()->GetRecords()->GetCount(), static_cast<int>(c.amounts.size()));
        const QString sum = QString::fromLatin1(c.sum);
        // One arg fills the three places marked %1: nothing was received, so the amount owed
        // equals the total, and the profit was set to the same amount.
        EXPECT_EQ(view->StatusText(), u"总金额: %1, 已收金额: 0.00, 未收金额: %1, 毛利: %1"_s.arg(sum));
    }
}

TEST_F(OrderListViewTest, DeletingOrdersTakesTheirLines)
{
    SeedOrders();
    OpenView();
    ClearFilters();
    view->OnQuery();
    {
        MessageLog messages;
        g_currentUser.rightId = 2;
        // No row is selected yet, and still the message is about the permission, so that is
        // checked before the selection.
        view->RunCommand(ListCommand::Delete);
        EXPECT_EQ(messages.Last(), u"您没有删除交易记录的权限"_s);
        g_currentUser.rightId = -1;
    }
    // Rows 1 and 3 are B and D.
    SelectInOrder(view->List(), {1, 3});
    MessageLog messages;
    messages.Answer(IDYES);
    view->RunCommand(ListCommand::Delete);
    EXPECT_EQ(messages.Texts(), QStringList{u"您确定要删除？"_s});
    EXPECT_EQ(Titles(), (QStringList{u"A"_s, u"C"_s, u"E"_s}));
    EXPECT_EQ(Count(u"select count(*) as n from transactionlog"_s), 3);
    EXPECT_EQ(Count(u"select count(*) as n from transactionproduct where tradeid in (?, ?)"_s,
                    {orders[1].transactionid, orders[3].transactionid}),
              0);
    // Four lines were seeded and two went with their orders. Those of A and C remain, which shows
    // that the deletion did not reach too far.
    EXPECT_EQ(Count(u"select count(*) as n from transactionproduct"_s), 2);
    // A and C remain with amounts, 100 + 300, both fully received; the profit of 30 is that of A.
    EXPECT_EQ(view->StatusText(), u"总金额: 400.00, 已收金额: 400.00, 未收金额: 0.00, 毛利: 30.00"_s);
    EXPECT_TRUE(view->List()->GetSelectedRecords().empty());

    // Answering No keeps everything.
    SelectInOrder(view->List(), {0});
    messages.Answer(IDNO);
    view->RunCommand(ListCommand::Delete);
    EXPECT_EQ(Count(u"select count(*) as n from transactionlog"_s), 3);
}

TEST_F(OrderListViewTest, MultiPrintMakesOneBillPerOrderLastSelectedFirst)
{
    SeedOrders();
    OpenView();
    ClearFilters();
    view->OnQuery();
    const QString folder = AppDir() + u"/printed"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    // Sends the bills to numbered PDF files in the folder, 1.pdf for the first one printed, so
    // their order can be read from the names.
    view->PrintTo(BillOutput::Pdf, folder);
    // Selected as C, A, B and printed in reverse, so B is in 1.pdf and C in 3.pdf.
    SelectInOrder(view->List(), {2, 0, 1}); // C, then A, then B
    MessageLog messages;
    view->OnPrint();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
    ASSERT_EQ(view->PrintedCount(), 3);
    const QStringList expected{u"椅子"_s, u"桌子"_s, u"柜子"_s}; // B, A, C
    const QStringList all{u"椅子"_s, u"桌子"_s, u"柜子"_s};
    for (int i = 0; i < 3; ++i) {
        const QString text = PdfText(folder + u"/%1.pdf"_s.arg(i + 1));
        EXPECT_TRUE(text.contains(expected[i])) << i;
        // The other products must be missing from the bill, or a file holding several orders at
        // once would pass.
        for (const QString& other : all) {
            if (other != expected[i]) {
                EXPECT_FALSE(text.contains(other)) << i;
            }
        }
    }

    // Without the print right nothing prints.
    g_currentUser.rightId = 2;
    view->OnPrint();
    EXPECT_EQ(messages.Last(), u"你没有权限打印订单"_s);
    // Still the count of the first run, as the refused one adds nothing.
    EXPECT_EQ(view->PrintedCount(), 3);
}

TEST_F(OrderListViewTest, ReassigningHonoursRightsAndTheProtectionLimit)
{
    // The limit is for right 2 and the type VIP: one customer each. 李四 has right 2, while 张三 has
    // -1 and is not bound by this row.
    ASSERT_EQ(g_localDb.ExecSql(u"insert into protectcustomernum (rightid, protectnum, customertype) "
                                u"values (2, 1, 'VIP')"_s),
              1);
    std::vector<int> customers;
    for (const QString& company : {u"甲公司"_s, u"乙公司"_s}) {
        CustomerInfo c;
        c.companyname = company;
        c.seller = u"张三"_s;
        c.customertype = u"VIP"_s;
        // Someone the customer is already shared with, so the test can tell a share that is kept
        // from one that is replaced.
        c.isshare = u"王五"_s;
        ASSERT_EQ(InsertCustomer(c), 1);
        customers.push_back(static_cast<int>(GetLastInsertId()));
    }
    for (int id : customers) {
        TransactionInfo t = Order(u"T%1"_s.arg(id), u"张三"_s, u"2026-12-02"_s);
        // Reassigning changes the customer behind the order, so the order needs a real customer
        // id, and the checks below read the customers table.
        t.customerid = id;
        AddOrder(t);
    }
    OpenView();
    ClearFilters();
    view->OnQuery();
    SelectInOrder(view->List(), {0, 1});
    {
        MessageLog messages;
        g_currentUser.rightId = 2;
        view->OnAssignAfterSalesPerson();
        EXPECT_EQ(messages.Last(), u"你没有权限指定领用人"_s);
        g_currentUser.rightId = -1;
    }
    // Returns owner and share as one text, such as 李四|王五, read from the database and not from the
    // list.
    auto seller = [](int id) {
        g_localDb.ExecQuery(u"select seller, isshare from customers where customerid = ?"_s, {id});
        QString s, share;
        g_localDb.GetStringField(u"seller"_s, &s);
        g_localDb.GetStringField(u"isshare"_s, &share);
        return QString(s + u"|"_s + share);
    };
    DialogScript script;
    script.Next<CDialogSelectSeller>([](CDialogSelectSeller* d) {
        EXPECT_EQ(d->showShareBox, 1);
        d->chosenOwner = u"李四"_s;
        d->shareToSeller = 0;
        return int(IDOK);
    });
    MessageLog messages;
    view->OnAssignAfterSalesPerson();
    // The last selected order's customer goes first; 李四 may keep one VIP customer.
    EXPECT_EQ(messages.Texts(), QStringList{u"超过了保护数目"_s});
    EXPECT_EQ(seller(customers[1]), u"李四|王五"_s);
    // The customer that comes second would be 李四's second VIP, so it keeps its owner and its
    // share.
    EXPECT_EQ(seller(customers[0]), u"张三|王五"_s);

    // With the sharing box the customer stays shared with the seller it had.
    script.Next<CDialogSelectSeller>([](CDialogSelectSeller* d) {
        d->chosenOwner = u"张三"_s;
        d->shareToSeller = 1;
        return int(IDOK);
    });
    SelectInOrder(view->List(), {1});
    view->OnAssignAfterSalesPerson();
    // The share now names 李四, the owner until this call, in place of 王五. 张三 already owns the other
    // VIP customer, but the limit does not cover his right.
    EXPECT_EQ(seller(customers[1]), u"张三|李四"_s);
}

TEST_F(OrderListViewTest, MoreQueryGivesBoundConditions)
{
    CDialogTransactionMoreQuery dialog;
    dialog.totalAboveCheck->setChecked(true);
    dialog.totalAboveEdit->setText(u"100"_s);
    dialog.totalBelowCheck->setChecked(true);
    // Text that begins with no number, which is read as 0 and shows up as the second amount
    // parameter below.
    dialog.totalBelowEdit->setText(u"abc"_s);
    dialog.addTimeCheck->setChecked(true);
    dialog.addTimeFromEdit->setDate(QDate(2026, 1, 1));
    dialog.addTimeToEdit->setDate(QDate(2026, 6, 30));
    {
        DialogScript script;
        script.Next<CDialogCustomerMoreCondition>([](CDialogCustomerMoreCondition* d) {
            // The value contains a quote on purpose. It travels as a parameter beside the
            // statement, so it needs no escaping and must come out unchanged.
            d->conditionSql = {u"customers.customertype = ?"_s, {u"VIP'"_s}};
            d->conditionSummary = u"客户类型: VIP'"_s;
            return int(IDOK);
        });
        dialog.OnCustomerCondition();
    }
    // A ticked amount that gives no number is refused, never read as 0; a text that begins with
    // no number is 0.
    {
        MessageLog messages;
        for (const QString& typed : {u"inf"_s, u"nan"_s, u"0x10"_s}) {
            dialog.totalBelowEdit->setText(typed);
            dialog.OnOK();
            // The dialog must stay unaccepted after each of the three texts, although number
            // parsers commonly take them for infinity, not-a-number and hexadecimal 16.
            EXPECT_NE(dialog.result(), int(IDOK)) << typed.toStdString();
        }
        EXPECT_EQ(messages.Texts().first(), u"累计成交金额小于：“inf”不是有效的数字"_s);
    }
    dialog.totalBelowEdit->setText(u"abc"_s);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), int(IDOK));
    EXPECT_EQ(dialog.amountExpression, u"amountsum(transactionproduct.totalprice)"_s);
    // The lower bound comes first and the upper one second, in the order of their marks in the
    // condition.
    EXPECT_EQ(dialog.amountCondition.params, (QVariantList{100.0, 0.0}));
    EXPECT_EQ(dialog.customerCondition.params.first(), u"VIP'"_s);
    EXPECT_TRUE(dialog.customerCondition.params.contains(u"2026-01-01"_s));
    EXPECT_TRUE(dialog.customerCondition.params.contains(u"2026-06-30"_s));
    // The dates are among the parameters and must not also be written into the statement.
    EXPECT_FALSE(dialog.customerCondition.sql.contains(u"2026"_s));
    EXPECT_EQ(dialog.customerConditionText, u"客户类型: VIP'"_s);
    EXPECT_EQ(dialog.customerEdit->text(), dialog.customerConditionText);

    // The conditions run as they are meant: customers with orders whose lines sum within bounds.
    CustomerInfo c;
    c.companyname = u"甲"_s;
    c.customertype = u"VIP'"_s;
    c.addtime = u"2026-03-01 10:00:00"_s;
    ASSERT_EQ(InsertCustomer(c), 1);
    TransactionInfo t = Order(u"T"_s, u"张三"_s, u"2026-12-01"_s);
    // The customer's id, read before AddOrder inserts more rows and changes the last id.
    t.customerid = static_cast<int>(GetLastInsertId());
    // The order's single line carries this total, which lies between 100 and the new upper bound
    // of 500. The customer was added in March, within the dates chosen.
    t.doneprice = 120;
    AddOrder(t, u"桌子"_s);
    dialog.totalBelowEdit->setText(u"500"_s);
    // Builds the conditions anew with the changed bound, so they are read after this call.
    dialog.OnOK();
    const SqlCondition where = dialog.customerCondition;
    // The dialog supplies the conditions but no full statement. The customer part works on rows
    // before grouping and the amount part on the sum per customer, so they go into where and
    // having; the outer count then counts customers.
    const QString sql =
        u"select count(*) as n from (select customers.customerid from customers, transactionlog, "
        u"transactionproduct where customers.customerid = transactionlog.customerid and "
        u"transactionproduct.tradeid = transactionlog.transactionid and "_s +
        where.sql + u" group by customers.customerid having "_s + dialog.amountCondition.sql + u")"_s;
    // Parameters are bound by position, so those of where come before those of having.
    EXPECT_EQ(Count(sql, where.params + dialog.amountCondition.params), 1);
}

TEST_F(OrderListViewTest, TheReceiptsDialogBringsThePaidStateBack)
{
    SeedOrders();
    OpenView();
    ClearFilters();
    view->OnQuery();
    ReportRecord* b = view->List()->GetRecords()->GetAt(1);
    // The dialog gives the order back as stored, its received amount as its receipts show it.
    OrderReceiptsDialog().Install([](TransactionInfo& order) {
        order.areadyrecvprice = order.doneprice;
        order.received = order.doneprice;
        order.ispaid = 1;
    });
    view->RunStatusCommand(b, CTransactionView::kPaymentCell, 0);
    EXPECT_EQ(b->GetItem(CTransactionView::kPaymentCell)->GetCaption(),
              ReportMarkup::HyperlinkBlock(u"已收款"_s));
    // B had 50 of its 200 received and now has the full amount, so received rises from 450 to 600
    // and 400 is still owed. The profit does not move.
    EXPECT_EQ(view->StatusText(), u"总金额: 1000.00, 已收金额: 600.00, 未收金额: 400.00, 毛利: 70.00"_s);

    // Without the finance module the user is told so and the row stays.
    MessageLog messages;
    view->RunStatusCommand(view->List()->GetRecords()->GetAt(3), CTransactionView::kPaymentCell, 1);
    EXPECT_EQ(messages.Texts().size(), 1);
}

TEST_F(OrderListViewTest, ExportWritesTheShownColumnsAsText)
{
    SeedOrders();
    OpenView();
    ClearFilters();
    view->OnQuery();
    const QString path = AppDir() + u"/orders.xlsx"_s;
    {
        PickerStub picker;
        // The path answers the file dialog, so it is queued before the export runs.
        picker.Push(path);
        MessageLog messages;
        view->RunCommand(ListCommand::Export);
    }
    std::vector<QStringList> rows;
    WorkbookError error = WorkbookError::None;
    ASSERT_TRUE(ReadWorkbookSheet(path, u"成交记录"_s, &rows, &error));
    // One row of headings and five orders.
    ASSERT_EQ(rows.size(), 6u);
    // Positions are looked up in the heading row, so the test does not depend on the order of the
    // columns.
    const int delivery = static_cast<int>(rows[0].indexOf(u"是否发货"_s));
    const int title = static_cast<int>(rows[0].indexOf(u"销售主题"_s));
    ASSERT_GE(delivery, 0);
    EXPECT_EQ(rows[1][title], u"A"_s);
    // The cell's caption in the list is link markup, but the sheet must hold its plain text.
    EXPECT_EQ(rows[1][delivery], u"已完成"_s);
    EXPECT_EQ(rows[2][delivery], u"未发完"_s);
    EXPECT_FALSE(rows[0].contains(u"审核状态"_s));

    MessageLog messages;
    g_currentUser.rightId = 2;
    view->RunCommand(ListCommand::Export);
    EXPECT_EQ(messages.Last(), u"你没有权限导出成交客户数据到Excel"_s);
}

TEST_F(OrderListViewTest, TheSalesItemsOpenTheirLists)
{
    for (const QString& name : {u"CTransactionView"_s, u"CQueryTransactionView"_s, u"CReturnGoodsView"_s,
                                u"CReturnGoodsDetailView"_s}) {
        // The names were registered by RegisterSalesModule in SetUp, which the creation by name
        // below relies on.
        EXPECT_TRUE(IsViewClassRegistered(name)) << name.toStdString();
        QWidget* opened = CreateViewByClass(name, u"销售管理"_s);
        EXPECT_EQ(ViewClassOf(opened), name);
        // The view is created without a parent, so the test owns it and deletes it.
        delete opened;
    }
}

} // namespace
