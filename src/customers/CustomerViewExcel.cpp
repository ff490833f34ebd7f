// The customer view's Excel exchange and mass messages.
#include "customers/CustomerExcel.h"
#include "customers/CustomerList.h"
#include "customers/CustomerListTexts.h"
#include "customers/CustomerRecipients.h"
#include "customers/CustomerView.h"
#include "customers/DialogExportImportType.h"
#include "data/CurrentUser.h"
#include "lists/ExcelExport.h"
#include "platform/Dialogs.h"

#include <algorithm>

namespace {

bool MayExport()
{
    if (HasRight(&RightsInfo::exportCustomers))
        return true;
    ShowMessage(QStringLiteral("你没有权限导出客户数据到Excel"));
    return false;
}

QString NoDataText()
{
    return QStringLiteral("没有数据");
}

// Exports the records as customers or as their contact persons, as the user chooses.
void ExportRecords(CCustomerList* list, const std::vector<ReportRecord*>& records, QWidget* parent)
{
    CDialogExportImportType dialog(parent);
    if (ExecModal(&dialog) != IDOK)
        return;
    QStringList captions;
    std::vector<QStringList> rows;
    if (dialog.kind == 0) {
        if (records.empty()) {
            ShowMessage(NoDataText());
            return;
        }
        CustomerExportRows(records, list->appliedColumns, &captions, &rows);
        ExportReportToExcel(captions, rows, CustomerSheetName());
        return;
    }
    captions = ContactorSheetCaptions();
    std::vector<CustomerInfo> customers;
    for (ReportRecord* record : records)
        customers.push_back(list->InfoOf(record));
    ContactorExportRows(customers, &rows);
    if (rows.empty()) {
        ShowMessage(NoDataText());
        return;
    }
    ExportReportToExcel(captions, rows, ContactorSheetName());
}

} // namespace

void CCustomerView::OnImportExcel()
{
    // Writing customers: the same right as changing them.
    if (!HasRight(&RightsInfo::modifyCustomer)) {
        ShowMessage(QStringLiteral("你没有权限添加"));
        return;
    }
    CDialogExportImportType dialog(this);
    if (ExecModal(&dialog) != IDOK)
        return;
    int rowCount = 0;
    short columnCount = 0;
    std::vector<QStringList> rows;
    if (!ImportSheetRows(dialog.kind == 0 ? CustomerSheetName() : ContactorSheetName(), rowCount, columnCount,
                         rows))
        return;
    std::vector<CustomerInfo> added;
    const ImportOutcome outcome = dialog.kind == 0 ? ImportCustomerSheet(rows, list->appliedColumns, &added)
                                                   : ImportContactorSheet(rows);
    if (!outcome.started) {
        ShowMessage(outcome.error);
        return;
    }
    list->loadedRows.insert(list->loadedRows.end(), added.begin(), added.end());
    FillReport();
    if (outcome.stoppedAtRow > 0)
        ShowMessage(ImportStoppedText(outcome));
}

void CCustomerView::OnExportExcel()
{
    if (MayExport())
        ExportRecords(list, list->ShownRecords(), this);
}

void CCustomerView::OnExportSelectedToExcel()
{
    if (!MayExport())
        return;
    if (list->GetSelectedRecords().empty()) {
        ShowMessage(SelectFirstText());
        return;
    }
    std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    std::reverse(selected.begin(), selected.end());
    ExportRecords(list, selected, this);
}

void CCustomerView::OnSendSms()
{
    std::vector<ReportRecord*> records;
    if (!SelectedCustomers(&records))
        return;
    std::vector<CustomerInfo> customers;
    for (ReportRecord* record : records)
        customers.push_back(list->InfoOf(record));
    MassSmsDialog().Open(BuildSmsRecipients(customers));
}

void CCustomerView::OnSendMail()
{
    std::vector<ReportRecord*> records;
    if (!SelectedCustomers(&records))
        return;
    std::vector<CustomerInfo> customers;
    for (ReportRecord* record : records)
        customers.push_back(list->InfoOf(record));
    MassMailDialog().Open(BuildMailRecipients(customers));
}
