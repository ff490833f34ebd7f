/*
 * Makes the purchase hooks on first use; the ones returning bool give false while uninstalled,
 * which a caller can't tell from a cancelled dialog.
 */
#include "common/hooks/PurchaseDialogs.h"

DialogHook<void(const PurchaseInfo&, const std::vector<PurchaseProductInfo>&)>& PurchaseBillDialog()
{
    return HookBehind<&PurchaseBillDialog>(PeltoModule::Purchase);
}

DialogHook<bool(SupplyProductInfo&, bool)>& SupplyProductEntryDialog()
{
    return HookBehind<&SupplyProductEntryDialog>(PeltoModule::Purchase);
}

DialogHook<bool(SupplierInfo&)>& ChooseSupplierDialog()
{
    return HookBehind<&ChooseSupplierDialog>(PeltoModule::Purchase);
}
