#include "sales/OrderListModule.h"

#include "common/CommandRegistry.h"
#include "common/ViewRegistry.h"
#include "sales/OrderListView.h"
#include "sales/QueryTransactionView.h"
#include "sales/ReturnListViews.h"

namespace {

template <class View> QWidget* NewOrderListView()
{
    auto* view = new View;
    view->OnInitialUpdate();
    return view;
}

} // namespace

void RegisterOrderListWindows()
{
    RegisterViewClass(QStringLiteral("CTransactionView"), NewOrderListView<CTransactionView>);
    RegisterViewClass(QStringLiteral("CQueryTransactionView"), NewOrderListView<CQueryTransactionView>);
    RegisterViewClass(QStringLiteral("CReturnGoodsView"), NewOrderListView<CReturnGoodsView>);
    RegisterViewClass(QStringLiteral("CReturnGoodsDetailView"), NewOrderListView<CReturnGoodsDetailView>);

    // "添加交易记录": the main frame has put the order list into the working pane.
    RegisterCommand(ID_ADD_TRANSACTION, [](QWidget* view) {
        if (auto* orders = qobject_cast<CTransactionView*>(view))
            orders->AddTransaction();
    });
}
