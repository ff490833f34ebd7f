/*
 * Checks the sales analysis views and the customer dialogs opened from them against a small seeded
 * database. The base fixture writes column definitions, an area tree, customers and deals; a test
 * then logs a user in, opens a view or dialog, and compares the rows and texts it shows with exact
 * strings. Tests and helpers share the globals g_localDb and g_currentUser, so the data and the
 * user must be in place before a view or dialog is filled. Dialogs opened by a command are
 * answered by handlers on a DialogScript, and message boxes are collected in a MessageLog.
 */
#include "common/DialogFilterNumber.h"
#include "common/DialogFilterText.h"
#include "common/DialogFilterTime.h"
#include "common/hooks/CustomerDialogs.h"
#include "customers/DialogModifyCustomerColumnContent.h"
#include "customers/DialogSelectSeller.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "lists/MessageRecord.h"
#include "lists/MyReport.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"
#include "stats/DialogBuyProductCustomerAnalysis.h"
#include "stats/DialogDoneCustomerAnalysis.h"
#include "stats/ProductAnlysisView.h"
#include "stats/TradeAnalysisView.h"
#include "support/Fixtures.h"
#include "support/LargeSums.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace analysis_views {

void Exec(const QString& sql, const QVariantList& params = {})
{
    // A fatal assertion leaves only this function, so after a failed statement the calling test
    // still runs on; the SQL and the database's error are printed to show which statement it was.
    ASSERT_TRUE(g_localDb.Execute(sql, params)) << sql.toStdString() << g_localDb.LastError().toStdString();
}

// Returns the new row's id, which deals, product lines and contact persons store as customerid. An
// empty seller makes a public customer, and the default type VIP is the one the protection limit
// in the assignment test counts.
qint64 Customer(const QString& company, const QString& seller, const QString& area,
                const QString& type = u"VIP"_s)
{
    Exec(u"insert into customers(companyname, seller, area, customertype, addtime) values(?, ?, ?, ?, "
         u"'2024-01-01 10:00:00')"_s,
         {company, seller, area, type});
    return g_localDb.GetLastInsertRowId();
}

// The deal has its own seller, so a member can sell to another member's customer. The time is
// 23:30, so a period ending on that day includes the deal only if it runs to the end of the day.
void Deal(qint64 customer, const QString& seller, double price, const QString& day)
{
    Exec(u"insert into transactionlog(customerid, seller, doneprice, donetime) values(?, ?, ?, ?)"_s,
         {customer, seller, price, QString(day + u" 23:30:00"_s)});
}

// The quantity in base units is num times unit: 2 with a unitpercent of 10 counts as 20. The total
// is stored as given, not computed from them.
void Line(qint64 customer, int product, const QString& seller, double num, double unit, double total)
{
    Exec(u"insert into transactionproduct(customerid, productid, productname, sellor, num, unitpercent, "
         u"totalprice, "
         u"selltime) values(?, ?, ?, ?, ?, ?, ?, '2024-03-05 23:30:00')"_s,
         {customer, product, u"产品%1"_s.arg(product), seller, num, unit, total});
}

// Starts from an empty user, so rights must be granted after this call, not before. The tests use
// rightId -1 for the administrator, who sees all deals, and 3 for a member who sees only his own.
// Grouping by seller makes a row for each member added here, even one without deals.
void LogIn(int rightId, const QString& name)
{
    g_currentUser = CurrentUserInfo{};
    g_currentUser.loggedIn = 1;
    g_currentUser.rightId = rightId;
    g_currentUser.name = name;
    for (const QString& m : {u"甲"_s, u"乙"_s}) {
        DeptMemberInfo info;
        info.name = m;
        g_currentUser.allMembers.push_back(info);
    }
}

// Reads the company names in display order. The column is looked up by its database name because
// these dialogs keep columns 0 and 1 for the amount and the number of purchases.
QStringList Shown(const CAnalysisCustomersDialog& dialog)
{
    QStringList rows;
    for (CMessageRecord* r : dialog.ShownRecords())
        rows << r->CellText(dialog.ColumnItemIndex(u"companyname"_s));
    return rows;
}

// Areas: 华东 with 上海 listed before it, 华北; customers of 甲 and 乙.
class AnalysisViewsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The columntype decides which filter dialog a column gets: 0 leads to the text filter,
        // and tests that need the date filter set the seller column to 2 before they open a
        // dialog.
        Exec(u"insert into listctrlcolumns(isshow, listctrlcolumnname, databasecolumnname, columntype) "
             u"values(1, '公司', 'companyname', 0)"_s);
        Exec(u"insert into listctrlcolumns(isshow, listctrlcolumnname, databasecolumnname, columntype) "
             u"values(1, '地区', 'area', 1)"_s);
        Exec(u"insert into listctrlcolumns(isshow, listctrlcolumnname, databasecolumnname, columntype) "
             u"values(1, '销售', 'seller', 0)"_s);
        // The child 上海 is listed before its parent 华东.
        for (const auto& [parent, name] : {std::pair{u"华东"_s, u"上海"_s}, std::pair{u""_s, u"地区"_s},
                                           std::pair{u"地区"_s, u"华东"_s}, std::pair{u"地区"_s, u"华北"_s}})
            Exec(u"insert into treeparametes(parentname, name, dbname, treetype) values(?, ?, 'area', 0)"_s,
                 {parent, name});
        a = Customer(u"甲一"_s, u"甲"_s, u"上海"_s);
        b = Customer(u"甲二"_s, u"甲"_s, u"华东"_s);
        c = Customer(u"乙一"_s, u"乙"_s, u"华东"_s);
        // Four deals worth 200 in all: 甲 sold 100 + 50 + 30 = 180, 乙 sold 20. Both sold to c, so
        // that customer's amount is 30 + 20 = 50.
        Deal(a, u"甲"_s, 100, u"2024-03-05"_s);
        Deal(b, u"甲"_s, 50, u"2024-03-06"_s);
        Deal(c, u"甲"_s, 30, u"2024-03-06"_s); // 甲 sold to 乙's customer
        Deal(c, u"乙"_s, 20, u"2024-03-07"_s);
    }
    void TearDown() override
    {
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }
    // The period box is unchecked before the query so that no date range applies and the 2024 rows
    // count on whatever day the test runs.
    template <class View> void Open(View& view)
    {
        view.OnInitialUpdate();
        view.periodBox()->setChecked(false);
        view.OnQuery();
    }
    qint64 a = 0, b = 0, c = 0;
};

TEST_F(AnalysisViewsTest, DealTreeAddsChildrenWhateverTheOrder)
{
    LogIn(-1, u"admin"_s);
    MessageLog messages;
    CTradeAnalysisView view;
    Open(view);
    EXPECT_EQ(view.list()->GetColumns()->GetAt(0)->GetCaption(), u"地区"_s);
    // The figures are count, share of count, amount and share of amount. 华东 has 3 deals of its own
    // plus 1 from 上海, so 4; 上海 has 1 of 4 deals, 25%, and 100 of 200, 50%. The total stays at 4,
    // not 5, because the child's deal is already within its parent.
    EXPECT_EQ(view.ShownRows(),
              QStringList({u"华东|4.00|100.00|200.00|100.00"_s, u"  上海|1.00|25.00|100.00|50.00"_s,
                           u"华北|0.00|0.00|0.00|0.00"_s, u"合计|4.00|100.00|200.00|100.00"_s}));
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
}

TEST_F(AnalysisViewsTest, DealsBySellerListEveryMemberAndTheMemberSeesHisOwn)
{
    LogIn(-1, u"admin"_s);
    CTradeAnalysisView view;
    Open(view);
    view.ChooseGrouping(1);
    EXPECT_EQ(view.list()->GetColumns()->GetAt(0)->GetCaption(), u"销售员"_s);
    // 甲 has 3 of 4 deals, 75%, and 180 of 200, 90%. 乙 comes first although LogIn adds 甲 first, so
    // the rows do not follow the order of the member list.
    EXPECT_EQ(view.ShownRows(), QStringList({u"乙|1.00|25.00|20.00|10.00"_s, u"甲|3.00|75.00|180.00|90.00"_s,
                                             u"合计|4.00|100.00|200.00|100.00"_s}));
    // The view is kept and only the user changes, so the new query must look at the user again.
    // Shares are taken from what the member may see: 乙's single deal of 20 becomes 100%.
    LogIn(3, u"乙"_s);
    view.OnQuery();
    EXPECT_EQ(view.ShownRows(),
              QStringList({u"乙|1.00|100.00|20.00|100.00"_s, u"合计|1.00|100.00|20.00|100.00"_s}));
}

TEST_F(AnalysisViewsTest, DealsOfTheLargestAmountsAddUpExactly)
{
    LogIn(-1, u"admin"_s);
    for (const LargeSumCase& large : LargeSumCases()) {
        SCOPED_TRACE(large.what);
        // Removes the seeded deals and those of the previous case, so the sums hold only this
        // case's amounts. 甲 then has no deals but keeps a zero row.
        Exec(u"delete from transactionlog"_s);
        for (double amount : large.amounts)
            Deal(c, u"乙"_s, amount, u"2024-03-07"_s);
        CTradeAnalysisView view;
        Open(view);
        view.ChooseGrouping(1);
        const QString n = QString::number(large.amounts.size()) + u".00"_s;
        const QString sum = QString::fromLatin1(large.sum);
        EXPECT_EQ(view.ShownRows(),
                  QStringList({u"乙|%1|100.00|%2|100.00"_s.arg(n, sum), u"甲|0.00|0.00|0.00|0.00"_s,
                               u"合计|%1|100.00|%2|100.00"_s.arg(n, sum)}));
    }
}

TEST_F(AnalysisViewsTest, DrillDownsListTheCustomersOfTheCountedDeals)
{
    LogIn(3, u"甲"_s);
    CTradeAnalysisView view;
    Open(view);
    DialogScript script;
    QStringList listed;
    QString status;
    script.Always<CDialogDoneCustomerAnalysis>([&](CDialogDoneCustomerAnalysis* d) {
        listed = Shown(*d);
        status = d->StatusText();
        return int(QDialog::Rejected);
    });
    // Finds the row by its first cell and clicks it. The list is cleared first, so if it is still
    // empty afterwards no dialog was filled, which is how the click on the total row is checked.
    auto click = [&](const QString& group) {
        listed.clear();
        for (ReportRecord* r : view.list()->GetDisplayedRecords())
            if (static_cast<CMessageRecord*>(r)->CellText(0) == group)
                view.OnGroupLinkClick(r);
    };
    view.startDate()->setDate(QDate(2024, 3, 1));
    view.endDate()->setDate(QDate(2024, 3, 31));
    click(u"华东"_s); // the parent with its child; 乙's own deal with 乙一 is not 甲's
    EXPECT_EQ(listed, QStringList({u"甲一"_s, u"甲二"_s, u"乙一"_s}));
    // Only 甲's own deals count: 100 + 50 + 30 = 180.00 in 3 purchases, without 乙's 20 to the same
    // customer.
    EXPECT_EQ(status, u"成交金额: 180.00, 购买次数: 3.00, 查询条件: 地区等于华东"_s);
    view.ChooseGrouping(1);
    click(u"甲"_s); // the customers of 甲's deals, 乙一 included
    EXPECT_EQ(listed, QStringList({u"甲一"_s, u"甲二"_s, u"乙一"_s}));
    click(u"合计"_s);
    EXPECT_TRUE(listed.isEmpty());
}

TEST_F(AnalysisViewsTest, ProductsPerGroupAddUpAndTwentyAtMost)
{
    LogIn(-1, u"admin"_s);
    for (int p = 1; p <= 21; ++p)
        Exec(u"insert into product(productid, productname, unit) values(?, ?, '箱')"_s,
             {p, u"产品%1"_s.arg(p)});
    Line(a, 21, u"甲"_s, 2, 10, 200); // 20 in base units
    Line(b, 21, u"甲"_s, 1, 1, 50);
    Line(c, 21, u"乙"_s, 3, 1, 30);
    // Two spellings of one value add up in its row.
    Exec(u"insert into treeparametes(parentname, name, dbname, treetype) values('地区', 'SH', 'area', 0)"_s);
    Line(Customer(u"大写"_s, u"乙"_s, u"SH"_s), 21, u"乙"_s, 1, 1, 7);
    Line(Customer(u"小写"_s, u"乙"_s, u"sh"_s), 21, u"乙"_s, 2, 1, 8);
    CProductAnlysisView view;
    Open(view);
    EXPECT_EQ(view.products().size(), 20u);
    // One group column plus an amount and a quantity column for each of 20 products: 1 + 2 * 20 =
    // 41. Product 21 heads them, so the product left out is not the one inserted last.
    EXPECT_EQ(view.list()->GetColumns()->GetCount(), 41);
    EXPECT_EQ(view.list()->GetColumns()->GetAt(1)->GetCaption(), u"金额: 产品21"_s);
    EXPECT_EQ(view.list()->GetColumns()->GetAt(2)->GetCaption(), u"数目: 产品21箱"_s);
    // The 21 blank entries are refused for their number alone, and the earlier choice of 20 must
    // stay in place.
    std::vector<ProductInfo> chosen(21);
    MessageLog messages;
    EXPECT_FALSE(view.ChooseProducts(chosen));
    EXPECT_EQ(messages.Last(), u"最多只能选择20个产品"_s);
    EXPECT_EQ(view.products().size(), 20u);
    ProductInfo p21;
    p21.productid = 21;
    p21.productname = u"产品21"_s;
    ASSERT_TRUE(view.ChooseProducts({p21}));
    EXPECT_EQ(view.list()->GetColumns()->GetCount(), 3);
    // 华东 includes its child's sales: 200 + 50 + 30 = 280.00 and 20 + 1 + 3 = 24.00. SH joins both
    // spellings, 7 + 8 = 15.00 and 1 + 2 = 3.00. The total, 295.00 and 27.00, does not add 上海 a
    // second time.
    EXPECT_EQ(view.ShownRows(),
              QStringList({u"华东|280.00|24.00"_s, u"  上海|200.00|20.00"_s, u"华北|0.00|0.00"_s,
                           u"SH|15.00|3.00"_s, u"合计|295.00|27.00"_s}));
    // The drill-down of 华东's quantity: the buyers of the product in 华东 and 上海.
    DialogScript script;
    QStringList listed;
    script.Next<CDialogBuyProductCustomerAnalysis>([&](CDialogBuyProductCustomerAnalysis* d) {
        listed = Shown(*d);
        return int(QDialog::Rejected);
    });
    view.startDate()->setDate(QDate(2024, 3, 1));
    view.endDate()->setDate(QDate(2024, 3, 31));
    view.OnFigureClick(view.list()->GetDisplayedRecords().front(), 2);
    EXPECT_EQ(listed, QStringList({u"甲一"_s, u"甲二"_s, u"乙一"_s}));
    view.OnFigureClick(view.list()->GetDisplayedRecords().front(), 0); // the group text opens nothing
    view.OnFigureClick(view.list()->GetDisplayedRecords().back(), 1);  // nor does the total row
    EXPECT_EQ(script.Count(), 1);
}

// Sorting by any column, either way, keeps the total row "合计" last.
TEST_F(AnalysisViewsTest, TotalRowStaysLastWhenSorted)
{
    LogIn(-1, u"admin"_s);
    Exec(u"insert into product(productid, productname) values(1, '产品1')"_s);
    Line(a, 1, u"甲"_s, 2, 1, 200);
    Line(c, 1, u"乙"_s, 3, 1, 30);
    CTradeAnalysisView deals;
    Open(deals);
    deals.ChooseGrouping(1); // by seller: top-level rows only
    CProductAnlysisView products;
    Open(products);
    for (CAnalysisReportView* view : std::initializer_list<CAnalysisReportView*>{&deals, &products}) {
        CMyReport* list = view->list();
        for (int column = 0; column < list->GetColumns()->GetCount(); ++column) {
            for (const bool ascending : {true, false}) {
                list->SetSortColumn(list->GetColumns()->GetAt(column), ascending);
                list->Populate();
                const QStringList rows = view->ShownRows();
                ASSERT_FALSE(rows.isEmpty());
                EXPECT_TRUE(rows.last().startsWith(u"合计|"_s))
                    << column << ascending << " " << rows.join(u';').toStdString();
                // The total may appear only once: a row kept at the end must not also show up
                // where its figures would sort it.
                EXPECT_EQ(rows.filter(QRegularExpression(u"^合计"_s)).size(), 1);
            }
        }
    }
    // The rows themselves are sorted: by amount, 甲 before 乙 one way, after it the other.
    deals.list()->SetSortColumn(deals.list()->GetColumns()->GetAt(3), true);
    // Column 3 is the amount: 乙's 20 is below 甲's 180, so 乙 leads when ascending and 甲 when
    // descending. Without this check a list that ignored sorting would still pass the loop above.
    deals.list()->Populate();
    EXPECT_TRUE(deals.ShownRows().first().startsWith(u"乙|"_s));
    deals.list()->SetSortColumn(deals.list()->GetColumns()->GetAt(3), false);
    deals.list()->Populate();
    EXPECT_TRUE(deals.ShownRows().first().startsWith(u"甲|"_s));
}

// The buyers' dialog says its filters in its own words; the deal customers' dialog in its own.
TEST_F(AnalysisViewsTest, FilterDescriptionsOfEachDialog)
{
    LogIn(-1, u"admin"_s);
    // Type 2 gives the seller column the date filter; it has to be stored before the dialogs set
    // up their columns in OnInitDialog.
    Exec(u"update listctrlcolumns set columntype = 2 where databasecolumnname = 'seller'"_s);
    CDialogBuyProductCustomerAnalysis buyers;
    buyers.product.productid = 1;
    buyers.OnInitDialog();
    CDialogDoneCustomerAnalysis deals;
    deals.OnInitDialog();
    const int time = buyers.ColumnItemIndex(u"seller"_s);
    ASSERT_EQ(time, deals.ColumnItemIndex(u"seller"_s));
    struct Case
    {
        int column;
        bool greater, less;
        // Compared exactly, spaces included. With both bounds on the amount, the buyers' dialog
        // names the column twice and the deal customers' dialog once.
        QString buyersText, dealsText;
    } cases[] = {
        {0, false, true, u" 成交金额小于: 100.00"_s, u"成交金额小于: 100.00"_s},
        {0, true, false, u" 大于: 50.00 "_s, u"成交金额大于: 50.00 "_s},
        {0, true, true, u" 成交金额小于: 100.00 成交金额大于: 50.00 "_s,
         u"成交金额小于: 100.00大于: 50.00 "_s},
        {1, true, true, u" 购买次数小于: 100.00 购买次数大于: 50.00 "_s,
         u"购买次数小于: 100.00大于: 50.00 "_s},
        {time, false, true, u" 销售小于: 2024-03-31"_s, u"销售小于: 2024-03-31"_s},
        {time, true, false, u" 大于: 2024-03-01 "_s, u""_s},
        {time, true, true, u" 销售小于: 2024-03-31 大于: 2024-03-01 "_s, u"销售小于: 2024-03-31"_s},
    };
    for (const Case& k : cases) {
        for (CAnalysisCustomersDialog* dialog :
             std::initializer_list<CAnalysisCustomersDialog*>{&buyers, &deals}) {
            DialogScript script;
            // Both kinds of handler are registered and the column's type decides which one
            // answers. The bounds stay fixed, so a case varies only the flags that switch them on.
            script.Always<CDialogFilterNumber>([&](CDialogFilterNumber* d) {
                d->useGreater = k.greater;
                d->useLess = k.less;
                d->greaterValue = 50;
                d->lessValue = 100;
                return int(IDOK);
            });
            script.Always<CDialogFilterTime>([&](CDialogFilterTime* d) {
                d->useAfter = k.greater;
                d->useBefore = k.less;
                d->afterText = u"2024-03-01"_s;
                d->beforeText = u"2024-03-31"_s;
                return int(IDOK);
            });
            ASSERT_TRUE(dialog->RunHeaderFilterCommand(k.column, CAnalysisCustomersDialog::kFilterCommand));
            // The two dialogs live through all cases and keep their filters; the one just set is
            // last, even when its column already had a filter.
            EXPECT_EQ(dialog->filters.back().description, dialog == &buyers ? k.buyersText : k.dealsText)
                << k.column << k.greater << k.less << (dialog == &buyers ? " buyers" : " deals");
        }
    }
}

// The product columns say "金额: " or "数目: " with the product's name, specs and model
// run together, and the header shows that text from its start, cut at its end to fit.
TEST_F(AnalysisViewsTest, ProductHeadersShowTheNameFirst)
{
    LogIn(-1, u"admin"_s);
    Exec(u"insert into product(productid, productname, productno, specs, producttype, unit) "
         u"values(1, '演示产品3', 'bh562312', 'bh5d25ds', 'ddsdff', '个')"_s);
    Exec(u"insert into product(productid, productname, productno, specs, producttype, unit) "
         u"values(2, '产品1', 'BH001', '10*30', '型号ABVD', '')"_s);
    CProductAnlysisView view;
    view.resize(1000, 600);
    Open(view);
    QStringList captions;
    for (int i = 1; i < view.list()->GetColumns()->GetCount(); ++i)
        captions << view.list()->GetColumns()->GetAt(i)->GetCaption();
    // A caption joins name, specs and type; productno appears in none. Product 2 has an empty
    // unit, and its quantity caption then has neither unit nor colon, while that of product 1 ends
    // in 个. Product 2 comes first although it was inserted last.
    EXPECT_EQ(captions,
              QStringList({u"金额: 产品110*30型号ABVD"_s, u"数目产品110*30型号ABVD"_s,
                           u"金额: 演示产品3bh5d25dsddsdff"_s, u"数目: 演示产品3bh5d25dsddsdff个"_s}));
    EXPECT_EQ(view.list()->header()->textElideMode(), Qt::ElideRight);
}

// Adds one deal customers' dialog that a test can open again after changing the user or the stored
// data.
class DoneCustomersTest : public AnalysisViewsTest
{
protected:
    // Each call makes a new dialog, so earlier filters are gone and the rows are read afresh. The
    // days are set before OnInitDialog because it fills the list. The end day 2024-03-07 must
    // still include 乙's deal at 23:30 on that day.
    void OpenDialog()
    {
        dialog = std::make_unique<CDialogDoneCustomerAnalysis>();
        dialog->startDay = QDate(2024, 3, 5);
        dialog->endDay = QDate(2024, 3, 7);
        dialog->OnInitDialog();
    }
    std::unique_ptr<CDialogDoneCustomerAnalysis> dialog;
};

TEST_F(DoneCustomersTest, FilterKinds)
{
    LogIn(-1, u"admin"_s);
    OpenDialog();
    EXPECT_EQ(Shown(*dialog), QStringList({u"甲一"_s, u"甲二"_s, u"乙一"_s}));
    EXPECT_EQ(dialog->StatusText(), u"成交金额: 200.00, 购买次数: 4.00"_s); // the (no) filters applied
    DialogScript script;
    // Amount from 50 to 100: both bounds stay.
    script.Next<CDialogFilterNumber>([](CDialogFilterNumber* d) {
        // The customers' amounts are 100, 50 and 30 + 20 = 50, so each one lies exactly on a bound
        // and stays only if both bounds are inclusive.
        d->useGreater = d->useLess = 1;
        d->greaterValue = 50;
        d->lessValue = 100;
        return int(IDOK);
    });
    ASSERT_TRUE(dialog->RunHeaderFilterCommand(0, CAnalysisCustomersDialog::kFilterCommand));
    EXPECT_EQ(Shown(*dialog), QStringList({u"甲一"_s, u"甲二"_s, u"乙一"_s}));
    EXPECT_EQ(dialog->StatusText(),
              u"成交金额: 200.00, 购买次数: 4.00, 查询条件: 成交金额小于: 100.00大于: 50.00 "_s);
    // Company contains "甲", then the amount again: it moves last.
    const int company = dialog->ColumnItemIndex(u"companyname"_s);
    script.Next<CDialogFilterText>([](CDialogFilterText* d) {
        d->filterText = u"甲"_s;
        return int(IDOK);
    });
    ASSERT_TRUE(dialog->RunHeaderFilterCommand(company, CAnalysisCustomersDialog::kFilterCommand));
    script.Next<CDialogFilterNumber>([](CDialogFilterNumber* d) {
        d->useGreater = 1;
        d->useLess = 0;
        d->greaterValue = 100;
        return int(IDOK);
    });
    ASSERT_TRUE(dialog->RunHeaderFilterCommand(0, CAnalysisCustomersDialog::kFilterCommand));
    // Two filters, not three: the new amount filter replaces the old one and goes behind the
    // company filter. The status line joins the descriptions in this same order.
    ASSERT_EQ(dialog->filters.size(), 2u);
    EXPECT_EQ(dialog->filters.back().column, 0);
    // The company filter leaves the amounts 100 and 50, and the new lower bound of 100 then keeps
    // only 甲一 with its one deal.
    EXPECT_EQ(Shown(*dialog), QStringList({u"甲一"_s}));
    EXPECT_EQ(dialog->StatusText(),
              u"成交金额: 100.00, 购买次数: 1.00, 查询条件: 公司包含甲成交金额大于: 100.00 "_s);
    // A date filter keeps a cell that holds no date; "不过滤" drops one filter and applies the rest.
    script.Next<CDialogFilterTime>([](CDialogFilterTime* d) {
        d->useBefore = 1;
        d->beforeText = u"2020-01-01"_s;
        return int(IDOK);
    });
    const int seller = dialog->ColumnItemIndex(u"seller"_s);
    // The type is changed before a new dialog is opened, which then offers the date filter for
    // this column. Nothing else about the columns changes, so the index taken from the old dialog
    // still fits.
    Exec(u"update listctrlcolumns set columntype = 2 where databasecolumnname = 'seller'"_s);
    OpenDialog();
    ASSERT_TRUE(dialog->RunHeaderFilterCommand(seller, CAnalysisCustomersDialog::kFilterCommand));
    EXPECT_EQ(Shown(*dialog), QStringList({u"甲一"_s, u"甲二"_s, u"乙一"_s}));
    ASSERT_TRUE(dialog->RunHeaderFilterCommand(seller, CAnalysisCustomersDialog::kNoFilterCommand));
    EXPECT_TRUE(dialog->filters.empty());
    // "查询" shows every row again with the plain sums.
    dialog->OnQuery();
    // The plain query labels the sum 总金额 where a filter run writes 成交金额, so the text tells which
    // of the two produced it.
    EXPECT_EQ(dialog->StatusText(), u"总金额: 200.00, 购买次数: 4.00"_s);
}

TEST_F(DoneCustomersTest, AssignmentStopsAtTheLimitAndPublicCustomersNeedTheAdministrator)
{
    Exec(u"insert into members(name, memberright) values('丙', 2)"_s);
    // Members with right 2, such as 丙, may hold at most 2 VIP customers.
    Exec(u"insert into protectcustomernum(rightid, protectnum, customertype) values(2, 2, 'VIP')"_s);
    // A customer without an owner gets into the dialog's list only through a deal in its period,
    // here one made by 甲.
    const qint64 pub = Customer(u"公共"_s, u""_s, u"华北"_s);
    Deal(pub, u"甲"_s, 5, u"2024-03-05"_s);
    LogIn(3, u"甲"_s);
    g_currentUser.rights.assignCustomerToDept = 1;
    g_currentUser.rights.modifyOthersCustomer = 1; // 乙一 is 乙's
    OpenDialog();
    MessageLog messages;
    DialogScript script;
    script.Always<CDialogSelectSeller>([](CDialogSelectSeller* d) {
        d->chosenOwner = u"丙"_s;
        return int(IDOK);
    });
    // All four rows are selected, and the one public customer among them is enough to refuse the
    // whole command before the seller dialog opens, hence the script count of 0.
    dialog->list()->SelectAllRows();
    dialog->OnAssignOwner();
    EXPECT_EQ(messages.Texts(), QStringList{u"只有管理员有权指派公共客户"_s});
    EXPECT_EQ(script.Count(), 0);
    // Without the public customer: 丙 already holds two VIP customers of the two he may hold.
    Customer(u"丙一"_s, u"丙"_s, u"华北"_s);
    Customer(u"丙二"_s, u"丙"_s, u"华北"_s);
    for (ReportRecord* r : dialog->list()->GetDisplayedRecords())
        if (static_cast<CMessageRecord*>(r)->CellText(dialog->ColumnItemIndex(u"companyname"_s)) == u"公共"_s)
            dialog->list()->GetRecords()->RemoveAt(r->GetIndex());
    dialog->list()->Populate();
    dialog->list()->SelectAllRows();
    messages.Clear();
    dialog->OnAssignOwner();
    // 丙 already holds 2 of 2, so none of the three selected customers may move to him; the query
    // that follows reads the table to prove it.
    EXPECT_EQ(messages.Texts(), QStringList{u"超过了保护数目"_s});
    ASSERT_TRUE(
        g_localDb.ExecQuery(u"select companyname from customers where seller = '丙' order by customerid"_s));
    QStringList held;
    while (!g_localDb.IsEof()) {
        QString name;
        g_localDb.GetStringField(u"companyname"_s, &name);
        held << name;
        g_localDb.NextRow();
    }
    EXPECT_EQ(held, QStringList({u"丙一"_s, u"丙二"_s}));
}

TEST_F(DoneCustomersTest, CommandsNeedTheirRights)
{
    struct Case
    {
        // The one right the command needs, kept as a pointer to member so that the loop can grant
        // just this right and no other.
        int RightsInfo::*right;
        std::function<void(CDialogDoneCustomerAnalysis&)> run;
        QString refusal;
    } cases[] = {
        {&RightsInfo::exportCustomers, [](auto& d) { d.OnExportCustomers(); },
         u"你没有权限导出客户数据到Excel"_s},
        {&RightsInfo::deleteCustomer, [](auto& d) { d.OnDeleteCustomers(); }, u"你没有权限删除客户数据"_s},
        {&RightsInfo::assignCustomerToDept, [](auto& d) { d.OnAssignOwner(); }, u"你没有权限指定领用人"_s},
    };
    for (const Case& k : cases) {
        LogIn(3, u"甲"_s);
        OpenDialog();
        dialog->list()->SelectAllRows();
        MessageLog messages;
        DialogScript script;
        k.run(*dialog);
        EXPECT_EQ(messages.Texts(), QStringList{k.refusal});
        EXPECT_EQ(script.Count(), 0);
        g_currentUser.rights.*k.right = 1;
        messages.Clear();
        // The deletion question is answered with No, so the seeded customers are still there for
        // the next round and for the real deletion below.
        messages.Answer(IDNO);
        k.run(*dialog); // with the right the command goes on to its dialog or question
        EXPECT_FALSE(messages.Texts().contains(k.refusal));
    }
    // Deleting removes the customer with its contact persons.
    LogIn(-1, u"admin"_s);
    Exec(u"insert into contactor(customerid, contactorname) values(?, '张')"_s, {a});
    Exec(u"insert into contactor(customerid, contactorname) values(?, '李')"_s, {b});
    OpenDialog();
    dialog->list()->SetFocusedRecord(dialog->list()->GetDisplayedRecords().front());
    MessageLog messages;
    // The focused first row is customer a. Its contact 张 must go with it, while 李 belongs to b and
    // must remain, so one row with b's id is left.
    dialog->OnDeleteCustomers();
    EXPECT_EQ(Shown(*dialog), QStringList({u"甲二"_s, u"乙一"_s}));
    ASSERT_TRUE(g_localDb.ExecQuery(u"select customerid from contactor"_s));
    int left = 0;
    g_localDb.GetIntField(u"customerid"_s, &left);
    EXPECT_EQ(g_localDb.GetRowCount(), 1);
    EXPECT_EQ(left, b);
}

// The dialog lists the customers of the deals 甲 may see, 乙's customer 乙一 among them: without
// the right to change other members' customers none of the three commands touches it.
TEST_F(DoneCustomersTest, CommandsLeaveOtherMembersCustomersAlone)
{
    Exec(u"insert into contactor(customerid, contactorname) values(?, '王')"_s, {c});
    // The batch command's number is kBatchCommandBase plus the id of the column to change, so that
    // id is read from the table rather than assumed.
    ASSERT_TRUE(g_localDb.ExecQuery(
        u"select listctrlcolumnsid from listctrlcolumns where databasecolumnname = 'area'"_s));
    int areaId = 0;
    g_localDb.GetIntField(u"listctrlcolumnsid"_s, &areaId);
    // Returns owner, area and number of contact persons of 乙一 as one string, or an empty string if
    // the customer is gone. EXPECT is used because ASSERT cannot stand in a function that returns
    // a value.
    auto stored = [this] {
        EXPECT_TRUE(g_localDb.ExecQuery(
            u"select c.seller, c.area, (select count(*) from contactor where customerid = c.customerid) as n "
            u"from customers c where customerid = ?"_s,
            {c}));
        QString seller, area;
        int contacts = 0;
        g_localDb.GetStringField(u"seller"_s, &seller);
        g_localDb.GetStringField(u"area"_s, &area);
        g_localDb.GetIntField(u"n"_s, &contacts);
        return g_localDb.GetRowCount() == 1 ? u"%1|%2|%3"_s.arg(seller, area).arg(contacts) : QString();
    };
    const QString untouched = u"乙|华东|1"_s;
    ASSERT_EQ(stored(), untouched);
    struct Case
    {
        const char* name;
        std::function<void(CDialogDoneCustomerAnalysis&)> run;
    } cases[] = {
        {"delete", [](auto& d) { d.OnDeleteCustomers(); }},
        {"assign", [](auto& d) { d.OnAssignOwner(); }},
        {"column",
         [&](auto& d) { d.OnBatchColumn(CDialogDoneCustomerAnalysis::kBatchCommandBase + areaId); }},
    };
    // The refused pass must come first, since it has to find and leave the customer as seeded. In
    // the second pass the deletion is answered with No, the assignment sets 甲 and the column
    // command sets 华北, and these changes add up to the string checked at the end.
    for (const bool mayChangeOthers : {false, true}) {
        for (const Case& k : cases) {
            // 甲 gets the right for each command itself, so in the first pass a refusal can only
            // come from the customer belonging to 乙.
            LogIn(3, u"甲"_s);
            g_currentUser.rights.deleteCustomer = 1;
            g_currentUser.rights.assignCustomerToDept = 1;
            g_currentUser.rights.modifyCustomer = 1;
            g_currentUser.rights.modifyOthersCustomer = mayChangeOthers ? 1 : 0;
            OpenDialog();
            for (ReportRecord* r : dialog->list()->GetDisplayedRecords())
                if (static_cast<CMessageRecord*>(r)->CellText(dialog->ColumnItemIndex(u"companyname"_s)) ==
                    u"乙一"_s)
                    dialog->list()->SetFocusedRecord(r);
            ASSERT_EQ(dialog->list()->GetSelectedRecords().size(), 1u);
            MessageLog messages;
            messages.Answer(IDNO); // the deletion question, when asked
            DialogScript script;
            script.Always<CDialogSelectSeller>([](CDialogSelectSeller* d) {
                d->chosenOwner = u"甲"_s;
                return int(IDOK);
            });
            script.Always<CDialogModifyCustomerColumnContent>([](CDialogModifyCustomerColumnContent* d) {
                d->chosenValue = u"华北"_s;
                return int(IDOK);
            });
            k.run(*dialog);
            if (!mayChangeOthers) {
                EXPECT_TRUE(messages.Texts().contains(u"你没有权限修改他人的客户数据"_s))
                    << k.name << " " << messages.Texts().join(u',').toStdString();
                EXPECT_EQ(stored(), untouched) << k.name;
                EXPECT_EQ(Shown(*dialog).size(), 3) << k.name;
            } else {
                EXPECT_FALSE(messages.Texts().contains(u"你没有权限修改他人的客户数据"_s)) << k.name;
            }
        }
    }
    // With the right the changes go through: the new owner, the new area.
    EXPECT_EQ(stored(), u"甲|华北|1"_s);
}

// 修改 of a deal customer hands the customer editor the customer as stored when the command
// starts, not the row's copy, which is older than the table when another window changed the
// customer after the dialog was filled.
TEST_F(DoneCustomersTest, ModifyOpensTheCustomerAsStored)
{
    LogIn(-1, u"admin"_s);
    OpenDialog();
    ASSERT_EQ(Shown(*dialog).value(0), u"甲一"_s);
    // Made after the dialog was filled, so the list row still has the old name; the editor can get
    // the new name and address only from the table.
    Exec(u"update customers set address = '南京路9号', companyname = '甲一公司' where customerid = ?"_s, {a});
    QString opened;
    ModifyCustomerDialog().Install([&opened](QWidget*, CustomerInfo& customer, const std::function<void()>&) {
        opened = customer.companyname + u"|"_s + customer.address;
        return false;
    });
    dialog->list()->SetFocusedRecord(dialog->ShownRecords().front());
    dialog->OnModifyCustomer();
    // The installed function refers to the local string opened, so it is taken out of the hook
    // before the test ends and that string is destroyed.
    ModifyCustomerDialog().Install({});
    EXPECT_EQ(opened, u"甲一公司|南京路9号"_s);
}

} // namespace analysis_views
