#include "OrderListFixture.h"

#include "data/RowTable.h"
#include "data/RowTables.h"
#include "lists/MessageRecord.h"
#include "lists/MyReport.h"
#include "lists/StripeListCtrl.h"
#include "sales/OrderListView.h"
#include "sales/QueryTransactionView.h"
#include "sales/ReturnListViews.h"
#include "support/PeriodDays.h"

#include <functional>

namespace {

using PeriodDaysTest = OrderListTest;

// The texts of one column of the rows a report list shows, sorted.
QStringList Shown(const CMyReport* list, int cell)
{
    QStringList texts;
    for (ReportRecord* r : list->GetDisplayedRecords())
        texts << dynamic_cast<CMessageRecord*>(r)->CellText(cell);
    texts.sort();
    return texts;
}

// The first, last or only one of the period filters of a list page narrowed to the table's period.
void SetPeriod(CListPage& page, int filter)
{
    for (CStripFilter* f : page.Strip()->Filters())
        f->SetOn(false);
    page.Filter(filter)->SetOn(true);
    page.Filter(filter)->SetPeriod(PeriodFirstDay(), PeriodLastDay());
    page.OnQuery();
}

} // namespace

// Orders, sold lines and returned lines of the period: every row whose day lies in it, however
// the day was written.
TEST_F(PeriodDaysTest, TheSalesListsKeepEveryRowOfThePeriodsDays)
{
    for (const PeriodDay& d : PeriodDays()) {
        AddOrder(Order(d.stored, u"张三"_s, d.stored), d.stored); // its line is sold on the same day
        ReturnProductInfo returned;
        returned.productname = d.stored;
        returned.returntime = d.stored;
        returned.addpersion = u"张三"_s;
        ASSERT_EQ(InsertRowReturningCount(returned), 1);
    }
    struct Case
    {
        const char* list;
        std::function<QStringList()> shown;
    } cases[] = {
        {"order list",
         [] {
             CTransactionView view;
             view.OnInitialUpdate();
             SetPeriod(view, CTransactionView::kPeriodFilter);
             return Shown(view.List(), 1); // 销售主题
         }},
        {"sold lines",
         [] {
             CQueryTransactionView view;
             view.OnInitialUpdate();
             SetPeriod(view, CQueryTransactionView::kPeriodFilter);
             return Shown(view.List(), 8); // 产品名称
         }},
        {"returned lines",
         [] {
             CReturnGoodsDetailView view;
             view.OnInitialUpdate();
             SetPeriod(view, 1288);
             QStringList names;
             for (int r = 0; r < view.PlainList()->GetItemCount(); ++r)
                 names << view.PlainList()->GetItemText(r, 6);
             names.sort();
             return names;
         }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown(), PeriodDaysIn()) << c.list;
}
