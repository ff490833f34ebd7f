#include "finance/FinanceModule.h"

#include "common/ViewRegistry.h"
#include "finance/BankAccChangeView.h"
#include "finance/BankAccDetailView.h"
#include "finance/BankAccInfoView.h"
#include "finance/PayPlanView.h"
#include "finance/PlanHooks.h"
#include "finance/YingShouView.h"

namespace {

template <class View> void RegisterListView(const QString& className)
{
    RegisterViewClass(className, [] {
        auto* view = new View;
        view->OnInitialUpdate();
        return view;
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
}
