/*
 * Opens the list of sold lines on seeded data and checks its rows, its status text and its
 * columns. Rows go in before the view is opened, because OnInitialUpdate already fills the list; a
 * later filter change takes effect through OnQuery. The period filter and the quick filter differ:
 * the first decides which lines are loaded and totalled, the second only which of them are
 * displayed.
 */
#include "OrderListFixture.h"

#include "data/Seeding.h"
#include "lists/MessageRecord.h"
#include "lists/MyReport.h"
#include "sales/OrderEditing.h"
#include "sales/QueryTransactionView.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>

namespace {

class SoldLinesTest : public OrderListTest
{
protected:
    // Inserts the line directly, with a fixed tradeid and no order stored for it. A failed ASSERT
    // leaves only this helper, and the test calling it runs on.
    static void AddLine(const QString& product, const QString& seller, const QString& selltime, double num,
                        double total)
    {
        TransactionProductInfo line;
        line.tradeid = 1;
        line.productname = product;
        line.sellor = seller;
        line.selltime = selltime;
        line.num = num;
        line.totalprice = total;
        line.selfcost0 = 1.5;
        ASSERT_EQ(InsertTransactionProduct(line), 1);
    }

    // Two lines fall in December 2026, one of them with a time of day, and the third on the last
    // day of November, just outside the month.
    void Seed()
    {
        AddLine(u"桌子"_s, u"张三"_s, u"2026-12-01"_s, 2, 100);
        AddLine(u"椅子"_s, u"李四"_s, u"2026-12-10 18:00:00"_s, 3, 60);
        AddLine(u"柜子"_s, u"张三"_s, u"2026-11-30"_s, 1, 500);
    }

    void OpenView()
    {
        view = std::make_unique<CQueryTransactionView>();
        view->resize(1200, 600);
        view->OnInitialUpdate();
    }

    // Product names in display order, so rows hidden by the quick filter are left out. Cell 8
    // holds the product, and the cast relies on each displayed record being a CMessageRecord.
    QStringList Products() const
    {
        QStringList names;
        for (ReportRecord* r : view->List()->GetDisplayedRecords())
            names << dynamic_cast<CMessageRecord*>(r)->CellText(8);
        return names;
    }

    // Null until OpenView is called, which a test does after its rows are in place.
    std::unique_ptr<CQueryTransactionView> view;
};

TEST_F(SoldLinesTest, ShowsTheLinesOfTheMonthWithTheirTotals)
{
    Seed();
    OpenView();
    EXPECT_EQ(Products(), (QStringList{u"桌子"_s, u"椅子"_s}));
    // 2 + 3 pieces and 100 + 60 in money; without the period the November line adds 1 and 500.
    EXPECT_EQ(view->StatusText(), u"数目: 5.00, 金额: 160.00"_s);

    view->Filter(CQueryTransactionView::kPeriodFilter)->SetOn(false);
    view->OnQuery();
    EXPECT_EQ(Products().size(), 3);
    EXPECT_EQ(view->StatusText(), u"数目: 6.00, 金额: 660.00"_s);

    // The filter box narrows the rows on screen; the totals stay those of the loaded lines.
    view->QuickFilterEdit()->setText(u"椅子"_s);
    EXPECT_EQ(Products(), QStringList{u"椅子"_s});
    EXPECT_EQ(view->StatusText(), u"数目: 6.00, 金额: 660.00"_s);
}

TEST_F(SoldLinesTest, ACostColumnOfTheCatalogueRenamesAndHides)
{
    // Leaves the catalogue with the single row inserted next. This has to precede OpenView, as the
    // columns are checked right after the view opens.
    g_localDb.ExecSql(u"delete from tradeproductcolumn"_s);
    ASSERT_EQ(
        g_localDb.ExecSql(u"insert into tradeproductcolumn (isshow, dbname, columnname, origcolumnname) "
                          u"values (0, 'selfcost0', '增值税', '税费')"_s),
        1);
    Seed();
    OpenView();
    const auto it = std::find_if(view->Columns().begin(), view->Columns().end(),
                                 [](const ReportColumnInfo& c) { return c.fieldName == u"selfcost0"_s; });
    ASSERT_NE(it, view->Columns().end());
    // The caption comes from columnname, not from origcolumnname, and isshow 0 hides the column
    // without removing it from Columns().
    EXPECT_EQ(it->caption, u"增值税"_s);
    EXPECT_EQ(it->shown, 0);
    EXPECT_EQ(it->itemIndex, 26);
    // The summary and the cost cells keep their places whatever the product catalogue holds.
    const auto summary = std::find_if(view->Columns().begin(), view->Columns().end(),
                                      [](const ReportColumnInfo& c) { return c.caption == u"备注"_s; });
    ASSERT_NE(summary, view->Columns().end());
    EXPECT_EQ(summary->itemIndex, 25);
}

} // namespace

namespace {

// Each sold line shows when, under which subject and number and to whom it was sold: the lines
// of an order stored through the store and the demonstration data's lines alike.
TEST_F(SoldLinesTest, EveryLineShowsItsOrdersTimeSubjectNumberAndCustomer)
{
    ASSERT_EQ(InsertDemoData(), 1);
    TransactionInfo order = Order(u"年末订货"_s, u"张三"_s, u"2026-12-08 10:00:00"_s);
    order.sellno = u"NO: 20261208-001"_s;
    order.compname = u"甲公司"_s;
    TransactionProductInfo line;
    line.productname = u"桌子"_s;
    line.num = 1;
    line.totalprice = 100;
    // The same line twice, with no time, subject, number or customer of its own: what the rows
    // show for these has to come from the order.
    std::vector<TransactionProductInfo> lines{line, line};
    ASSERT_TRUE(StoreOrder(order, lines, {}));
    OpenView();
    view->Filter(CQueryTransactionView::kPeriodFilter)->SetOn(false);
    view->OnQuery();
    const std::vector<ReportRecord*> rows = view->List()->GetDisplayedRecords();
    // More than the two lines stored here, which proves the demonstration lines are listed and
    // checked as well.
    ASSERT_GT(rows.size(), 2u);
    int ours = 0;
    for (ReportRecord* r : rows) {
        const auto* row = dynamic_cast<CMessageRecord*>(r);
        for (int cell : {0, 1, 2, 4}) // 成交时间, 销售主题, 订单编号, 客户名称
            EXPECT_FALSE(row->CellText(cell).isEmpty()) << row->CellText(8).toStdString() << " cell " << cell;
        if (row->CellText(2) == u"NO: 20261208-001"_s) {
            ++ours;
            // Compares the day alone, the first ten characters, since the order was stored with a
            // time of 10:00:00.
            EXPECT_EQ(row->CellText(0).left(10), u"2026-12-08"_s);
            EXPECT_EQ(row->CellText(1), u"年末订货"_s);
            EXPECT_EQ(row->CellText(4), u"甲公司"_s);
        }
    }
    EXPECT_EQ(ours, 2);
}

} // namespace
