// Every list of the working pane built on the list page opens from its navigation item, as a list
// page, and loads without a failure message.
#include "NavigationFixture.h"

#include "common/listpage/ListPage.h"
#include "data/DefaultRows.h"

#include <QCoreApplication>

namespace {

// Drives the navigation tree the way a user does and checks what the working pane shows
// afterwards. Each test makes the frame, registers the modules, shows the frame, then hands a
// table of paths and view class names to ExpectEachOpens, which looks up items through Find. The
// frame and its message log are shared by all cases of a test, so the items are opened one after
// another in the same window.
class ListPageNavigationTest : public NavigationTest
{
protected:
    // The item at a path of captions joined by '>' (captions may hold '/').
    QTreeWidgetItem* Find(const QString& path) const
    {
        // Splitting on '>' alone keeps a caption such as 产品/仓库管理 whole: 产品/仓库管理>采购管理 gives two
        // captions, not three.
        return NavigationItem(guide->navTree, path.split(u'>'));
    }

    struct Case
    {
        const char16_t* path;
        const char16_t* view;
    };

    // Selects each item in turn: the working pane shows its list page, and nothing says a word.
    void ExpectEachOpens(std::initializer_list<Case> cases)
    {
        for (const Case& c : cases) {
            const QString path = QString::fromUtf16(c.path);
            QTreeWidgetItem* item = Find(path);
            // A missing item returns from this helper at once, so the later cases and the message
            // check below are skipped.
            ASSERT_TRUE(item) << path.toStdString();
            guide->navTree->setCurrentItem(item);
            Flush();
            // Delivers the events posted by the selection before the pane is read.
            QCoreApplication::processEvents();
            // A wrong view does not stop the loop, so one run reports every item that opens the
            // wrong class.
            EXPECT_EQ(WorkingClass(), QString::fromUtf16(c.view)) << path.toStdString();
            // The class name alone does not prove the base class; the cast fails for a view that
            // is not a list page, or when there is none.
            EXPECT_TRUE(qobject_cast<CListPage*>(frame->WorkingView())) << path.toStdString();
        }
        // The log is not cleared between items, so a message from any of them fails here; the
        // output holds the texts, not the path.
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u" / "_s).toStdString();
    }
};

// Parent items are listed too, because they open a view of their own: 财务管理 expects
// CYingShouRecord, while its child 应收账款 expects CYingShouView.
TEST_F(ListPageNavigationTest, EachListOpensFromItsItem)
{
    MakeFrame();
    RegisterAllModules();
    frame->show();
    ExpectEachOpens({
        {u"客户管理", u"CCustomerView"},
        {u"客户管理>公共客户池", u"CCustomerView"},
        {u"客户管理>客户生日提醒", u"CCustomerBirthdayView"},
        {u"销售管理", u"CTransactionView"},
        {u"销售管理>成交记录", u"CTransactionView"},
        {u"销售管理>交易明细", u"CQueryTransactionView"},
        {u"销售管理>报价管理", u"CDelarePriceView"},
        {u"销售管理>竞争对手管理", u"CCompeteView"},
        {u"售后管理>退货管理", u"CReturnGoodsView"},
        {u"售后管理>退货明细", u"CReturnGoodsDetailView"},
        {u"销售管理>发货管理", u"CDeliveryView"},
        {u"销售管理>发货管理>已发货物", u"CDeliveryView"},
        {u"销售管理>发货管理>已发明细", u"CDeliveryDetailView"},
        {u"销售管理>发货管理>待发货物", u"CDeliveryView"},
        {u"销售管理>发货管理>待发明细", u"CDeliveryDetailView"},
        {u"销售管理>快递管理", u"CExpressView"},
        {u"售后管理>客户投诉", u"CAftermarketView"},
        {u"售后管理", u"CAfterSellReturnView"},
        {u"售后管理>售后回访提醒", u"CAfterSellPlanRemindView"},
        {u"客户跟进管理>客户联系记录", u"CCustomerRecordView"},
        {u"客户跟进管理>最近未联系客户", u"CRecentUnContactView"},
        {u"客户跟进管理>日程/回访安排>逾期未完成日程/回访", u"CExpireTimeScheduleView"},
        {u"客户跟进管理>日程/回访安排>本日日程/回访", u"CDayReportView"},
        {u"客户跟进管理>日程/回访安排>本周日程/回访", u"CWeekReportView"},
        {u"客户跟进管理>日程/回访安排>本月日程/回访", u"CMonthReportView"},
        {u"客户跟进管理>工作报告>周报", u"CReportView"},
        {u"财务管理>资金账户", u"CBankAccInfoView"},
        {u"财务管理>资金账户>账户明细", u"CBankAccInfoView"},
        {u"财务管理>资金账户>账户流水", u"CBankAccDetailView"},
        {u"财务管理>资金账户>账间转账", u"CBankAccChangeView"},
        {u"财务管理>应收账款", u"CYingShouView"},
        {u"财务管理>应付账款", u"CPayPlanView"},
        {u"财务管理", u"CYingShouRecord"},
        {u"财务管理>预收预付>预收款", u"CPreShouFuAddView"},
        {u"财务管理>预收预付>预付款", u"CPreShouFuAddView"},
        {u"产品/仓库管理>仓库管理", u"CInStorageBill"},
        {u"产品/仓库管理>仓库管理>入库单", u"CInStorageBill"},
        {u"产品/仓库管理>仓库管理>出库单", u"COutStorageBillView"},
        {u"产品/仓库管理>仓库管理>仓库设置", u"CStorageContentView"},
        {u"产品/仓库管理>仓库管理>库存提醒", u"CStorageRemindView"},
        {u"产品/仓库管理>仓库管理>库存流水", u"CInStorageView"},
        {u"产品/仓库管理>仓库管理>库存台账", u"CStorageView"},
        {u"产品/仓库管理>仓库管理>库存盘点", u"CStorageCheckView"},
        {u"产品/仓库管理>采购管理", u"CPurchaseView"},
        {u"产品/仓库管理>采购管理>供应商管理", u"CSupplierView"},
        {u"产品/仓库管理>采购管理>采购单", u"CPurchaseView"},
        {u"产品/仓库管理>采购管理>采购明细", u"CPurchaseDetailView"},
    });
}

// Covers 售后服务预约/提醒 as well, which the longer table above does not list.
TEST_F(ListPageNavigationTest, EveryAfterSalesViewOpensFromTheTreeOfAFreshDatabase)
{
    // The navigation rows exactly as the first start writes them.
    ASSERT_TRUE(g_localDb.Execute(u"delete from treeparametes"_s, {}));
    // Seeding comes after the delete and before MakeFrame, so the rows are in place when the
    // window is built; if it fails, the test ends here.
    ASSERT_EQ(SeedTreeParameters(), 1);
    MakeFrame();
    RegisterAllModules();
    frame->show();
    ExpectEachOpens({
        {u"售后管理", u"CAfterSellReturnView"},
        {u"售后管理>售后服务预约/提醒", u"CAfterSellReturnSet"},
        {u"售后管理>售后回访提醒", u"CAfterSellPlanRemindView"},
        {u"售后管理>客户投诉", u"CAftermarketView"},
    });
}

} // namespace
