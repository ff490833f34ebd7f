/*
 * Installs the handlers through which other modules open the receivable plans of an order and the
 * editor of a payable plan. Both run modally over the active window.
 */
#include "finance/PlanHooks.h"

#include "common/hooks/FinanceDialogs.h"
#include "finance/DialogPayPlan.h"
#include "finance/DialogYingShouPlanList.h"
#include "platform/Dialogs.h"

#include <QApplication>

void InstallPlanDialogs()
{
    OrderReceivablePlansDialog().Install([](const TransactionInfo& order) {
        CDialogYingShouPlanList dialog(QApplication::activeWindow());
        dialog.transaction = order;
        dialog.OnInitDialog();
        ExecModal(&dialog);
    });
    PayPlanDialog().Install([](PayPlanInfo& plan, bool modify) {
        CDialogPayPlan dialog(QApplication::activeWindow());
        if (modify) {
            dialog.isModify = 1;
            dialog.plan = plan;
        } else {
            dialog.plan = plan;
            // StorePayPlan rewrites the row of an id above 0, so a new plan must not carry one
            // over.
            dialog.plan.planpayid = 0;
            dialog.counterpartyName = plan.supplyer;
            dialog.counterpartyId = plan.supplyerid;
            dialog.linkedPurchaseId = plan.purchaseid;
        }
        dialog.OnInitDialog();
        if (ExecModal(&dialog) != IDOK)
            return false;
        // Reached only on OK; a cancelled dialog leaves the caller's plan unchanged.
        plan = dialog.plan;
        return true;
    });
}
