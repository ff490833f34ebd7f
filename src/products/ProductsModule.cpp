#include "products/ProductsModule.h"

#include "common/CommandRegistry.h"
#include "platform/Dialogs.h"
#include "products/DialogSelectProduct.h"

void RegisterProductsModule()
{
    // "查询产品": the chooser as the product manager; nothing is read back
    RegisterCommand(ID_QUERY_PRODUCT, [](QWidget*) {
        CDialogSelectProduct products;
        ExecModal(&products);
    });
}
