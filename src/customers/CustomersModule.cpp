/*
 * Connects the customer dialogs and windows to the hooks and registries through which the rest of
 * the program opens them. The callbacks installed here run later, when a tab page, a command or a
 * dialog is asked for, so they capture nothing and take what they need as arguments.
 */
#include "customers/CustomersModule.h"

#include "common/CommandRegistry.h"
#include "common/CustomerTabPages.h"
#include "common/hooks/CustomerDialogs.h"
#include "customers/CustomerContactHost.h"
#include "customers/CustomerEdit.h"
#include "customers/CustomerListViews.h"
#include "customers/CustomerSearchWindows.h"
#include "customers/PageDialogContactor.h"
#include "platform/Dialogs.h"

void RegisterCustomersModule()
{
    // The dynamic_cast gives null when the editor passed in does not also implement
    // ICustomerContactHost, and the page is then built with a null host.
    RegisterCustomerTabPage(QStringLiteral("联系人"), [](ICustomerEditorContext& editor, QWidget* parent) {
        return new CPageDialogContactor(editor, dynamic_cast<ICustomerContactHost*>(&editor), parent);
    });
    // The main frame's open-customer-editor message: the editor on a new customer, its result unused.
    RegisterCommand(ID_OPEN_CUSTOMER_EDIT, [](QWidget* view) {
        // The editor lives on the stack for the length of the command, and OnInitDialog is called
        // by hand before the modal loop starts.
        CCustomerEdit editor(view);
        editor.OnInitDialog();
        ExecModal(&editor);
    });
    // The customer list and every other window add and modify customers through the editor.
    AddCustomerDialog().Install(
        [](QWidget* parent, CustomerInfo& customer, const std::function<void()>& columnsChanged) {
            // The caller's customer is passed on by address, so the editor works on that very
            // object and not on a copy.
            return AddCustomerThroughEditor(parent, &customer, columnsChanged);
        });
    ModifyCustomerDialog().Install(
        [](QWidget* parent, CustomerInfo& customer, const std::function<void()>& columnsChanged) {
            return ModifyCustomerThroughEditor(parent, &customer, columnsChanged);
        });
    // This hook gets only an id and no parent widget, hence the null parent.
    CustomerEditorDialog().Install([](int customerid) { return EditStoredCustomer(nullptr, customerid); });
    RegisterCustomerListViews();
    RegisterCustomerSearchWindows();
}
