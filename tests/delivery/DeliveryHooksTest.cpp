#include "DeliveryFixture.h"

#include "common/hooks/DeliveryDialogs.h"
#include "common/hooks/InventoryDialogs.h"
#include "data/Loaders.h"
#include "data/StockHelpers.h"
#include "delivery/DialogDelivery.h"
#include "delivery/DialogDeliveryList.h"
#include "lists/MyReport.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecords.h"

#include <QLabel>

namespace {

class DeliveryHooksTest : public DeliveryTest
{
protected:
    // The order the order list hands over: 10 of product 1 and 4 of product 2, paid.
    TransactionInfo MakeOrder()
    {
        ProductInfo p;
        p.productname = QStringLiteral("螺丝");
        p.curstoragenum = 100;
        EXPECT_EQ(InsertRowReturningCount(p), 1);
        // Each id is read right after its own insert; the struct is then reused, so both products
        // start with a stock of 100.
        productId = static_cast<int>(GetLastInsertId());
        p.productname = QStringLiteral("螺母");
        EXPECT_EQ(InsertRowReturningCount(p), 1);
        otherId = static_cast<int>(GetLastInsertId());
        return StoreOrder({OrderLine(productId, 10), OrderLine(otherId, 4)}, 1);
    }

    // The delivery editor confirmed as it opens; the lines it was offered are kept.
    void ConfirmEditor()
    {
        script.Next<CDialogDelivery>([this](CDialogDelivery* d) {
            // Copied before OnOK, so it shows what the editor was offered and not what storing
            // made of it. One call serves one editor; a test that opens two has to queue two.
            offered = d->GridLines();
            d->OnOK();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
    }

    // Reads the first product from the database on each call, so a value kept from before an
    // action can be compared with the one after it.
    double Stock() const { return LoadRowById<ProductInfo>(productId).curstoragenum; }

    int productId = 0;
    int otherId = 0;
    std::vector<DeliveryProductInfo> offered;
};

} // namespace

TEST_F(DeliveryHooksTest, TheOrderComesBackWithItsDeliveredState)
{
    TransactionInfo order = MakeOrder();
    StoreBill(order.transactionid, {DeliveryLine(productId, 4)});
    // Queued ahead of the list although it opens later: handlers are matched by dialog type, so
    // only those for the same type depend on their order.
    ConfirmEditor();
    script.Next<CDialogDeliveryList>([](CDialogDeliveryList* list) {
        EXPECT_EQ(list->deliveries.size(), 1u);
        list->AddDirectDelivery();
        return IDCANCEL; // closed with the close box
    });
    // The order goes in by reference and comes back with its new state, even though the list was
    // closed with a cancel.
    OrderDeliveriesDialog().Open(order, false);
    // "直接发货" offers what is left: 6 of product 1 and the 4 of product 2.
    ASSERT_EQ(offered.size(), 2u);
    // 10 ordered less the 4 already sent leaves 6, worth 60 at a price of 10.
    EXPECT_EQ(offered[0].num, 6);
    EXPECT_EQ(offered[0].totalprice, 60);
    EXPECT_EQ(offered[1].num, 4);
    EXPECT_EQ(order.isdelivery, 1);
    EXPECT_EQ(order.tradestatus, 1);
    EXPECT_EQ(Order(order.transactionid).isdelivery, 1);

    // Nothing left: the editor opens empty; deleting a bill makes the order undelivered again.
    script.Next<CDialogDeliveryList>([](CDialogDeliveryList* list) {
        // Two bills are listed now, the prepared one and the one just made. Whichever stands
        // first, removing it leaves part of the order unsent.
        list->list->selectionModel()->select(list->list->GetModel()->index(0, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list->OnDeleteDelivery();
        EXPECT_EQ(list->deliveries.size(), 1u);
        return IDCANCEL;
    });
    OrderDeliveriesDialog().Open(order, false);
    EXPECT_EQ(order.isdelivery, 0);
    // The order is still paid, but tradestatus falls back together with isdelivery.
    EXPECT_EQ(order.tradestatus, 0);
}

TEST_F(DeliveryHooksTest, PlanModeListsPendingBillsAndAddsPlans)
{
    TransactionInfo order = MakeOrder();
    StoreBill(order.transactionid, {DeliveryLine(productId, 4)});
    // The empty day makes this bill pending, so of the two stored here it is the only one plan
    // mode lists.
    StoreBill(order.transactionid, {DeliveryLine(productId, 1)}, QString());
    script.Next<CDialogDelivery>([](CDialogDelivery* d) {
        EXPECT_EQ(d->isPlan, 1);
        d->OnOK();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    script.Next<CDialogDeliveryList>([](CDialogDeliveryList* list) {
        EXPECT_EQ(list->deliveries.size(), 1u);
        list->AddDirectDelivery();
        return IDCANCEL;
    });
    OrderDeliveriesDialog().Open(order, true);
    // The prepared pending bill and the plan just added; the bill of 4 has a day and is not
    // counted.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from delivery where deliverytime = ''")), 2);
    // Plans do not count as deliveries, even when the planned quantities cover the rest of the
    // order.
    EXPECT_EQ(order.isdelivery, 0);
}

TEST_F(DeliveryHooksTest, StockOutThenDeliveryInOneChain)
{
    TransactionInfo order = MakeOrder();
    const double stockBefore = Stock();
    // Plays the inventory module's dialog by editing the proposed bill and returning true. It
    // stays installed for the second round below, where only product 2 is left; the size check
    // then keeps that single line from being dropped.
    OutStorageBillDialog().Install([](OutStorageBillEdit& edit) {
        // Both the bill and its lines must point to the same order.
        EXPECT_EQ(edit.bill.asstradeid, edit.lines.at(0).puchaseid);
        EXPECT_EQ(edit.bill.outtype, 7);
        if (edit.lines.size() > 1)
            edit.lines.pop_back(); // only the first product goes out now
        edit.bill.storagename = QStringLiteral("一号库");
        edit.bill.outstoragestatus = 2;
        edit.stockedOut = true; // "直接出库" marks the lines it carried out
        for (InStorageInfo& line : edit.lines)
            line.isproc = 1;
        return true;
    });
    ConfirmEditor();
    // Answers the question whether to add a delivery, which is asked once the goods are out.
    log.Answer(IDYES);
    script.Next<CDialogDeliveryList>([](CDialogDeliveryList* list) {
        list->AddDeliveryAfterStockOut();
        return IDCANCEL;
    });
    OrderDeliveriesDialog().Open(order, false);
    EXPECT_TRUE(log.Contains(QStringLiteral("已完成出库, 是否添加发货记录")));
    // The stock is reduced by the stock-out alone; the delivery that follows must not take the 10
    // off again.
    EXPECT_EQ(Stock(), stockBefore - 10);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from outstoragebill where outstoragestatus = 1")),
              1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from instorage where isproc = 1 and outnum = 10")),
              1);
    // The editor is offered only what went out, not the 4 of product 2 that the order still has
    // open.
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].num, 10);
    const std::vector<DeliveryProductInfo> sent = LoadDeliveredProducts(order.transactionid);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].num, 10);
    EXPECT_EQ(order.isdelivery, 0); // product 2 is still to go

    // Answering No keeps the out bill with status 2 and makes no delivery.
    log.Answer(IDNO);
    script.Next<CDialogDeliveryList>([](CDialogDeliveryList* list) {
        list->AddDeliveryAfterStockOut();
        return IDCANCEL;
    });
    OrderDeliveriesDialog().Open(order, false);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from outstoragebill where outstoragestatus = 2")),
              1);
    // Still the delivery from the first round. No editor handler is queued this time, as answering
    // No must not open one.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from delivery")), 1);
}

TEST_F(DeliveryHooksTest, AFailedStateWriteAfterStockOutStoresNoDelivery)
{
    TransactionInfo order = MakeOrder();
    OutStorageBillDialog().Install([](OutStorageBillEdit& edit) {
        edit.bill.storagename = QStringLiteral("一号库");
        edit.bill.outstoragestatus = 2;
        edit.stockedOut = true;
        for (InStorageInfo& line : edit.lines)
            line.isproc = 1;
        return true;
    });
    log.Answer(IDYES);
    // The out-storage bill is stored; its "已完成" cannot be written.
    RefusingTrigger refuse(QStringLiteral("before update on outstoragebill"));
    // Runs while the trigger is active. OnOK has to fail as a whole and leave the dialog open, so
    // that the user could try again without typing anything twice.
    script.Next<CDialogDelivery>([this](CDialogDelivery* d) {
        d->trackingEdit->setText(QStringLiteral("SF-1001"));
        d->OnOK();
        EXPECT_EQ(log.Last(), QStringLiteral("保存发货记录失败"));
        EXPECT_NE(d->result(), QDialog::Accepted);
        // The editor keeps what was typed and the lines it was given.
        EXPECT_EQ(d->trackingEdit->text(), QStringLiteral("SF-1001"));
        EXPECT_EQ(d->GridLines().size(), 2u);
        return IDCANCEL;
    });
    script.Next<CDialogDeliveryList>([](CDialogDeliveryList* list) {
        list->AddDeliveryAfterStockOut();
        // The list must not show a delivery that was never stored.
        EXPECT_TRUE(list->deliveries.empty());
        return IDCANCEL;
    });
    OrderDeliveriesDialog().Open(order, false);
    // The delivery and the out bill's state are written together or not at all, so the refused
    // update must leave neither a bill nor lines behind.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from delivery")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from deliveryproduct")), 0);
    // The bill stays "未发货": its link still offers the one delivery of its goods.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from outstoragebill where outstoragestatus = 2")),
              1);
    EXPECT_EQ(order.isdelivery, 0);
}

TEST_F(DeliveryHooksTest, WithoutTheInventoryModuleNothingIsWritten)
{
    TransactionInfo order = MakeOrder();
    const QStringList before =
        TableDump({"outstoragebill", "instorage", "delivery", "deliveryproduct", "product"});
    script.Next<CDialogDeliveryList>([](CDialogDeliveryList* list) {
        list->AddDeliveryAfterStockOut();
        return IDCANCEL;
    });
    OrderDeliveriesDialog().Open(order, false);
    EXPECT_EQ(log.Last(), QStringLiteral("仓库管理模块尚未完成"));
    EXPECT_EQ(TableDump({"outstoragebill", "instorage", "delivery", "deliveryproduct", "product"}), before);
}

TEST_F(DeliveryHooksTest, TheDeliveredLinesOfAnOrder)
{
    TransactionInfo order = MakeOrder();
    StoreBill(order.transactionid, {DeliveryLine(productId, 4), DeliveryLine(otherId, 1)});
    StoreBill(order.transactionid, {DeliveryLine(productId, 2)}, QString());
    script.Next<CDialogDeliveryDetailList>([](CDialogDeliveryDetailList* d) {
        EXPECT_EQ(d->lines.size(), 3u);
        // The pending bill counts as well: 4 + 1 + 2 = 7 pieces at 10 each.
        EXPECT_EQ(d->summaryLabel->text(), QStringLiteral("产品数目: 7.00, 总金额: 70.00"));
        return IDCANCEL;
    });
    OrderDeliveryLinesDialog().Open(order);
    EXPECT_TRUE(script.Unhandled().isEmpty());
}

TEST_F(DeliveryHooksTest, AStockBillsDeliveryLinkDeliversWhatWentOut)
{
    TransactionInfo order = MakeOrder();
    OutStorageBillInfo bill;
    bill.asstradeid = order.transactionid;
    bill.asstradetitle = order.sellno;
    bill.outtype = 7;
    bill.outstoragestatus = 2;
    InStorageInfo line;
    line.productid = productId;
    line.productname = QStringLiteral("螺丝");
    line.outnum = 10;
    line.unitpercent = 1;
    std::vector<InStorageInfo> stockLines = {line};
    // Storing also gives the bill its id, which the reloads below rely on.
    ASSERT_TRUE(StoreOutStorageBill(bill, stockLines));

    // Cancelling the editor must have no effect: Open returns false, no delivery exists and the
    // bill keeps status 2, so the same link can be used again.
    script.Next<CDialogDelivery>([](CDialogDelivery*) { return int(IDCANCEL); });
    EXPECT_FALSE(StockBillDeliveryDialog().Open(bill, {line}));
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from delivery")), 0);
    EXPECT_EQ(LoadOutStorageBill(bill.outstoragebillid).outstoragestatus, 2);

    ConfirmEditor();
    // The second attempt with the same bill succeeds, and the status changes to 1 along with the
    // stored delivery.
    EXPECT_TRUE(StockBillDeliveryDialog().Open(bill, {line}));
    EXPECT_EQ(LoadOutStorageBill(bill.outstoragebillid).outstoragestatus, 1); // stored with it
    ASSERT_EQ(offered.size(), 1u);
    // The quantity comes from the stock line's outnum, so the 4 of product 2 in the same order are
    // not offered.
    EXPECT_EQ(offered[0].num, 10);
    const std::vector<DeliveryProductInfo> sent = LoadDeliveredProducts(order.transactionid);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].productid, productId);
}
