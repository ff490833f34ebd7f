// The customer view's add and modify commands, through the customer editor.
#include "common/hooks/CustomerDialogs.h"
#include "customers/CustomerList.h"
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
    if (!ModifyCustomerDialog().Open(this, customer, [this] { ReloadColumns(); }))
        return;
    customer.customerid = customerid;
    // The editor may have reloaded the columns (and so the rows): find the row again by id.
    EngineRowList<CustomerInfo>& loaded = m_list->loadedRows;
    CustomerInfo id;
    for (size_t row = 0; row < loaded.size(); ++row) {
        loaded.ReadMember(row, &CustomerInfo::customerid, &id);
        if (id.customerid == customerid) {
            loaded.Set(row, customer);
            break;
        }
    }
    for (ReportRecord* shown : m_list->GetDisplayedRecords()) {
        CMessageRecordCustomer* r = CCustomerList::CustomerRecord(shown);
        if (r && CCustomerList::IdOf(r) == customerid)
            r->SetInfo(r->GetIndex(), customer);
    }
    if (!m_valueColumn.trimmed().isEmpty()) {
        const QString column = m_valueColumn;
        const QStringList valueList = m_values;
        if (QueryCustomersByValues(column, valueList))
            m_list->FillReport();
    }
    RefreshCountLine();
}
