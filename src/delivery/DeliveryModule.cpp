#include "delivery/DeliveryModule.h"

#include "common/CustomerTabPages.h"
#include "common/ViewRegistry.h"
#include "common/hooks/DeliveryDialogs.h"
#include "delivery/AfterMarket.h"
#include "delivery/DeliveryBillKinds.h"
#include "delivery/DeliveryViews.h"
#include "delivery/DialogDeliveryList.h"
#include "delivery/ExpressViews.h"
#include "platform/Dialogs.h"

#include <QApplication>

namespace {

template <class View> QWidget* NewDeliveryView()
{
    auto* view = new View;
    view->OnInitialUpdate();
    return view;
}

} // namespace

void RegisterDeliveryModule()
{
    RegisterDeliveryBillKinds();
    RegisterViewClass(QStringLiteral("CDeliveryView"), NewDeliveryView<CDeliveryView>);
    RegisterViewClass(QStringLiteral("CDeliveryDetailView"), NewDeliveryView<CDeliveryDetailView>);
    RegisterViewClass(QStringLiteral("CExpressView"), NewDeliveryView<CExpressView>);
    RegisterViewClass(QStringLiteral("CAftermarketView"), NewDeliveryView<CAftermarketView>);
    RegisterCustomerTabPage(QStringLiteral("投诉记录"), [](ICustomerEditorContext& editor, QWidget* parent) {
        auto* page = new CPageDialogAfterMarket(editor, parent);
        page->OnInitialUpdate();
        return page;
    });
    OrderDeliveriesDialog().Install([](TransactionInfo& order, bool planMode) {
        CDialogDeliveryList dialog(QApplication::activeWindow());
        dialog.transaction = order;
        dialog.mode = planMode ? 1 : 0;
        dialog.OnInitDialog();
        ExecModal(&dialog);
        order = dialog.transaction;
    });
    OrderDeliveryLinesDialog().Install([](const TransactionInfo& order) {
        CDialogDeliveryDetailList dialog(QApplication::activeWindow());
        dialog.transaction = order;
        dialog.OnInitDialog();
        ExecModal(&dialog);
    });
}
