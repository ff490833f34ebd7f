/*
 * Each entry point shows the module-not-built notice for Sales and returns false, which tells a
 * caller that nothing was stored or chosen; the arguments stay untouched.
 */
#include "sales/OrderEditing.h"

#include "common/Modules.h"

// Placeholders until the order editor is built.

bool RunOrderEditor(QWidget*, OrderEditRequest&)
{
    ShowModuleNotBuilt(PeltoModule::Sales);
    return false;
}

bool StoreOrder(TransactionInfo&, std::vector<TransactionProductInfo>&,
                const std::vector<TransactionProductInfo>&)
{
    ShowModuleNotBuilt(PeltoModule::Sales);
    return false;
}

bool ChooseOrder(QWidget*, TransactionInfo&)
{
    ShowModuleNotBuilt(PeltoModule::Sales);
    return false;
}
