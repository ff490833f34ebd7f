// What is owed on orders and purchases is the difference of the figures as they are shown: an
// order's total as shown less what was received as shown, a purchase's amount as shown less what
// was paid as shown. Totals another program stored finer than a cent (1220.245 shows 1220.25),
// paid through the real receipt and payment editors the amounts they propose, owe 0.00 in every
// list, status line, audit page and statistic; a data.db the previous builds wrote reads the same
// without a write; and a total of what is owed adds what each row owes.
#include "ModulesFixture.h"

#include "app/AdView.h"
#include "app/MainFrame.h"
#include "app/ShellPanes.h"
#include "common/CustomerTabPages.h"
#include "common/ViewRegistry.h"
#include "common/listpage/ListPage.h"
#include "data/LocalDatabase.h"
#include "data/Seeding.h"
#include "finance/DialogPayRecord.h"
#include "finance/DialogPayRecordList.h"
#include "finance/DialogYingShouRecord.h"
#include "finance/DialogYingShouRecordList.h"
#include "finance/ReceiptListPage.h"
#include "lists/DropTreeCombo.h"
#include "lists/MyReport.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"
#include "purchase/PurchaseView.h"
#include "purchase/SupplierView.h"
#include "sales/OrderListView.h"
#include "stats/DialogPersionalStatics.h"
#include "team/AppraisalStats.h"
#include "team/AppraisalView.h"
#include "team/AuditPages.h"
#include "team/TargetPages.h"
#include "team/TargetRecords.h"

#include <QLineEdit>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

// Named: the test build compiles the folder's files as one.
namespace owedfigures {

const QString kToday = u"2026-12-14 09:00:00"_s;

// What a grid shows under `caption` in its row `row` (display order), as drawn.
QString Shown(const CMyReport* grid, const QString& caption, int row = 0)
{
    for (int c = 0; c < grid->GetColumns()->GetCount(); ++c)
        if (grid->GetColumns()->GetAt(c)->GetCaption() == caption)
            return grid->model()->data(grid->model()->index(row, c)).toString();
    return u"no column "_s + caption;
}

class OwedFiguresTest : public ModulesTest
{
protected:
    void SetUp() override
    {
        ModulesTest::SetUp();
        ASSERT_GT(SeedConfigTables(), 0); // the list columns and the money categories
        DeptMemberInfo admin;
        admin.departmentname = u"销售部"_s;
        admin.name = u"admin"_s;
        g_currentUser.allMembers.push_back(admin);
        Exec(u"insert into members (account, name, department) values ('admin', 'admin', '销售部')"_s);
        Exec(
            u"insert into customers (customerid, companyname, seller, addtime) values (1, '甲', 'admin', ?)"_s,
            {kToday});
        Exec(u"insert into suppliertable (suppliertabletid, suppliercomp, ownpersion, addpersion) "
             u"values (1, '乙供应', 'admin', 'admin')"_s);
    }

    static void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(g_localDb.Execute(sql, params))
            << sql.toStdString() << g_localDb.LastError().toStdString();
    }

    static void Forget()
    {
        for (const char* table : {"transactionlog", "purchase", "yingshourecord", "returngoods"})
            Exec(u"delete from "_s + QLatin1String(table));
    }

    // An order of today of customer 甲 whose amounts another program stored as given; its id.
    static int StoredOrder(double total, double received = 0, double owed = NAN, int paid = 0,
                           const QString& sellno = u"NO: 1"_s)
    {
        Exec(u"insert into transactionlog (customerid, compname, seller, sellno, donetime, recordtime, "
             u"doneprice, areadyrecvprice, yingshouprice, ispaid, isdelivery, productnum) "
             u"values (1, '甲', 'admin', ?, ?, ?, ?, ?, ?, ?, 1, 1)"_s,
             {sellno, kToday, kToday, total, received, std::isnan(owed) ? total - received : owed, paid});
        return static_cast<int>(GetLastInsertId());
    }

    // A purchase of today from 乙供应 whose amounts another program stored as given; its id.
    static int StoredPurchase(double amount, double needpay = NAN, int paid = 0)
    {
        Exec(u"insert into purchase (customerid, supplier, purchaseno, purchasetime, purchasepersion, "
             u"addpersion, purchaseacc, needpay, haspaid) values (1, '乙供应', 'CG-1', ?, 'admin', 'admin', "
             u"?, "
             u"?, ?)"_s,
             {kToday, amount, std::isnan(needpay) ? amount : needpay, paid});
        return static_cast<int>(GetLastInsertId());
    }

    // A registered list page, opened as the navigation opens it.
    template <class View> std::unique_ptr<View> Page(const QString& className)
    {
        std::unique_ptr<QWidget> made(CreateViewByClass(className, className));
        auto* view = dynamic_cast<View*>(made.get());
        if (!view)
            return {};
        made.release();
        view->OnInitialUpdate();
        return std::unique_ptr<View>(view);
    }

    // The customer's 交易记录 tab.
    std::unique_ptr<CListPage> OrderTab()
    {
        std::unique_ptr<CListPage> page(
            qobject_cast<CListPage*>(CreateCustomerTabPage(u"交易记录"_s, m_customer, nullptr)));
        if (page) {
            if (page->List()->GetRecords()->GetCount() == 0)
                page->OnInitialUpdate();
            page->OnQuery();
        }
        return page;
    }

    // Pays the first order of 成交记录 as a user does: its 是否付款 link, "添加收款记录", then in the
    // order's receipts one receipt per entry of `typed`, each the amount typed, or the amount the
    // receipt editor proposes when the entry is empty. What the editor proposed each time.
    QStringList PayFirstOrder(const QStringList& typed)
    {
        auto orders = Page<CTransactionView>(u"CTransactionView"_s);
        return PayThrough<CDialogYingShouRecordList, CDialogYingShouRecord>(
            u"添加收款记录"_s, u"销售收入"_s, typed, [&orders] {
                orders->OnHyperlinkClick(orders->List()->GetRecords()->GetAt(0),
                                         CTransactionView::kPaymentCell);
            });
    }

    // The same for the first purchase of 采购单: its 是否付款 link, "添加付款记录", the payment editor.
    QStringList PayFirstPurchase(const QStringList& typed)
    {
        auto purchases = Page<CPurchaseView>(u"CPurchaseView"_s);
        return PayThrough<CDialogPayRecordList, CDialogPayRecord>(
            u"添加付款记录"_s, u"货款"_s, typed, [&purchases] {
                purchases->OnLinkClick(purchases->List()->GetRecords()->GetAt(0), CPurchaseView::kPaidCell);
            });
    }

    // Picks `command` of the menu `click` opens, then adds one record per entry of `typed` in the
    // list window it opens, each in the editor, of category `category`.
    template <class RecordList, class Editor>
    QStringList PayThrough(const QString& command, const QString& category, const QStringList& typed,
                           const std::function<void()>& click)
    {
        QStringList proposed;
        MenuScript menus;
        menus.Pick(command);
        m_script.Next<RecordList>([&](RecordList* list) {
            for (const QString& amount : typed) {
                m_script.Next<Editor>([&](Editor* e) {
                    proposed << e->amountEdit->text();
                    e->categoryTree->SelectPath(category);
                    if (!amount.isEmpty())
                        e->amountEdit->setText(amount);
                    e->OnOK();
                    return e->result() == QDialog::Accepted ? IDOK : IDCANCEL;
                });
                list->page->RunCommand(ListCommand::Add);
            }
            return IDOK;
        });
        click();
        return proposed;
    }

    // What every window that shows what the orders owe shows: 成交记录's first row (成交总额,
    // 回款金额, 未付金额, 是否付款) and its status line, the customer's 交易记录 tab's status line, the
    // order's audit page (应收) and the 综合分析's summary.
    QStringList OrderWindows(int order)
    {
        auto orders = Page<CTransactionView>(u"CTransactionView"_s);
        const CMyReport* list = orders->List();
        QStringList shown{Shown(list, u"成交总额"_s), Shown(list, u"回款金额"_s), Shown(list, u"未付金额"_s),
                          Shown(list, u"是否付款"_s), orders->StatusText(),       OrderTab()->StatusText()};
        CAuditPageTranaction audit;
        audit.LoadAndShow(order);
        shown << audit.FieldText(u"应收："_s);
        CAppraisalView appraisal;
        shown << appraisal.summaryText.section(u", "_s, 2, 4);
        return shown;
    }

    // The same of the purchases: 采购单's first row (采购金额, 应付金额, 是否付款), its status line,
    // the supplier list's 应付总额 and the purchase's audit page (应付款).
    QStringList PurchaseWindows(int purchase)
    {
        auto purchases = Page<CPurchaseView>(u"CPurchaseView"_s);
        const CMyReport* list = purchases->List();
        QStringList shown{Shown(list, u"采购金额"_s), Shown(list, u"应付金额"_s), Shown(list, u"是否付款"_s),
                          purchases->StatusText()};
        auto suppliers = Page<CListPage>(u"CSupplierView"_s);
        shown << Shown(suppliers->List(), u"应付总额"_s);
        CAuditPagePurchase audit;
        audit.LoadAndShow(purchase);
        shown << audit.FieldText(u"应付款："_s);
        return shown;
    }

    CustomerOneEditor m_customer;
    DialogScript m_script;
    MessageLog m_messages;
};

// Paid what the receipt editor proposes, an order owes 0.00 and is paid; its row's figures
// subtract as shown, and so do those of an order paid in part.
TEST_F(OwedFiguresTest, AnOrderPaidWhatItShowsOwesNothing)
{
    struct Case
    {
        double total;         // as another program stored it
        QStringList typed;    // the receipts, an empty one as the editor proposes it
        QStringList proposed; // what the editor proposed
        QString stored;       // areadyrecvprice|yingshouprice|ispaid
        QStringList windows;  // OrderWindows
    };
    const auto paid = [](const QString& total) {
        const QString line = u"总金额: %1, 已收金额: %1, 未收金额: 0.00"_s.arg(total);
        return QStringList{total,
                           total,
                           u"0.00"_s,
                           u"已收款"_s,
                           line + u", 毛利: 0.00"_s,
                           line,
                           u"0.00"_s,
                           u"成交金额: %1, 应收账款: 0.00, 已收账款: %1"_s.arg(total)};
    };
    const std::vector<Case> cases = {
        {1220.245, {u"20.25"_s, {}}, {u"1220.25"_s, u"1200.00"_s}, u"1220.25|0|1"_s, paid(u"1220.25"_s)},
        {10.125, {u"10.125"_s}, {u"10.13"_s}, u"10.13|0|1"_s, paid(u"10.13"_s)},
        {10.125, {{}}, {u"10.13"_s}, u"10.13|0|1"_s, paid(u"10.13"_s)},
        {1.005, {{}}, {u"1.01"_s}, u"1.01|0|1"_s, paid(u"1.01"_s)},
        {2.005, {{}}, {u"2.01"_s}, u"2.01|0|1"_s, paid(u"2.01"_s)},
        {280.385, {{}}, {u"280.39"_s}, u"280.39|0|1"_s, paid(u"280.39"_s)},
        {910.005, {{}}, {u"910.01"_s}, u"910.01|0|1"_s, paid(u"910.01"_s)},
        {0.005, {{}}, {u"0.01"_s}, u"0.01|0|1"_s, paid(u"0.01"_s)},
        {60.015, {{}}, {u"60.02"_s}, u"60.02|0|1"_s, paid(u"60.02"_s)},
        // Whole cents, paid in two.
        {100, {u"40"_s, {}}, {u"100.00"_s, u"60.00"_s}, u"100|0|1"_s, paid(u"100.00"_s)},
        // Paid in part: the row subtracts on screen, and the statistic adds what it owes.
        {1220.245,
         {u"20.245"_s},
         {u"1220.25"_s},
         u"20.25|1200|0"_s,
         {u"1220.25"_s, u"20.25"_s, u"1200.00"_s, u"未收款"_s,
          u"总金额: 1220.25, 已收金额: 20.25, 未收金额: 1200.00, 毛利: 0.00"_s,
          u"总金额: 1220.25, 已收金额: 20.25, 未收金额: 1200.00"_s, u"1200.00"_s,
          u"成交金额: 1220.25, 应收账款: 1200.00, 已收账款: 20.25"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.total, 'g', 17).toStdString() + " paid " +
                     c.typed.join(u'+').toStdString());
        Forget();
        const int order = StoredOrder(c.total);
        EXPECT_EQ(PayFirstOrder(c.typed).join(u' ').toStdString(), c.proposed.join(u' ').toStdString());
        EXPECT_EQ(
            RowFigures(u"select areadyrecvprice, yingshouprice, ispaid from transactionlog"_s).toStdString(),
            c.stored.toStdString());
        EXPECT_EQ(OrderWindows(order).join(u" | "_s).toStdString(), c.windows.join(u" | "_s).toStdString());
    }
    EXPECT_TRUE(m_script.Unhandled().isEmpty()) << m_script.Unhandled().join(u' ').toStdString();
    EXPECT_TRUE(m_messages.Texts().isEmpty()) << m_messages.Texts().join(u" / "_s).toStdString();
}

// Paid what the payment editor proposes, a purchase owes 0.00 and is paid.
TEST_F(OwedFiguresTest, APurchasePaidWhatItShowsOwesNothing)
{
    struct Case
    {
        double amount;
        QStringList typed;
        QStringList proposed;
        QString stored; // needpay|haspaid
        QStringList windows;
    };
    const auto paid = [](const QString& amount) {
        return QStringList{amount,      u"0.00"_s,
                           u"已付款"_s, u"数目: 1, 采购金额: %1, 应付金额: 0.00"_s.arg(amount),
                           u"0.00"_s,   u"0.00"_s};
    };
    const std::vector<Case> cases = {
        {100.005, {{}}, {u"100.01"_s}, u"0|1"_s, paid(u"100.01"_s)},
        {1220.245, {u"20.25"_s, {}}, {u"1220.25"_s, u"1200.00"_s}, u"0|1"_s, paid(u"1220.25"_s)},
        {10.125, {u"10.125"_s}, {u"10.13"_s}, u"0|1"_s, paid(u"10.13"_s)},
        {280.385, {{}}, {u"280.39"_s}, u"0|1"_s, paid(u"280.39"_s)},
        {0.005, {{}}, {u"0.01"_s}, u"0|1"_s, paid(u"0.01"_s)},
        {100, {u"40"_s, {}}, {u"100.00"_s, u"60.00"_s}, u"0|1"_s, paid(u"100.00"_s)},
        {1220.245,
         {u"20.245"_s},
         {u"1220.25"_s},
         u"1200|0"_s,
         {u"1220.25"_s, u"1200.00"_s, u"未付款"_s, u"数目: 1, 采购金额: 1220.25, 应付金额: 1200.00"_s,
          u"1200.00"_s, u"1200.00"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.amount, 'g', 17).toStdString() + " paid " +
                     c.typed.join(u'+').toStdString());
        Forget();
        const int purchase = StoredPurchase(c.amount);
        EXPECT_EQ(PayFirstPurchase(c.typed).join(u' ').toStdString(), c.proposed.join(u' ').toStdString());
        EXPECT_EQ(RowFigures(u"select needpay, haspaid from purchase"_s).toStdString(),
                  c.stored.toStdString());
        EXPECT_EQ(PurchaseWindows(purchase).join(u" | "_s).toStdString(),
                  c.windows.join(u" | "_s).toStdString());
    }
    EXPECT_TRUE(m_script.Unhandled().isEmpty()) << m_script.Unhandled().join(u' ').toStdString();
    EXPECT_TRUE(m_messages.Texts().isEmpty()) << m_messages.Texts().join(u" / "_s).toStdString();
}

// A data.db the previous builds wrote: paid orders whose received amount was stored rounded, with
// nothing outstanding (as the build before the last stored it) or -0.01 (as the last one did),
// and a purchase in the same state. Read, the orders owe 0.00 everywhere, the receipt editor
// proposes nothing more, and reading writes nothing.
TEST_F(OwedFiguresTest, PaidBillsThePreviousBuildsStoredReadAsPaidWithoutAWrite)
{
    struct Case
    {
        double total;
        double received; // as stored
        QString shown;   // the total and received as shown
    };
    const std::vector<Case> cases = {
        {1220.245, 1220.25, u"1220.25"_s}, {10.125, 10.13, u"10.13"_s},    {1.005, 1.01, u"1.01"_s},
        {2.005, 2.01, u"2.01"_s},          {280.385, 280.39, u"280.39"_s}, {910.005, 910.01, u"910.01"_s},
        {0.005, 0.01, u"0.01"_s},          {60.015, 60.02, u"60.02"_s},    {-0.125, -0.13, u"-0.13"_s},
        {100, 100, u"100.00"_s},
    };
    for (const Case& c : cases) {
        for (const double stored : {0.0, -0.01}) {
            SCOPED_TRACE(QString::number(c.total, 'g', 17).toStdString() + " stored as owing " +
                         QString::number(stored).toStdString());
            Forget();
            const int order = StoredOrder(c.total, c.received, stored, 1);
            const int purchase = StoredPurchase(c.total, stored, 1);
            const QStringList before = EveryStoredRow();
            const QString line = u"总金额: %1, 已收金额: %1, 未收金额: 0.00"_s.arg(c.shown);
            EXPECT_EQ(OrderWindows(order).join(u" | "_s).toStdString(),
                      (QStringList{c.shown, c.shown, u"0.00"_s, u"已收款"_s, line + u", 毛利: 0.00"_s, line,
                                   u"0.00"_s, u"成交金额: %1, 应收账款: 0.00, 已收账款: %1"_s.arg(c.shown)})
                          .join(u" | "_s)
                          .toStdString());
            // What the receipt editor proposes for the order: nothing.
            {
                CDialogYingShouRecordList receipts(LoadTransaction(order));
                m_script.Next<CDialogYingShouRecord>([](CDialogYingShouRecord* e) {
                    EXPECT_EQ(e->amountEdit->text().toStdString(), u"0.00"_s.toStdString());
                    return IDCANCEL;
                });
                receipts.page->RunCommand(ListCommand::Add);
            }
            // What a purchase still owes is computed from its amount and payments, never read
            // from what either build stored: a purchase marked paid owes nothing.
            EXPECT_EQ(
                PurchaseWindows(purchase).join(u" | "_s).toStdString(),
                (QStringList{c.shown, u"0.00"_s, u"已付款"_s,
                             u"数目: 1, 采购金额: %1, 应付金额: 0.00"_s.arg(c.shown), u"0.00"_s, u"0.00"_s})
                    .join(u" | "_s)
                    .toStdString());
            EXPECT_EQ(EveryStoredRow(), before);
        }
    }
    EXPECT_TRUE(m_script.Unhandled().isEmpty()) << m_script.Unhandled().join(u' ').toStdString();
    EXPECT_TRUE(m_messages.Texts().isEmpty()) << m_messages.Texts().join(u" / "_s).toStdString();
}

// A status line or statistic that totals what is owed adds what each row owes: two paid orders of
// 1220.245 and 10.125 owe 0.00, and their totals and what was received, each the sum of what the
// rows show, are both 1230.38; two orders owing 1199.995 each (as another program stored them) owe
// 2400.00, 1200.00 each as their rows show.
TEST_F(OwedFiguresTest, WhatIsOwedOverManyRowsIsWhatEachRowOwes)
{
    StoredOrder(1220.245, 1220.25, 0, 1, u"NO: 1"_s);
    StoredOrder(10.125, 10.125, 0, 1, u"NO: 2"_s);
    StoredOrder(1220.245, 20.25, 1199.995, 0, u"NO: 3"_s);
    StoredOrder(1220.245, 20.25, 1199.995, 0, u"NO: 4"_s);
    for (int i = 0; i < 2; ++i) {
        // 20.25 paid of each: what is still to pay is computed from it, never read from needpay.
        const int purchase = StoredPurchase(1220.245, 1199.995);
        Exec(
            u"insert into yingshourecord (customerid, tradeid, outmoneyrecord, type, yewutype, yingshoutype, "
            u"owetime, addtime, addpersion) values (1, ?, 20.25, 1, 1, '货款', ?, ?, 'admin')"_s,
            {purchase, kToday, kToday});
    }

    auto orders = Page<CTransactionView>(u"CTransactionView"_s);
    EXPECT_EQ(orders->StatusText().toStdString(),
              u"总金额: 3670.88, 已收金额: 1270.88, 未收金额: 2400.00, 毛利: 0.00"_s.toStdString());
    EXPECT_EQ(OrderTab()->StatusText().toStdString(),
              u"总金额: 3670.88, 已收金额: 1270.88, 未收金额: 2400.00"_s.toStdString());
    // The two paid orders alone.
    orders->List()->GetRecords()->RemoveAt(3);
    orders->List()->GetRecords()->RemoveAt(2);
    orders->UpdateStatus();
    EXPECT_EQ(orders->StatusText().toStdString(),
              u"总金额: 1230.38, 已收金额: 1230.38, 未收金额: 0.00, 毛利: 0.00"_s.toStdString());

    CAppraisalView appraisal;
    EXPECT_EQ(appraisal.summaryText.section(u", "_s, 2, 4).toStdString(),
              u"成交金额: 3670.88, 应收账款: 2400.00, 已收账款: 1270.88"_s.toStdString());
    CDialogPersionalStatics days;
    days.dailyStatistics = ComputeMemberAppraisal(u"admin"_s, QDate(2026, 12, 1), QDate(2026, 12, 31)).daily;
    days.periodMode = 0;
    days.OnInitDialog();
    QStringList cells;
    for (int c = 0; c < days.list()->GetColumnCount(); ++c)
        cells << days.list()->GetItemText(0, c);
    EXPECT_EQ(cells.join(u'|').toStdString(), u"2026-12|1|4|3670.88|1270.88|2400.00"_s.toStdString());

    auto purchases = Page<CPurchaseView>(u"CPurchaseView"_s);
    EXPECT_EQ(purchases->StatusText().toStdString(),
              u"数目: 2, 采购金额: 2440.50, 应付金额: 2400.00"_s.toStdString());
    auto suppliers = Page<CListPage>(u"CSupplierView"_s);
    EXPECT_EQ(Shown(suppliers->List(), u"应付总额"_s).toStdString(), u"2400.00"_s.toStdString());
    EXPECT_TRUE(m_messages.Texts().isEmpty()) << m_messages.Texts().join(u" / "_s).toStdString();
}

// The home page's month figures are those the lists show for the same records: 销售额 is the
// month's deals less its returns, each amount as its row shows it; without returns it is
// 成交记录's 总金额 and 销售目标查看's 实际销售额.
TEST_F(OwedFiguresTest, TheHomePagesSalesAreOneFigure)
{
    struct Case
    {
        double deal;
        double returned;
        QString sales;
    };
    const std::vector<Case> cases = {
        {530.25, 10.005, u"520.24"_s},    // 530.25 − 10.01, as the lists show them
        {1660.644, 10.005, u"1650.63"_s}, // 1660.64 − 10.01
        {1220.245, 0, u"1220.25"_s},
        {1000, 200, u"800.00"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sales.toStdString());
        Forget();
        StoredOrder(c.deal);
        if (c.returned != 0)
            Exec(
                u"insert into returngoods (customerid, sellor, returnmoney, returntime) values (1, 'admin', ?, ?)"_s,
                {c.returned, kToday});
        CMainFrame frame;
        InstallShellPanes(&frame);
        CAdView* ad = AdViewOf(&frame);
        ASSERT_TRUE(ad);
        ASSERT_EQ(ad->targetList->GetItemCount(), 1);
        EXPECT_EQ(ad->targetList->GetItemText(0, 2).toStdString(), c.sales.toStdString());
        // The same records summed by the database's one sum of stored amounts.
        EXPECT_EQ(RowFigures(u"select amountsum(v) from (select doneprice as v from transactionlog union all "
                             u"select -returnmoney from returngoods)"_s)
                      .toStdString(),
                  c.sales.toStdString());
        if (c.returned == 0) {
            auto orders = Page<CTransactionView>(u"CTransactionView"_s);
            EXPECT_TRUE(orders->StatusText().startsWith(u"总金额: "_s + c.sales))
                << orders->StatusText().toStdString();
            CTargetAssessPage page(TargetMeasure::Trade);
            page.memberList = g_currentUser.allMembers;
            page.OnInitDialog();
            EXPECT_EQ(page.assessList->GetItemText(page.assessList->GetItemCount() - 1, 3).toStdString(),
                      c.sales.toStdString());
        }
    }
    EXPECT_TRUE(m_messages.Texts().isEmpty()) << m_messages.Texts().join(u" / "_s).toStdString();
}

} // namespace owedfigures
