/*
 * Registers the functions that make the four order windows, each under its class name; a view has
 * been through OnInitialUpdate before it is handed back.
 */
#include "sales/OrderListModule.h"

#include "common/ViewRegistry.h"
#include "sales/OrderListView.h"
#include "sales/QueryTransactionView.h"
#include "sales/ReturnListViews.h"

namespace {

// The view is made without a parent, so the caller has to take it over.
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
}
