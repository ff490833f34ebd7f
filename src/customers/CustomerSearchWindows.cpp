/*
 * Plugs the search windows into the program's dialog hooks and makes three customer views
 * creatable by class name. Each hook builds its dialog for one call, sets its mode, initialises it
 * and runs it modally; the choosing hooks copy a result out only after OK.
 */
#include "customers/CustomerSearchWindows.h"

#include "common/ViewRegistry.h"
#include "common/hooks/CustomerDialogs.h"
#include "customers/CompeteView.h"
#include "customers/CustomerBirthdayView.h"
#include "customers/CustomerSetView.h"
#include "customers/CustomerView.h"
#include "customers/DialogCustomerMoreCondition.h"
#include "customers/DialogQueryCustomer.h"
#include "platform/Dialogs.h"

#include <QApplication>

void RegisterCustomerSearchWindows()
{
    // Every "选择客户" of the program picks through the search window in chooser mode.
    ChooseCustomerDialog().Install([](CustomerInfo& chosen) {
        CDialogQueryCustomer dialog(QApplication::activeWindow());
        // The mode is set before OnInitDialog, so the initialisation already finds it.
        dialog.chooserMode = 1;
        dialog.OnInitDialog();
        if (ExecModal(&dialog) != IDOK)
            return false;
        // Written only after OK, so cancelling leaves the caller's customer untouched.
        chosen = dialog.pickedCustomer;
        return true;
    });
    FindCustomerDialog().Install([](QWidget* parent) {
        CDialogQueryCustomer dialog(parent);
        dialog.browseOnly = 1;
        dialog.OnInitDialog();
        // Browsing hands nothing back, so the result is not looked at.
        ExecModal(&dialog);
    });
    CustomerMoreConditionDialog().Install([](QWidget* parent, SqlCondition& condition) {
        CDialogCustomerMoreCondition dialog(parent);
        dialog.OnInitDialog();
        if (ExecModal(&dialog) != IDOK)
            return false;
        // Copied before the dialog goes out of scope, and only after OK.
        condition = dialog.conditionSql;
        return true;
    });
    RegisterViewClass(QStringLiteral("CCompeteView"), [] { return new CCompeteView; });
    RegisterViewClass(QStringLiteral("CCustomerBirthdayView"), [] { return new CCustomerBirthdayView; });
    RegisterViewClass(QStringLiteral("CCustomerSetView"), [] { return new CCustomerSetView; });
}
