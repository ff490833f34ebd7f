#include "finance/DialogPayRecordList.h"

#include "data/Money.h"
#include "data/PurchaseFinanceHelpers.h"
#include "finance/DialogPayRecord.h"
#include "finance/ReceiptListPage.h"
#include "finance/ReceiptLists.h"
#include "finance/ReceiptStore.h"
#include "platform/Dialogs.h"

CDialogPayRecordList::CDialogPayRecordList(const PurchaseInfo& purchase, QWidget* parent)
    : QDialog(parent), currentPurchase(purchase)
{
    setWindowTitle(QStringLiteral("付款记录"));
    page = PlaceBillReceiptList(
        this, 1, [this] { return currentPurchase.purchaseid; },
        {[this] { OnAddPayment(); }, [this] { OnModifyPayment(); }, [this] { Refresh(); }});
}

void CDialogPayRecordList::Refresh()
{
    if (!UpdateLinkedPaidState(1, 1, currentPurchase.purchaseid))
        return;
    const PurchaseInfo stored = LoadPurchase(currentPurchase.purchaseid);
    if (stored.purchaseid != currentPurchase.purchaseid || stored.purchaseid <= 0)
        return;
    currentPurchase.haspaid = stored.haspaid;
    currentPurchase.purchasestatus = stored.purchasestatus;
    currentPurchase.needpay = stored.needpay;
}

// Whoever may open the purchase's payments may record one.
void CDialogPayRecordList::OnAddPayment()
{
    CDialogPayRecord editor(this);
    // The purchase counts the payments to its own supplier: he is the payee of every payment
    // added here, and it is this purchase's whatever the editor offered.
    editor.PinToBill({currentPurchase.purchaseno, currentPurchase.purchaseid}, 1, currentPurchase.customerid,
                     currentPurchase.supplier);
    bool ok = false;
    const MoneySum paid = PurchasePaidTotal(currentPurchase.purchaseid, &ok);
    editor.amountText = PurchaseLeftToPay(currentPurchase.purchaseacc, ok ? paid : MoneySum()).Text();
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return;
    page->AddRow(editor.record);
}

void CDialogPayRecordList::OnModifyPayment()
{
    page->ModifySelected(this);
}
