/*
 * Connects the delivery module to the rest of the program. RegisterDeliveryModule registers the
 * bill kinds, then factories for the views by class name and for the customer editor's tabs by
 * caption, and installs three dialog hooks. The factories and hooks run later, when a view, tab or
 * dialog is asked for; each hook builds its dialog on the stack, fills it, initialises it and runs
 * it modally.
 */
#include "delivery/DeliveryModule.h"

#include "common/CustomerTabPages.h"
#include "common/ViewRegistry.h"
#include "common/hooks/DeliveryDialogs.h"
#include "data/Loaders.h"
#include "delivery/AfterMarket.h"
#include "delivery/AfterSellPlans.h"
#include "delivery/AfterSellVisits.h"
#include "delivery/DeliveryBillKinds.h"
#include "delivery/DeliveryStore.h"
#include "delivery/DeliveryViews.h"
#include "delivery/DialogDelivery.h"
#include "delivery/DialogDeliveryList.h"
#include "delivery/ExpressViews.h"
#include "platform/Dialogs.h"

#include <QApplication>

namespace {

// Creates the view without a parent, so whoever calls the factory has to place or delete it.
// OnInitialUpdate runs here, after the constructor has finished, and the caller gets a view that
// has had its first update.
template <class View> QWidget* NewDeliveryView()
{
    auto* view = new View;
    view->OnInitialUpdate();
    return view;
}

// A new delivery of what an out-storage bill booked for an order took out of stock; the editor
// stores it in its OK together with the bill's "已完成".
bool DeliverStockBill(const OutStorageBillInfo& bill, const std::vector<InStorageInfo>& lines)
{
    // The order is read afresh and its values win over the bill's copies below. Contact, phone,
    // fax and address are taken from the order alone.
    const TransactionInfo order = LoadTransaction(bill.asstradeid);
    CDialogDelivery editor(QApplication::activeWindow());
    editor.outStorageBillId = bill.outstoragebillid;
    editor.lines = ConvertStockLinesToDeliveryProducts(lines);
    editor.tradeId = bill.asstradeid;
    editor.transactionTitle = order.sellno.isEmpty() ? bill.asstradetitle : order.sellno;
    // An id above 0 tells that the order was found. With customer 12 on the order and 9 on the
    // bill the editor gets 12; without an order it gets 9.
    editor.customerId = order.transactionid > 0 ? order.customerid : bill.customerid;
    editor.customerName = order.compname.isEmpty() ? bill.customername : order.compname;
    editor.contactName = order.contactorname;
    editor.contactPhone = order.compphone;
    editor.fax = order.fax;
    editor.address = order.addr;
    editor.OnInitDialog();
    return ExecModal(&editor) == IDOK;
}

} // namespace

void RegisterDeliveryModule()
{
    RegisterDeliveryBillKinds();
    RegisterViewClass(QStringLiteral("CDeliveryView"), NewDeliveryView<CDeliveryView>);
    RegisterViewClass(QStringLiteral("CDeliveryDetailView"), NewDeliveryView<CDeliveryDetailView>);
    RegisterViewClass(QStringLiteral("CExpressView"), NewDeliveryView<CExpressView>);
    RegisterViewClass(QStringLiteral("CAftermarketView"), NewDeliveryView<CAftermarketView>);
    // The tab pages need the editor context in their constructor, so they can't go through
    // NewDeliveryView, which passes no arguments.
    RegisterCustomerTabPage(QStringLiteral("投诉记录"), [](ICustomerEditorContext& editor, QWidget* parent) {
        auto* page = new CPageDialogAfterMarket(editor, parent);
        page->OnInitialUpdate();
        return page;
    });
    RegisterViewClass(QStringLiteral("CAfterSellReturnView"), NewDeliveryView<CAfterSellReturnView>);
    RegisterViewClass(QStringLiteral("CAfterSellReturnSet"), NewDeliveryView<CAfterSellReturnSet>);
    RegisterViewClass(QStringLiteral("CAfterSellPlanRemindView"), NewDeliveryView<CAfterSellPlanRemindView>);
    RegisterCustomerTabPage(QStringLiteral("售后回访记录"),
                            [](ICustomerEditorContext& editor, QWidget* parent) {
                                auto* page = new CPageDialogAfterSellReturn(editor, parent);
                                page->OnInitialUpdate();
                                return page;
                            });
    OrderDeliveriesDialog().Install([](TransactionInfo& order, bool planMode) {
        CDialogDeliveryList dialog(QApplication::activeWindow());
        dialog.transaction = order;
        dialog.mode = planMode ? 1 : 0;
        dialog.OnInitDialog();
        ExecModal(&dialog);
        // The dialog works on its own copy, which goes back to the caller however the dialog was
        // closed.
        order = dialog.transaction;
    });
    StockBillDeliveryDialog().Install(DeliverStockBill);
    // The order is const here and nothing is copied back, unlike in the hook for an order's
    // deliveries.
    OrderDeliveryLinesDialog().Install([](const TransactionInfo& order) {
        CDialogDeliveryDetailList dialog(QApplication::activeWindow());
        dialog.transaction = order;
        dialog.OnInitDialog();
        ExecModal(&dialog);
    });
}
