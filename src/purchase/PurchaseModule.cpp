/*
 * Connects the purchase pages and dialogs to the rest of the program through registries, so other
 * code can open them without including their headers. RegisterPurchaseModule gives each view
 * class's name a factory function and fills the three dialog hooks with callbacks. Views come back
 * initialised but without a parent. The choosing and editing callbacks write to the caller's
 * object only after OK and return false otherwise.
 */
#include "purchase/PurchaseModule.h"

#include "common/ViewRegistry.h"
#include "common/hooks/PurchaseDialogs.h"
#include "platform/Dialogs.h"
#include "purchase/DialogSupplierQuery.h"
#include "purchase/DialogSupplyProductInfo.h"
#include "purchase/PurchaseBillKinds.h"
#include "purchase/PurchaseDetailView.h"
#include "purchase/PurchaseView.h"
#include "purchase/SupplierView.h"

#include <QApplication>

namespace {

template <class View> QWidget* NewPurchaseView()
{
    auto* view = new View;
    view->OnInitialUpdate();
    return view;
}

bool ChooseSupplier(SupplierInfo& chosen)
{
    CDialogSupplierQuery chooser(QApplication::activeWindow());
    chooser.selectMode = 1;
    if (ExecModal(&chooser) != IDOK)
        return false;
    chosen = chooser.chosenSupplier;
    return true;
}

// In modify mode the dialog is given the whole entry; for a new one the product's name, number,
// specs and type are also put into the edit fields, before OnInitDialog runs. A cancelled dialog
// leaves `entry` as it was.
bool EditSupplyProductEntry(SupplyProductInfo& entry, bool editMode)
{
    CDialogSupplyProductInfo dialog(QApplication::activeWindow());
    if (editMode) {
        dialog.isModify = 1;
        dialog.supplyProduct = entry;
    } else {
        dialog.supplyProduct = entry;
        dialog.productId = entry.productid;
        dialog.productName->setText(entry.productname);
        dialog.productNo->setText(entry.productno);
        dialog.productSpecs->setText(entry.productspecs);
        dialog.productType->setText(entry.producttype);
    }
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return false;
    entry = dialog.supplyProduct;
    return true;
}

} // namespace

void RegisterPurchaseModule()
{
    RegisterPurchaseBillKinds();
    RegisterViewClass(QStringLiteral("CPurchaseView"), NewPurchaseView<CPurchaseView>);
    RegisterViewClass(QStringLiteral("CSupplierView"), NewPurchaseView<CSupplierView>);
    RegisterViewClass(QStringLiteral("CPurchaseDetailView"), NewPurchaseView<CPurchaseDetailView>);
    PurchaseBillDialog().Install(
        [](const PurchaseInfo& purchase, const std::vector<PurchaseProductInfo>& lines) {
            ShowPurchaseBill(purchase, lines, QApplication::activeWindow());
        });
    ChooseSupplierDialog().Install(ChooseSupplier);
    SupplyProductEntryDialog().Install(EditSupplyProductEntry);
}
