#include "finance/DialogPayRecordList.h"

#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/PurchaseFinanceHelpers.h"
#include "finance/DialogPayRecord.h"
#include "finance/ReceiptListPage.h"
#include "finance/ReceiptLists.h"
#include "finance/ReceiptStore.h"
#include "platform/Dialogs.h"

#include <QVBoxLayout>

CDialogPayRecordList::CDialogPayRecordList(const PurchaseInfo& purchase, QWidget* parent)
    : QDialog(parent), currentPurchase(purchase)
{
    setWindowTitle(QStringLiteral("付款记录"));
    CReceiptListPage::Setup setup;
    setup.layoutFile = QStringLiteral("payrecordlist.ini");
    setup.handlerCaption = QStringLiteral("对应人员");
    setup.addCaption = QStringLiteral("添加付款记录");
    setup.modifyCaption = QStringLiteral("修改付款记录");
    setup.deleteCaption = QStringLiteral("删除付款记录");
    setup.load = [this](std::vector<YingShouRecordInfo>* rows) {
        if (!g_currentUser.loggedIn || currentPurchase.purchaseid <= 0)
            return true;
        if (!LoadYingShouRecords(QStringLiteral("type = 1 and tradeid = ? and yewutype = 1"),
                                 {currentPurchase.purchaseid}, rows)) {
            ShowMessage(QStringLiteral("查询数据库 yingshou失败"));
            return false;
        }
        return true;
    };
    setup.loadedText = [](const std::vector<YingShouRecordInfo>& rows) {
        const ReceiptSums sums = SumReceipts(rows);
        return QStringLiteral("数目: %1, 付款总额: %2").arg(sums.count).arg(sums.expense.Text());
    };
    setup.changedText = [](const CMyReport* list) {
        const ReceiptSums sums = SumShownReceipts(list);
        return QStringLiteral("数目: %1, 金额: %2").arg(sums.count).arg(sums.expense.Text());
    };
    setup.add = [this] { OnAddPayment(); };
    setup.modify = [this] { OnModifyPayment(); };
    setup.changed = [this] { Refresh(); };
    page = new CReceiptListPage(std::move(setup), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    page->OnInitialUpdate();
    resize(900, 480);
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

void CDialogPayRecordList::OnAddPayment()
{
    if (!g_currentUser.IsAdministrator() && !g_currentUser.rights.editReceipts) {
        ShowMessage(QStringLiteral("你没有权限添加"));
        return;
    }
    CDialogPayRecord editor(this);
    editor.counterpartyName = currentPurchase.supplier;
    editor.counterpartyId = currentPurchase.customerid;
    editor.counterpartyKind = 1;
    editor.tradeId = currentPurchase.purchaseid;
    editor.linkNumber = currentPurchase.purchaseno;
    editor.bills = {{currentPurchase.purchaseno, currentPurchase.purchaseid}};
    bool ok = false;
    const double paid = PurchasePaidTotal(currentPurchase.purchaseid, &ok);
    const Money open = Money::FromDouble(currentPurchase.purchaseacc) - Money::FromDouble(ok ? paid : 0.0);
    editor.amountText = open.Text();
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return;
    page->AddRow(editor.record);
}

void CDialogPayRecordList::OnModifyPayment()
{
    ModifyListedReceipt(page->List(), this);
    page->RunRowsChanged();
}
