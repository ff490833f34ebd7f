/*
 * Fetches by id what a row of a product tab refers to and hands it to the stock or purchase
 * module's dialog. The parent argument is left unused in all three functions.
 */
#include "products/OtherModuleDialogs.h"

#include "common/hooks/InventoryDialogs.h"
#include "common/hooks/PurchaseDialogs.h"
#include "data/Loaders.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/StockHelpers.h"

void OpenStockBillOfMovement(const InStorageInfo& movement, QWidget*)
{
    switch (movement.type) {
    case 0:
    case 2:
    case 4:
    case 6: {
        InStorageBillEdit edit;
        edit.bill = LoadInStorageBill(movement.instoragebillid);
        edit.lines = LoadInStorageLines(movement.instoragebillid, movement.type);
        edit.storedBill = true;
        edit.viewOnly = true;
        InStorageBillDialog().Open(edit);
        break;
    }
    // For these kinds instoragebillid is the id of an out-storage bill, so the type alone decides
    // which bill loader it fits. The lines come from LoadInStorageLines in both branches, told
    // apart by the type passed with the id.
    case 1:
    case 3:
    case 5:
    case 7: {
        OutStorageBillEdit edit;
        edit.bill = LoadOutStorageBill(movement.instoragebillid);
        edit.lines = LoadInStorageLines(movement.instoragebillid, movement.type);
        edit.storedBill = true;
        edit.viewOnly = true;
        OutStorageBillDialog().Open(edit);
        break;
    }
    default:
        break; // no bill of its own
    }
}

void OpenPurchaseBillOfLine(const PurchaseProductInfo& line, QWidget*)
{
    PurchaseBillDialog().Open(LoadPurchase(line.purchaseid), LoadPurchaseProducts(line.purchaseid));
}

bool EditSupplyProduct(SupplyProductInfo* entry, bool editMode, QWidget*)
{
    // A null entry gives false and opens no dialog.
    return entry && SupplyProductEntryDialog().Open(*entry, editMode);
}
