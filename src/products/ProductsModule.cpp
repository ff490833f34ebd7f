/*
 * Hooks the product pages and the product chooser into the program through string keys and a
 * command id, so callers reach them without including their headers. Pages are built on demand:
 * registration stores a factory, and the host and parent widget arrive with the request.
 */
#include "products/ProductsModule.h"

#include "common/CommandRegistry.h"
#include "common/ProductTabPages.h"
#include "platform/Dialogs.h"
#include "products/DialogSelectProduct.h"
#include "products/PageProductBaseInfo.h"
#include "products/PageProductInStorage.h"
#include "products/PageProductPurchase.h"
#include "products/PageProductSupplyInfo.h"

void RegisterProductsModule()
{
    // The product editor's list tabs and the ledger of one product.
    RegisterProductTabPage(
        QStringLiteral("CPageProductBaseInfo"),
        [](IProductEditorContext& host, QWidget* parent) { return new CPageProductBaseInfo(host, parent); });
    // The string is the key a page is asked for by, so it has to match the requester's spelling
    // exactly.
    RegisterProductTabPage(
        QStringLiteral("CPageProductPurchase"),
        [](IProductEditorContext& host, QWidget* parent) { return new CPageProductPurchase(host, parent); });
    RegisterProductTabPage(QStringLiteral("CPageProductSupplyInfo"),
                           [](IProductEditorContext& host, QWidget* parent) {
                               return new CPageProductSupplyInfo(host, parent);
                           });
    // Key and class differ here: asking for CPageProductInStorage yields a CProductLedgerPage.
    RegisterProductTabPage(
        QStringLiteral("CPageProductInStorage"),
        [](IProductEditorContext& host, QWidget* parent) { return new CProductLedgerPage(host, parent); });

    // "查询产品": the chooser as the product manager; nothing is read back
    RegisterCommand(ID_QUERY_PRODUCT, [](QWidget*) {
        CDialogSelectProduct products;
        ExecModal(&products);
    });
}
