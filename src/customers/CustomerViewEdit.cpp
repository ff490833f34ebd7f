// The customer view's add and modify commands, through the customer editor.
#include "common/hooks/CustomerDialogs.h"
#include "customers/CustomerList.h"
#include "customers/CustomerListCommands.h"
#include "customers/CustomerListTexts.h"
#include "customers/CustomerView.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordCustomer.h"
#include "platform/Dialogs.h"

void CCustomerView::OnAddCustomer()
{
    CustomerInfo stored;
    if (!AddCustomerDialog().Open(this, stored, [this] { ReloadColumns(); }))
        return;
    // The editor stored it: the row joins the list (and the rows a refill shows) at once.
    m_list->loadedRows.push_back(stored);
    m_list->AddRecord(new CMessageRecordCustomer(stored));
    m_list->Populate();
    RefreshCountLine();
}

void CCustomerView::OnModifyCustomer()
{
    const std::vector<ReportRecord*> selected = m_list->GetSelectedRecords();
    CMessageRecordCustomer* record =
        selected.empty() ? nullptr : CCustomerList::CustomerRecord(selected.front());
    if (!record) {
        ShowMessage(PleaseSelectText());
        return;
    }
    CustomerInfo customer;
    if (!m_list->WholeInfoOf(record, &customer))
        return;
    const int customerid = customer.customerid;
    const bool stored = ModifyCustomerDialog().Open(this, customer, [this] { ReloadColumns(); });
    // The row as stored now, made as the load makes it, whatever the editor did (its tabs store
    // on their own); gone, when another member deleted the customer meanwhile. The editor may
    // have reloaded the columns (and so the rows): the row is found again by id.
    if (!ShowStoredCustomer(m_list, customerid) || !stored)
        return;
    if (!m_valueColumn.trimmed().isEmpty()) {
        const QString column = m_valueColumn;
        const QStringList valueList = m_values;
        if (QueryCustomersByValues(column, valueList))
            m_list->FillReport();
    }
    RefreshCountLine();
}
