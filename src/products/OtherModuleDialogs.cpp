#include "products/OtherModuleDialogs.h"

#include "platform/Dialogs.h"

namespace {

void ModuleMissing(const QString& module)
{
    ShowMessage(QStringLiteral("%1模块尚未完成").arg(module));
}

} // namespace

void OpenStockBillOfMovement(const InStorageInfo& movement, QWidget*)
{
    if (movement.type < 0 || movement.type > 7)
        return;
    ModuleMissing(QStringLiteral("仓库管理"));
}

void OpenPurchaseBillOfLine(const PurchaseProductInfo&, QWidget*)
{
    ModuleMissing(QStringLiteral("采购管理"));
}

bool EditSupplyProduct(SupplyProductInfo*, bool, QWidget*)
{
    ModuleMissing(QStringLiteral("采购管理"));
    return false;
}
