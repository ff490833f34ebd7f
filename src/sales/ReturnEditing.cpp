#include "sales/ReturnEditing.h"

#include "common/Modules.h"

// Placeholders until the return editor is built.

bool RunReturnEditor(QWidget*, ReturnEditRequest&)
{
    ShowModuleNotBuilt(PeltoModule::Sales);
    return false;
}

bool StoreReturnBill(ReturnGoodsInfo&, std::vector<ReturnProductInfo>&)
{
    ShowModuleNotBuilt(PeltoModule::Sales);
    return false;
}

bool DeleteReturnBill(const ReturnGoodsInfo&)
{
    ShowModuleNotBuilt(PeltoModule::Sales);
    return false;
}
