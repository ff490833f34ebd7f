#include "customers/CustomersModule.h"

#include "common/CommandRegistry.h"
#include "common/CustomerTabPages.h"
#include "customers/CustomerContactHost.h"
#include "customers/CustomerEdit.h"
#include "customers/PageDialogContactor.h"
#include "platform/Dialogs.h"

void RegisterCustomersModule()
{
    RegisterCustomerTabPage(QStringLiteral("联系人"), [](ICustomerEditorContext& editor, QWidget* parent) {
        return new CPageDialogContactor(editor, dynamic_cast<ICustomerContactHost*>(&editor), parent);
    });
    // The main frame's open-customer-editor message: the editor on a new customer, its result unused.
    RegisterCommand(ID_OPEN_CUSTOMER_EDIT, [](QWidget* view) {
        CCustomerEdit editor(view);
        editor.OnInitDialog();
        ExecModal(&editor);
    });
    // "添加客户" once the navigation selected 客户管理: the customer list serves it when it is
    // registered; until then the editor stores the new customer itself.
    RegisterCommand(ID_ADD_CUSTOMER, [](QWidget* view) {
        CustomerInfo stored;
        AddCustomerThroughEditor(view, &stored);
    });
}
