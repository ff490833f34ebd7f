// The customer view's Excel exchange and mass messages.
#include "customers/CustomerExcel.h"
#include "customers/CustomerList.h"
#include "customers/CustomerListCommands.h"
#include "customers/CustomerListTexts.h"
#include "customers/CustomerRecipients.h"
#include "customers/CustomerView.h"
#include "customers/DialogExportImportType.h"
#include "lists/ExcelExport.h"
#include "lists/ListTexts.h"
#include "platform/Dialogs.h"

#include <algorithm>

namespace {

// The customers of the records as the recipients take them: the list's columns as it shows
// them, the others as stored now (one statement for them all).
std::vector<CustomerInfo> SelectedCustomersNow(const CCustomerList& list,
                                               const std::vector<ReportRecord*>& records)
{
    const CCommandCustomers now(list, records);
    std::vector<CustomerInfo> customers(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        now.Info(records[i], &customers[i]);
    return customers;
}

} // namespace

void CCustomerView::OnImportExcel()
{
    // Anyone may import, as anyone may add a customer; a contact person for another member's
    // customer asks the right to change that customer (row by row, in the import).
    CDialogExportImportType dialog(this);
    if (ExecModal(&dialog) != IDOK)
        return;
    int rowCount = 0;
    short columnCount = 0;
    std::vector<QStringList> rows;
    std::vector<int> sheetRows;
    if (!ImportSheetRows(dialog.kind == 0 ? CustomerSheetName() : ContactorSheetName(), rowCount, columnCount,
                         rows, &sheetRows))
        return;
    std::vector<CustomerInfo> added;
    const ImportOutcome outcome = dialog.kind == 0
                                      ? ImportCustomerSheet(rows, m_list->appliedColumns, &added, sheetRows)
                                      : ImportContactorSheet(rows, sheetRows);
    if (!outcome.started) {
        ShowMessage(outcome.error);
        return;
    }
    for (const CustomerInfo& customer : added)
        m_list->loadedRows.push_back(customer);
    FillReport();
    if (outcome.stoppedAtRow > 0)
        ShowMessage(ImportStoppedText(outcome));
}

void CCustomerView::OnExportExcel()
{
    if (MayExportCustomers())
        ExportCustomerRecords(m_list, m_list->ShownRecords(), this);
}

void CCustomerView::OnExportSelectedToExcel()
{
    if (!MayExportCustomers())
        return;
    if (m_list->GetSelectedRecords().empty()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    std::vector<ReportRecord*> selected = m_list->GetSelectedRecords();
    std::reverse(selected.begin(), selected.end());
    ExportCustomerRecords(m_list, selected, this);
}

void CCustomerView::OnSendSms()
{
    std::vector<ReportRecord*> records;
    if (!SelectedCustomers(&records))
        return;
    // The company names the list shows; the contact persons of all of them in one statement.
    std::vector<CustomerInfo> customers;
    customers.reserve(records.size());
    for (ReportRecord* record : records)
        customers.push_back(CCustomerList::CheckedInfoOf(record));
    MassSmsDialog().Open(BuildSmsRecipients(customers));
}

void CCustomerView::OnSendMail()
{
    std::vector<ReportRecord*> records;
    if (!SelectedCustomers(&records))
        return;
    MassMailDialog().Open(BuildMailRecipients(SelectedCustomersNow(*m_list, records)));
}
