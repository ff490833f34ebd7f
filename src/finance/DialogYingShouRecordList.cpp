#include "finance/DialogYingShouRecordList.h"

#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/SalesHelpers.h"
#include "finance/DialogYingShouRecord.h"
#include "finance/ReceiptListPage.h"
#include "finance/ReceiptLists.h"
#include "platform/Dialogs.h"

CDialogYingShouRecordList::CDialogYingShouRecordList(const TransactionInfo& order, QWidget* parent)
    : QDialog(parent), transaction(order)
{
    setWindowTitle(QStringLiteral("收款列表"));
    page = PlaceBillReceiptList(
        this, 0, [this] { return transaction.transactionid; },
        {[this] { OnAddRecord(); }, [this] { OnModifyRecord(); }, [this] { Refresh(); }});
}

void CDialogYingShouRecordList::Refresh()
{
    // Deleting with nothing selected still writes the order's state from its stored receipts.
    if (!UpdateTransactionPaidState(transaction.transactionid))
        return;
    const TransactionInfo stored = LoadTransaction(transaction.transactionid);
    if (stored.transactionid == transaction.transactionid && stored.transactionid > 0)
        transaction = stored;
}

void CDialogYingShouRecordList::OnAddRecord()
{
    if (!g_currentUser.IsAdministrator() && !g_currentUser.rights.editReceipts) {
        ShowMessage(QStringLiteral("你没有权限添加"));
        return;
    }
    const int orderId = transaction.transactionid;
    CDialogYingShouRecord editor(this);
    // The order counts the receipts of its own customer: he is the payer of every receipt added
    // here, and it is this order's whatever the editor offered.
    editor.PinToBill({transaction.sellno, orderId}, 0, transaction.customerid,
                     transaction.compname.trimmed().isEmpty() ? transaction.contactorname
                                                              : transaction.compname);
    // What the order still owes as its row shows it: its total less what was received, as shown.
    double done = 0.0, received = 0.0, outstanding = 0.0;
    GetTransactionAmounts(orderId, &done, &received, &outstanding);
    editor.amountText = TransactionLeftToReceive(done, received).Text();
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return;
    page->AddRow(editor.record);
}

void CDialogYingShouRecordList::OnModifyRecord()
{
    page->ModifySelected(this);
}
