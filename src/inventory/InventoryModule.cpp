#include "inventory/InventoryModule.h"

#include "common/hooks/InventoryDialogs.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/DialogOutStorageBill.h"
#include "inventory/InventoryBillKinds.h"
#include "inventory/InventoryViews.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The in-storage bill editor as other modules open it: a stored bill to look at or change, or a
// new one prefilled by its maker (a return's goods). The editor writes nothing.
bool OpenInStorageBill(InStorageBillEdit& edit)
{
    CDialogInStorageBill dialog(QApplication::activeWindow());
    if (edit.storedBill) {
        dialog.isModify = 1;
        dialog.billInfo = edit.bill;
    } else {
        dialog.presetStorage = edit.bill.storagename;
        dialog.assPurchaseText = edit.linkedPurchase.isEmpty() ? edit.bill.asspurchase : edit.linkedPurchase;
        dialog.assPurchaseId = edit.bill.asspurchaseid;
        dialog.assReturnText = edit.bill.assreturngoods;
        dialog.assReturnId = edit.bill.assreturngoodsid;
        dialog.inKind = edit.bill.intype;
        dialog.supplierName = edit.bill.supplyername;
        dialog.supplierId = edit.bill.supplyerid;
        if (!edit.addPerson.isEmpty())
            dialog.filler = edit.addPerson;
        dialog.keepLineStorages = true;
    }
    dialog.linesFixed = edit.fixedLines;
    dialog.isReadOnly = edit.viewOnly ? 1 : 0;
    dialog.lines = edit.lines;
    dialog.OnInitDialog();
    if (!edit.storedBill) {
        dialog.titleEdit->setText(edit.bill.instoragetitle);
        dialog.summaryEdit->setPlainText(edit.bill.summary);
    }
    if (ExecModal(&dialog) != IDOK || edit.viewOnly)
        return false;
    edit.bill = dialog.billInfo;
    edit.lines = dialog.lines;
    edit.stockedIn = dialog.isProcessed == 1;
    return true;
}

// The out-storage bill editor as other modules open it: a stored bill, or a new one whose head
// names its kind, order and customer (the goods of an order taken out before delivery).
bool OpenOutStorageBill(OutStorageBillEdit& edit)
{
    CDialogOutStorageBill dialog(QApplication::activeWindow());
    if (edit.storedBill) {
        dialog.isModify = 1;
        dialog.billInfo = edit.bill;
    } else {
        dialog.outKind = edit.bill.outtype > 0 ? edit.bill.outtype : StockOut;
        dialog.assTradeId = edit.bill.asstradeid;
        dialog.assTradeText = edit.bill.asstradetitle;
        dialog.customerId = edit.bill.customerid;
        dialog.customerName = edit.bill.customername;
    }
    dialog.isReadOnly = edit.viewOnly ? 1 : 0;
    dialog.lines = edit.lines;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK || edit.viewOnly)
        return false;
    edit.bill = dialog.billInfo;
    edit.lines = dialog.lines;
    edit.stockedOut = dialog.isProcessed == 1;
    return true;
}

} // namespace

void RegisterInventoryModule()
{
    RegisterInventoryBillKinds();
    InStorageBillDialog().Install(OpenInStorageBill);
    OutStorageBillDialog().Install(OpenOutStorageBill);
    RegisterInventoryViews();
}
