/*
 * Pairs each inventory view's class name with a factory from one template, which finishes the
 * view's initial update before handing it out.
 */
#include "inventory/InventoryViews.h"

#include "common/ViewRegistry.h"

namespace {

template <class View> QWidget* NewView()
{
    // No parent is given, so the caller that receives the widget has to take over its ownership.
    auto* view = new View;
    view->OnInitialUpdate();
    return view;
}

} // namespace

void RegisterInventoryViews()
{
    RegisterViewClass(QStringLiteral("CInStorageBill"), NewView<CInStorageBill>);
    RegisterViewClass(QStringLiteral("COutStorageBillView"), NewView<COutStorageBillView>);
    RegisterViewClass(QStringLiteral("CStorageContentView"), NewView<CStorageContentView>);
    RegisterViewClass(QStringLiteral("CStorageRemindView"), NewView<CStorageRemindView>);
    RegisterViewClass(QStringLiteral("CInStorageView"), NewView<CInStorageView>);
    RegisterViewClass(QStringLiteral("CStorageView"), NewView<CStorageView>);
    RegisterViewClass(QStringLiteral("CStorageCheckView"), NewView<CStorageCheckView>);
}
