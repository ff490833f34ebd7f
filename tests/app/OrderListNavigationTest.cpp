/*
 * Selects four menu paths in one main frame, one after another, and checks by cast that the
 * working pane then holds the matching view class.
 */
#include "NavigationFixture.h"

#include "sales/OrderListModule.h"
#include "sales/OrderListView.h"
#include "sales/QueryTransactionView.h"
#include "sales/ReturnListViews.h"

// The sales and after-sales items put the order, sold-line and return lists into the pane.
TEST_F(NavigationTest, SalesItemsOpenTheOrderAndReturnLists)
{
    RegisterOrderListWindows();
    // The clean-up sits in a destructor so that the four names get their empty registration even
    // when the ASSERT_TRUE below returns from the test early.
    struct Unregister
    {
        ~Unregister()
        {
            for (const char* name :
                 {"CTransactionView", "CQueryTransactionView", "CReturnGoodsView", "CReturnGoodsDetailView"})
                RegisterViewClass(QLatin1String(name), {});
        }
    } unregister;
    MakeFrame();
    frame->resize(1400, 900);
    Select(u"销售管理/成交记录"_s);
    auto* orders = qobject_cast<CTransactionView*>(frame->WorkingView());
    ASSERT_TRUE(orders);
    EXPECT_EQ(orders->initialised, 1);
    Select(u"销售管理/交易明细"_s);
    EXPECT_TRUE(qobject_cast<CQueryTransactionView*>(frame->WorkingView()));
    Select(u"售后管理/退货管理"_s);
    EXPECT_TRUE(qobject_cast<CReturnGoodsView*>(frame->WorkingView()));
    Select(u"售后管理/退货明细"_s);
    EXPECT_TRUE(qobject_cast<CReturnGoodsDetailView*>(frame->WorkingView()));
}
