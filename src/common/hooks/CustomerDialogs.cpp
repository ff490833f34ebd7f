/*
 * Gives out the hooks of the customer dialogs, all behind the Customers module.
 */
#include "common/hooks/CustomerDialogs.h"

DialogHook<bool(CustomerInfo&)>& ChooseCustomerDialog()
{
    return HookBehind<&ChooseCustomerDialog>(PeltoModule::Customers);
}

DialogHook<bool(QWidget*, CustomerInfo&, const std::function<void()>&)>& AddCustomerDialog()
{
    return HookBehind<&AddCustomerDialog>(PeltoModule::Customers);
}

DialogHook<bool(QWidget*, CustomerInfo&, const std::function<void()>&)>& ModifyCustomerDialog()
{
    // The accessor's own address as template argument keeps this hook's instantiation apart from
    // AddCustomerDialog's, which has the same signature.
    return HookBehind<&ModifyCustomerDialog>(PeltoModule::Customers);
}

DialogHook<QString(int)>& CustomerEditorDialog()
{
    return HookBehind<&CustomerEditorDialog>(PeltoModule::Customers);
}
