/*
 * Connects the finance windows to the rest of the program by registration: list views under class
 * name strings, a customer tab page through a factory, and dialogs through install hooks. The
 * factories run OnInitialUpdate before they hand out a view or page. The dialog hooks set up here
 * open modally over the active window and copy results back into the caller's argument.
 */
#include "finance/FinanceModule.h"

#include "common/CustomerTabPages.h"
#include "common/ViewRegistry.h"
#include "common/hooks/FinanceDialogs.h"
#include "finance/BankAccChangeView.h"
#include "finance/BankAccDetailView.h"
#include "finance/BankAccInfoView.h"
#include "finance/DialogOtherCostRecvColumn.h"
#include "finance/DialogPayRecordList.h"
#include "finance/DialogYingShouRecordList.h"
#include "finance/PageDialogYingShouRecord.h"
#include "finance/PayPlanView.h"
#include "finance/PlanHooks.h"
#include "finance/PreShouFuAddView.h"
#include "finance/YingShouRecordView.h"
#include "finance/YingShouView.h"
#include "platform/Dialogs.h"

#include <QApplication>

namespace {

// View needs a default constructor and OnInitialUpdate. Each call makes a new view without passing
// a parent, so the code that asked for it has to take ownership.
template <class View> void RegisterListView(const QString& className)
{
    RegisterViewClass(className, [] {
        auto* view = new View;
        view->OnInitialUpdate();
        return view;
    });
}

void RegisterReceiptWindows()
{
    RegisterListView<CYingShouRecord>(QStringLiteral("CYingShouRecord"));
    RegisterCustomerTabPage(QStringLiteral("财务记录"), [](ICustomerEditorContext& editor, QWidget* parent) {
        auto* page = new CPageDialogYingShouRecord(editor, parent);
        page->OnInitialUpdate();
        return page;
    });
    OrderReceiptsDialog().Install([](TransactionInfo& order) {
        CDialogYingShouRecordList dialog(order, QApplication::activeWindow());
        ExecModal(&dialog);
        // Copied back whatever way the dialog was closed, because receipts are stored while it is
        // open and the caller's order would otherwise keep the old amounts.
        order = dialog.transaction;
    });
    PurchasePaymentsDialog().Install([](PurchaseInfo& purchase) {
        CDialogPayRecordList dialog(purchase, QApplication::activeWindow());
        ExecModal(&dialog);
        purchase = dialog.currentPurchase;
    });
    OtherCostColumnsDialog().Install([](std::vector<ColumnFieldInfo>& columns) {
        CDialogOtherCostRecvColumn dialog(columns, QApplication::activeWindow());
        // Unlike the two hooks above, this one changes the caller's data only on OK; false means
        // the columns are untouched.
        if (ExecModal(&dialog) != IDOK)
            return false;
        columns = dialog.costColumns;
        return true;
    });
}

} // namespace

void RegisterFinanceModule()
{
    // "资金账户" and "账户明细" both open the account list.
    RegisterListView<CBankAccInfoView>(QStringLiteral("CBankAccInfoView"));
    RegisterListView<CBankAccChangeView>(QStringLiteral("CBankAccChangeView"));
    RegisterListView<CBankAccDetailView>(QStringLiteral("CBankAccDetailView"));
    RegisterListView<CYingShouView>(QStringLiteral("CYingShouView"));
    RegisterListView<CPayPlanView>(QStringLiteral("CPayPlanView"));
    InstallPlanDialogs();
    RegisterReceiptWindows();
    RegisterListView<CPreShouFuAddView>(QStringLiteral("CPreShouFuAddView"));
}
