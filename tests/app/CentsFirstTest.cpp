// Totals add up as they are shown: every stored amount counts by the cents it shows, so every
// status line, tab, statistic and KPI over rows another program stored finer than a cent is the
// sum of the figures its rows show, its figures subtract as shown, and a purchase paid what it
// shows owes 0.00 wherever it is shown, the ones an earlier build left owing -0.01 included,
// without a write.
#include "ModulesFixture.h"

#include "app/AdView.h"
#include "app/MainFrame.h"
#include "app/ShellPanes.h"
#include "common/CustomerTabPages.h"
#include "common/ViewRegistry.h"
#include "common/listpage/ListPage.h"
#include "data/LocalDatabase.h"
#include "data/Seeding.h"
#include "lists/MyReport.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"
#include "purchase/PurchaseView.h"
#include "sales/OrderListView.h"
#include "team/AppraisalView.h"
#include "team/AuditPages.h"

#include <QRegularExpression>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

// Named: the test build compiles the folder's files as one.
namespace centsfirst {

const QString kToday = u"2026-12-14 09:00:00"_s;

// The cells a grid shows under `caption`, in display order.
QStringList Column(const CMyReport* grid, const QString& caption)
{
    QStringList cells;
    for (int c = 0; c < grid->GetColumns()->GetCount(); ++c)
        if (grid->GetColumns()->GetAt(c)->GetCaption() == caption)
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                cells << grid->model()->data(grid->model()->index(r, c)).toString();
    return cells;
}

MoneySum Figure(const QString& text)
{
    const std::optional<MoneySum> figure = MoneySum::FromText(text);
    EXPECT_TRUE(figure.has_value()) << "no figure: " << text.toStdString();
    return figure.value_or(MoneySum());
}

// The sum of the figures shown.
QString SumOf(const QStringList& shown)
{
    MoneySum sum;
    for (const QString& s : shown)
        sum += Figure(s);
    return sum.Text();
}

// Texts as gtest prints them.
std::string S(const QString& text)
{
    return text.toStdString();
}
std::string S(const QStringList& texts)
{
    return texts.join(u" | "_s).toStdString();
}

// The figure a line shows after `name: `.
QString FigureAfter(const QString& line, const QString& name)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QRegularExpression::escape(name) + u": (-?[0-9]+\\.[0-9]{2})"_s).match(line);
    return m.hasMatch() ? m.captured(1) : u"no "_s + name + u" in "_s + line;
}

class CentsFirstTest : public ModulesTest
{
protected:
    void SetUp() override
    {
        ModulesTest::SetUp();
        ASSERT_GT(SeedConfigTables(), 0);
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

    // An order of 甲 whose amounts another program stored as given (what it owes as they subtract).
    static void StoredOrder(double total, double received)
    {
        const int paid = Money::FromDouble(total) <= Money::FromDouble(received) ? 1 : 0;
        Exec(u"insert into transactionlog (customerid, compname, seller, sellno, donetime, recordtime, "
             u"doneprice, areadyrecvprice, yingshouprice, ispaid, isdelivery, productnum) "
             u"values (1, '甲', 'admin', 'NO', ?, ?, ?, ?, ?, ?, 1, 1)"_s,
             {kToday, kToday, total, received, total - received, paid});
    }

    // A purchase from 乙供应 as another program (or an earlier build) stored it; its id.
    static int StoredPurchase(double amount, double needpay, int paid)
    {
        Exec(u"insert into purchase (customerid, supplier, purchaseno, purchasetime, purchasepersion, "
             u"addpersion, purchaseacc, needpay, haspaid) values (1, '乙供应', 'CG-1', ?, 'admin', 'admin', "
             u"?, ?, ?)"_s,
             {kToday, amount, needpay, paid});
        return static_cast<int>(GetLastInsertId());
    }

    static void Payment(int purchase, double amount)
    {
        Exec(u"insert into yingshourecord (customerid, tradeid, outmoneyrecord, outbankmoney, owetime, "
             u"addtime, "
             u"type, yewutype, yingshoutype, addpersion) values (1, ?, ?, ?, ?, ?, 1, 1, '货款', 'admin')"_s,
             {purchase, amount, amount, kToday, kToday});
    }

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

    QString OrderTabStatus()
    {
        std::unique_ptr<CListPage> page(
            qobject_cast<CListPage*>(CreateCustomerTabPage(u"交易记录"_s, m_customer, nullptr)));
        if (!page)
            return u"no tab"_s;
        if (page->List()->GetRecords()->GetCount() == 0)
            page->OnInitialUpdate();
        page->OnQuery();
        return page->StatusText();
    }

    CustomerOneEditor m_customer;
    MessageLog m_messages;
};

// Many rows finer than a cent: each column's total is the sum of what its rows show, each status
// line subtracts, and the tab, the statistic and the KPI show the same figures.
TEST_F(CentsFirstTest, EveryTotalIsTheSumOfWhatItsRowsShow)
{
    // total, received: 10.125 shows 10.13 (three of them 30.39, where 30.375 rounded once is 30.38)
    const std::pair<double, double> orders[] = {
        {10.125, 0},      {10.125, 5.005},      {10.125, 10.125},  {1220.245, 20.245}, {0.005, 0.0025},
        {2.675, 1.335},   {910.005, 0},         {60.015, 60.015},  {0.125, 0},         {100, 33.3333},
        {0.0049, 0.0049}, {1199.995, 1199.994}, {280.385, 280.38},
    };
    for (const auto& [total, received] : orders)
        StoredOrder(total, received);
    // Nothing paid of the purchases but the last, paid what it shows.
    for (const double amount : {10.125, 10.125, 10.125, 1220.245, 0.005, 280.385, 2.675})
        StoredPurchase(amount, amount, 0);
    Payment(StoredPurchase(910.005, -0.01, 1), 910.01);

    auto list = Page<CTransactionView>(u"CTransactionView"_s);
    ASSERT_TRUE(list);
    const QString status = list->StatusText();
    const QString total = FigureAfter(status, u"总金额"_s);
    const QString received = FigureAfter(status, u"已收金额"_s);
    const QString owed = FigureAfter(status, u"未收金额"_s);
    EXPECT_EQ(S(total), S(SumOf(Column(list->List(), u"成交总额"_s)))) << status.toStdString();
    EXPECT_EQ(S(received), S(SumOf(Column(list->List(), u"回款金额"_s)))) << status.toStdString();
    EXPECT_EQ(S(owed), S(SumOf(Column(list->List(), u"未付金额"_s)))) << status.toStdString();
    EXPECT_EQ(S((Figure(total) - Figure(received)).Text()), S(owed)) << status.toStdString();
    EXPECT_EQ(S(total), "3803.88");    // summed as stored and rounded once: 3803.83
    EXPECT_EQ(S(received), "1610.45"); // rounded once: 1610.44
    EXPECT_EQ(S(OrderTabStatus()), S(u"总金额: %1, 已收金额: %2, 未收金额: %3"_s.arg(total, received, owed)));
    CAppraisalView appraisal;
    EXPECT_EQ(S(appraisal.summaryText.section(u", "_s, 2, 4)),
              S(u"成交金额: %1, 应收账款: %2, 已收账款: %3"_s.arg(total, owed, received)));
    {
        CMainFrame frame;
        InstallShellPanes(&frame);
        CAdView* ad = AdViewOf(&frame);
        ASSERT_TRUE(ad);
        ASSERT_EQ(ad->targetList->GetItemCount(), 1);
        EXPECT_EQ(S(ad->targetList->GetItemText(0, 2)), S(total)); // 销售额, without returns
    }

    auto purchases = Page<CPurchaseView>(u"CPurchaseView"_s);
    ASSERT_TRUE(purchases);
    const QString purchaseStatus = purchases->StatusText();
    const QString amount = FigureAfter(purchaseStatus, u"采购金额"_s);
    const QString payable = FigureAfter(purchaseStatus, u"应付金额"_s);
    const QStringList amounts = Column(purchases->List(), u"采购金额"_s);
    EXPECT_EQ(S(amount), S(SumOf(amounts))) << purchaseStatus.toStdString();
    EXPECT_EQ(S(payable), S(SumOf(Column(purchases->List(), u"应付金额"_s)))) << purchaseStatus.toStdString();
    // Nothing paid but of the one paid what it shows: what is owed is the amount of the others.
    EXPECT_EQ(S(payable), S((Figure(amount) - Figure(u"910.01"_s)).Text())) << purchaseStatus.toStdString();
    EXPECT_EQ(S(amount), "2443.73"); // rounded once: 2443.69
    auto suppliers = Page<CListPage>(u"CSupplierView"_s);
    ASSERT_TRUE(suppliers);
    EXPECT_EQ(S(Column(suppliers->List(), u"采购总额"_s)), S(amount));
    EXPECT_EQ(S(Column(suppliers->List(), u"应付总额"_s)), S(payable));
    EXPECT_TRUE(m_messages.Texts().isEmpty()) << m_messages.Texts().join(u" / "_s).toStdString();
}

// A purchase an earlier build left at 未付 -0.01 (paid what it shows, its needpay stored from the
// amount as stored) owes 0.00 in 采购单, 供应商管理 and its audit page; reading writes nothing.
TEST_F(CentsFirstTest, APurchaseAnEarlierBuildLeftOwingACentOwesNothing)
{
    struct Case
    {
        double amount;
        double needpay; // as the earlier build stored it
        int paid;
        double payment; // 0: none
        const char* owed;
    };
    const Case cases[] = {
        {1220.245, -0.01, 1, 1220.25, "0.00"},
        {10.125, -0.01, 1, 10.13, "0.00"},
        {0.005, -0.01, 1, 0.01, "0.00"},
        {1220.245, 0, 1, 0, "0.00"},               // marked paid by hand
        {1220.245, 1200.005, 0, 20.24, "1200.01"}, // in part
        {100, 40, 0, 60, "40.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.amount, 'g', 17).toStdString() + " owing " +
                     QString::number(c.needpay, 'g', 17).toStdString());
        Exec(u"delete from purchase"_s);
        Exec(u"delete from yingshourecord"_s);
        const int purchase = StoredPurchase(c.amount, c.needpay, c.paid);
        if (c.payment != 0)
            Payment(purchase, c.payment);
        const QStringList before = EveryStoredRow();
        const QString owed = QString::fromLatin1(c.owed);
        const QString amount = AmountText(c.amount);

        auto purchases = Page<CPurchaseView>(u"CPurchaseView"_s);
        ASSERT_TRUE(purchases);
        EXPECT_EQ(S(Column(purchases->List(), u"应付金额"_s)), S(owed));
        EXPECT_EQ(S(purchases->StatusText()), S(u"数目: 1, 采购金额: %1, 应付金额: %2"_s.arg(amount, owed)));
        auto suppliers = Page<CListPage>(u"CSupplierView"_s);
        ASSERT_TRUE(suppliers);
        EXPECT_EQ(S(Column(suppliers->List(), u"应付总额"_s)), S(owed));
        CAuditPagePurchase audit;
        audit.LoadAndShow(purchase);
        EXPECT_EQ(S(audit.FieldText(u"应付款："_s)), S(owed));
        EXPECT_EQ(EveryStoredRow(), before);
    }
    EXPECT_TRUE(m_messages.Texts().isEmpty()) << m_messages.Texts().join(u" / "_s).toStdString();
}

} // namespace centsfirst
