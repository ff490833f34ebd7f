/*
 * Makes the customer list view creatable by its class name and connects the add and find commands
 * to it.
 */
#include "customers/CustomerListViews.h"

#include "common/CommandRegistry.h"
#include "common/ViewRegistry.h"
#include "common/hooks/CustomerDialogs.h"
#include "customers/CustomerView.h"

void RegisterCustomerListViews()
{
    RegisterViewClass(QStringLiteral("CCustomerView"), [] { return new CCustomerView; });
    // The navigation selected 客户管理 first, so the working view is the customer list.
    RegisterCommand(ID_ADD_CUSTOMER, [](QWidget* view) {
        if (auto* customers = qobject_cast<CCustomerView*>(view)) {
            customers->OnAddCustomer();
            return;
        }
        // Reached when the view is null or of another class; nothing here reads `stored` after the
        // dialog.
        CustomerInfo stored;
        AddCustomerDialog().Open(view, stored, {});
    });
    RegisterCommand(ID_FIND_CUSTOMER, [](QWidget* view) {
        if (auto* customers = qobject_cast<CCustomerView*>(view))
            customers->OnFindCustomer();
    });
}
