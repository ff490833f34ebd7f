#include "customers/CustomerListCommands.h"
#include "lists/ListTexts.h"

#include "customers/CustomerEditRules.h"
#include "customers/CustomerExcel.h"
#include "customers/CustomerList.h"
#include "customers/CustomerListTexts.h"
#include "customers/CustomerOwnership.h"
#include "customers/DialogExportImportType.h"
#include "customers/DialogModifyCustomerColumnContent.h"
#include "customers/DialogSelectSeller.h"
#include "data/CurrentUser.h"
#include "data/CustomerHelpers.h"
#include "data/CustomerListHelpers.h"
#include "lists/ExcelExport.h"
#include "lists/MessageRecordCustomer.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

#include <QMenu>

#include <memory>

bool SelectedListCustomers(CCustomerList* list, std::vector<ReportRecord*>* records,
                           const std::function<bool(const CustomerInfo&)>& test)
{
    if (list->GetSelectedRecords().empty()) {
        ShowMessage(PleaseSelectText());
        return false;
    }
    return list->CollectSelected(records, test);
}

bool DeleteSelectedCustomers(CCustomerList* list)
{
    if (!HasRight(&RightsInfo::deleteCustomer)) {
        ShowMessage(QStringLiteral("你没有权限删除客户数据"));
        return false;
    }
    if (list->GetSelectedRecords().empty()) {
        ShowMessage(PleaseSelectText());
        return false;
    }
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO, PromptCaption()) != IDYES)
        return false;
    std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    QStringList failed;
    // By id: each customer and its contact persons go together, or neither does.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        CMessageRecordCustomer* record = CCustomerList::CustomerRecord(*it);
        if (!record)
            continue;
        const CustomerInfo c = list->InfoOf(record);
        DbTransaction transaction;
        const bool deleted = transaction.ok() && DeleteCustomer(c.customerid) == 1 &&
                             DeleteCustomerContactors(c.customerid) && transaction.Commit();
        if (!deleted) {
            failed << c.companyname;
            continue;
        }
        list->GetRecords()->RemoveAt(record->GetIndex());
    }
    list->Populate();
    if (!failed.isEmpty())
        ShowMessage(QStringLiteral("删除客户失败: %1").arg(failed.join(QStringLiteral(", "))));
    return true;
}

void AddBatchColumnMenu(QMenu* menu, const std::vector<CustomerColumnInfo>& entries, int commandBase)
{
    QMenu* batch = menu->addMenu(QStringLiteral("批量修改列"));
    for (const CustomerColumnInfo& entry : entries) {
        if (entry.columntype != 1 || entry.listctrlcolumnname.trimmed().isEmpty())
            continue;
        batch->addAction(entry.listctrlcolumnname)->setData(entry.listctrlcolumnsid + commandBase);
    }
    batch->setEnabled(!batch->isEmpty());
}

bool RunBatchColumnCommand(CCustomerList* list, const std::vector<CustomerColumnInfo>& entries, int command,
                           int commandBase, QWidget* parent)
{
    const int id = command - commandBase;
    if (id <= 0)
        return false;
    for (const CustomerColumnInfo& entry : entries) {
        if (entry.listctrlcolumnsid != id)
            continue;
        CDialogModifyCustomerColumnContent dialog(parent);
        dialog.prompt = QStringLiteral("请为%1选择新的内容").arg(entry.listctrlcolumnname);
        dialog.dbColumn = entry.databasecolumnname;
        dialog.columnCaption = entry.listctrlcolumnname;
        dialog.treeType = 0;
        if (ExecModal(&dialog) == IDOK)
            BatchModifyCustomerColumn(list, dialog.chosenValue, entry.databasecolumnname);
        return true;
    }
    return false;
}

bool BatchModifyCustomerColumn(CCustomerList* list, const QString& value, const QString& column)
{
    if (!HasRight(&RightsInfo::modifyCustomer)) {
        ShowMessage(QStringLiteral("你没有权限修改客户数据"));
        return false;
    }
    const bool admin = g_currentUser.IsAdministrator();
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        CMessageRecordCustomer* record = CCustomerList::CustomerRecord(*it);
        if (!record)
            continue;
        const CustomerInfo c = list->InfoOf(record);
        if (c.seller.compare(g_currentUser.name, Qt::CaseInsensitive) != 0 &&
            !HasRight(&RightsInfo::modifyOthersCustomer)) {
            ShowMessage(NoRightToModifyOthersText());
            return false;
        }
        if (c.seller.trimmed().isEmpty() && !admin) {
            ShowMessage(PublicCustomerModifyRefusedText());
            return false;
        }
        if (UpdateCustomerColumn(column, value, c.customerid) != 1) {
            ShowMessage(CustomerWriteFailedText());
            return false;
        }
        record->SetCustomerCellByColumn(record->GetIndex(), value, column);
    }
    return true;
}

bool WriteCustomerOwners(CCustomerList* list, const std::vector<ReportRecord*>& records, const QString& owner,
                         bool limited)
{
    const QString today = TodayText();
    const std::unique_ptr<CProtectionLimit> limit =
        limited ? std::make_unique<CProtectionLimit>(owner) : nullptr;
    for (ReportRecord* record : records) {
        CustomerInfo c = list->InfoOf(record);
        if (limit && !limit->Allows(c.customertype)) {
            ShowMessage(ProtectionExceededText());
            return false;
        }
        if (!WriteCustomerOwner(c.customerid, owner, today)) {
            ShowMessage(CustomerWriteFailedText());
            return false;
        }
        // The own-time cell keeps the old day until the next load.
        c.seller = owner;
        CMessageRecordCustomer* r = CCustomerList::CustomerRecord(record);
        r->SetInfo(r->GetIndex(), c);
    }
    return true;
}

bool AssignCustomerOwner(CCustomerList* list, QWidget* parent)
{
    if (!HasRight(&RightsInfo::assignCustomerToDept)) {
        ShowMessage(QStringLiteral("你没有权限指定领用人"));
        return false;
    }
    std::vector<ReportRecord*> records;
    const bool admin = g_currentUser.IsAdministrator();
    if (!SelectedListCustomers(list, &records, [admin](const CustomerInfo& c) {
            if (c.seller.isEmpty() && !admin) {
                ShowMessage(QStringLiteral("只有管理员有权指派公共客户"));
                return false;
            }
            return true;
        }))
        return false;
    CDialogSelectSeller dialog(parent);
    if (ExecModal(&dialog) != IDOK)
        return false;
    return WriteCustomerOwners(list, records, dialog.chosenOwner, true);
}

bool MayExportCustomers()
{
    if (HasRight(&RightsInfo::exportCustomers))
        return true;
    ShowMessage(QStringLiteral("你没有权限导出客户数据到Excel"));
    return false;
}

void ExportCustomerRecords(CCustomerList* list, const std::vector<ReportRecord*>& records, QWidget* parent)
{
    const QString noData = QStringLiteral("没有数据");
    CDialogExportImportType dialog(parent);
    if (ExecModal(&dialog) != IDOK)
        return;
    QStringList captions;
    std::vector<QStringList> rows;
    if (dialog.kind == 0) {
        if (records.empty()) {
            ShowMessage(noData);
            return;
        }
        // Each row is made as it is written: 100,000 customers are never held as texts.
        const std::vector<int> items = CustomerExportColumns(list->appliedColumns, &captions);
        ExportRowsToExcel(
            captions, records.size(), [&](size_t r) { return RecordExportTexts(records[r], items); },
            CustomerSheetName(), {}, [&](size_t r) { return RecordExportTextsFit(records[r], items); });
        return;
    }
    captions = ContactorSheetCaptions();
    std::vector<CustomerInfo> customers;
    for (ReportRecord* record : records)
        customers.push_back(list->InfoOf(record));
    ContactorExportRows(customers, &rows);
    if (rows.empty()) {
        ShowMessage(noData);
        return;
    }
    ExportReportToExcel(captions, rows, ContactorSheetName());
}
