/*
 * Connects the shell and the modules to the shared registries at start-up. The shell registers a
 * view factory and a dialog callback as lambdas, so the view and the dialog are built only when
 * those are called; the modules then register themselves in a fixed order.
 */
#include "app/AppModules.h"

#include "app/DialogShowSet.h"
#include "app/SetView.h"
#include "common/ViewRegistry.h"
#include "common/hooks/ShellDialogs.h"
#include "customers/CustomersModule.h"
#include "delivery/DeliveryModule.h"
#include "finance/FinanceModule.h"
#include "followup/FollowupModule.h"
#include "inventory/InventoryModule.h"
#include "messaging/MessagingModule.h"
#include "platform/Dialogs.h"
#include "printing/PrintingModule.h"
#include "products/ProductsModule.h"
#include "purchase/PurchaseModule.h"
#include "sales/SalesModule.h"
#include "stats/StatsModule.h"
#include "team/TeamModule.h"

void RegisterShell()
{
    RegisterViewClass(QStringLiteral("CSetView"), [] { return new CSetView; });
    // The rows go in and out through the same reference: they are replaced only after IDOK, so a
    // cancel returns false and leaves the caller's list unchanged.
    ModuleDisplayDialog().Install(
        [](bool rightsMode, std::vector<ModuleShowInfo>& rows, const std::vector<int>& checkedIds) {
            CDialogShowSet dialog;
            dialog.rightsMode = rightsMode ? 1 : 0;
            dialog.showRows = rows;
            dialog.checkedIds = checkedIds;
            // Must follow the three assignments, because the tree is built from them.
            dialog.OnInitDialog();
            if (ExecModal(&dialog) != IDOK)
                return false;
            rows = dialog.showRows;
            return true;
        });
}

void RegisterAllModules()
{
    RegisterShell();
    RegisterCustomersModule();
    RegisterFollowupModule();
    RegisterProductsModule();
    RegisterSalesModule();
    RegisterDeliveryModule();
    RegisterInventoryModule();
    RegisterPurchaseModule();
    RegisterFinanceModule();
    RegisterTeamModule();
    RegisterStatsModule();
    RegisterMessagingModule();
    RegisterPrintingModule();
}
