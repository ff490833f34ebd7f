// The customer view's ownership commands: assign an owner, share, set public, take public.
#include "customers/CustomerList.h"
#include "customers/CustomerListCommands.h"
#include "customers/CustomerListTexts.h"
#include "customers/CustomerOwnership.h"
#include "customers/CustomerView.h"
#include "customers/DialogSelectSeller.h"
#include "customers/DialogSelectSharePeople.h"
#include "data/CurrentUser.h"
#include "data/CustomerListHelpers.h"
#include "platform/Dialogs.h"

// Forwards to WriteCustomerOwners on this view's list. OnSetPublic passes an empty owner with
// limited false, and OnTakePublicCustomer the user's own name with limited true; both leave
// without a count refresh when the result is false.
bool CCustomerView::WriteOwners(const std::vector<ReportRecord*>& records, const QString& owner, bool limited)
{
    return WriteCustomerOwners(m_list, records, owner, limited);
}

void CCustomerView::OnAssignOwner()
{
    // The count line is refreshed only when the assignment reports true.
    if (AssignCustomerOwner(m_list, this))
        RefreshCountLine();
}

void CCustomerView::OnShareCustomers()
{
    if (!HasRight(&RightsInfo::shareCustomerToDept)) {
        ShowMessage(QStringLiteral("你没有共享客户的权限"));
        return;
    }
    std::vector<ReportRecord*> records;
    // The check shows its own message before it returns false, so the command can end quietly when
    // SelectedCustomers fails. Names match regardless of case: a seller "Anna" counts as the user
    // "anna".
    if (!SelectedCustomers(&records, [](const CustomerInfo& c) {
            if (c.seller.compare(g_currentUser.name, Qt::CaseInsensitive) != 0) {
                ShowMessage(QStringLiteral("只能共享自己领用的客户"));
                return false;
            }
            return true;
        }))
        return;
    CDialogSelectSharePeople dialog(this);
    if (ExecModal(&dialog) != IDOK)
        return;
    // Writes the single column isshare, with one text built from the chosen people for all the
    // selected records.
    WriteRecordsColumns(m_list, records, {QStringLiteral("isshare")}, {BuildShareText(dialog.chosen)});
    RefreshCountLine();
}

void CCustomerView::OnSetPublic()
{
    // Moving a customer into the pool gives it up: only its owner, or whoever may assign owners.
    const bool mayAssign = HasRight(&RightsInfo::assignCustomerToDept);
    std::vector<ReportRecord*> records;
    // The right to assign owners skips the ownership test altogether. Without it, a customer with
    // no seller is refused too, as empty text does not match a non-empty user name.
    if (!SelectedCustomers(&records, [mayAssign](const CustomerInfo& c) {
            if (!mayAssign && c.seller.compare(g_currentUser.name, Qt::CaseInsensitive) != 0) {
                ShowMessage(QStringLiteral("你没有权限将他人的客户设为公共客户"));
                return false;
            }
            return true;
        }))
        return;
    // An empty owner is what makes a customer public: OnTakePublicCustomer accepts only records
    // whose seller is empty.
    if (!WriteOwners(records, QString(), false))
        return;
    ShowMessage(QStringLiteral("设置完成"));
    RefreshCountLine();
}

void CCustomerView::OnTakePublicCustomer()
{
    if (!HasRight(&RightsInfo::takePublicCustomer)) {
        ShowMessage(QStringLiteral("你没有权限领用公共客户"));
        return;
    }
    std::vector<ReportRecord*> records;
    // Only customers without an owner pass, so this command cannot move a customer from one seller
    // to another.
    if (!SelectedCustomers(&records, [](const CustomerInfo& c) {
            if (!c.seller.isEmpty()) {
                ShowMessage(QStringLiteral("不是公共客户"));
                return false;
            }
            return true;
        }))
        return;
    if (!WriteOwners(records, g_currentUser.name, true))
        return;
    RefreshCountLine();
    ShowMessage(QStringLiteral("领用完毕"));
}
