/*
 * Carries out the commands of a customer list: deleting, changing one column for many rows,
 * assigning an owner and exporting. The commands that change data check the user's right first,
 * then gather records from the selection and write through WriteCustomersInSets, either directly
 * or by way of WriteRecordsColumns. Column writes end with ShowStored, which rereads the rows and
 * can take records out of the list, so record pointers are spent once a write has run.
 * ExportCustomerRecords does not check the export right itself; that is the separate job of
 * MayExportCustomers.
 */
#include "customers/CustomerListCommands.h"
#include "lists/ListTexts.h"

#include "customers/CustomerEditRules.h"
#include "customers/CustomerExcel.h"
#include "customers/CustomerList.h"
#include "customers/CustomerListLoads.h"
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
#include <QSet>

#include <algorithm>

// The empty selection is caught here so that the user gets a message for it. When the test refuses
// a customer nothing is shown at this level, so a test that returns false has to show its own
// message first.
bool SelectedListCustomers(CCustomerList* list, std::vector<ReportRecord*>* records,
                           const std::function<bool(const CustomerInfo&)>& test)
{
    if (list->GetSelectedRecords().empty()) {
        ShowMessage(PleaseSelectText());
        return false;
    }
    return list->CollectSelected(records, test);
}

bool ShowStoredCustomer(CCustomerList* list, int customerid)
{
    int gone = 0;
    if (!list->ShowStored(list->RecordsOf(customerid), &gone))
        return false;
    // ShowStored also returns true when the table was read but the customer was missing from it;
    // only the count of departed records tells that case apart.
    if (gone == 0)
        return true;
    ShowMessage(CustomerGoneText());
    return false;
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
    std::vector<ReportRecord*> records;
    // Filled in step with records, so both cover the same customers in the same order, and
    // selected rows that are not customers stay out of both.
    std::vector<int> ids;
    for (ReportRecord* record : list->GetSelectedRecords())
        if (CCustomerList::CustomerRecord(record)) {
            records.push_back(record);
            ids.push_back(CCustomerList::IdOf(record));
        }
    // Each customer goes with its contact persons, or neither does; one the database refuses
    // leaves the others deleted.
    std::vector<int> deleted;
    // The return value is not needed: whatever is absent from deleted counts as failed below.
    // Passing false keeps the one-by-one pass going after a refusal.
    WriteCustomersInSets(ids, false, DeleteCustomersWithContactors, &deleted);
    const QSet<int> gone(deleted.begin(), deleted.end());
    QStringList failed;
    std::vector<ReportRecord*> removed;
    // Walking backwards names the failed customers from the last selected row to the first. A
    // failed customer keeps its row.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (gone.contains(CCustomerList::IdOf(*it)))
            removed.push_back(*it);
        else
            failed << CCustomerList::CheckedInfoOf(*it).companyname;
    }
    // Comes after the loop because the loop still reads ids and company names from these records.
    list->RemoveRecords(removed);
    if (!failed.isEmpty())
        ShowMessage(QStringLiteral("删除客户失败: %1").arg(failed.join(QStringLiteral(", "))));
    return true;
}

// Tries the whole set in an inner transaction, then falls back to one inner transaction per
// customer, all inside an outer one. With ids 4, 7 and 9 where only 7 is refused, stopping at a
// refusal stores 4, and going on stores 4 and 9. Both return false, so callers must read *written
// to learn what was stored.
bool WriteCustomersInSets(const std::vector<int>& ids, bool stopAtRefusal,
                          const std::function<bool(const std::vector<int>&, std::vector<int>*)>& write,
                          std::vector<int>* written)
{
    written->clear();
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    bool refused = false;
    {
        // The braces end this transaction before the fallback opens its own for each customer.
        DbTransaction all;
        if (!all.ok() || !write(ids, written) || !all.Commit()) {
            // The write may have reported ids before it or its commit failed; none of them may
            // count as stored.
            written->clear();
            refused = true;
        }
    }
    if (refused) {
        // From here the flag stands for a single customer's refusal, no longer for that of the
        // whole set.
        refused = false;
        for (const int id : ids) {
            DbTransaction one;
            std::vector<int> wrote;
            // Ids go into a local vector first, so a write whose commit fails adds nothing to the
            // result. A write that succeeds without reporting an id is no refusal either.
            if (one.ok() && write({id}, &wrote) && one.Commit()) {
                written->insert(written->end(), wrote.begin(), wrote.end());
                continue;
            }
            refused = true;
            if (stopAtRefusal)
                break;
        }
    }
    // This commit also runs after a refusal, which is how the customers accepted before it stay
    // stored. If it fails, nothing was stored and the list of ids is emptied to match.
    if (!transaction.Commit()) {
        written->clear();
        return false;
    }
    return !refused;
}

bool WriteRecordsColumns(CCustomerList* list, const std::vector<ReportRecord*>& records,
                         const QStringList& columns, const QStringList& values)
{
    // The ids are taken before the write because ShowStored may remove some of the records.
    std::vector<int> ids;
    ids.reserve(records.size());
    for (ReportRecord* record : records)
        ids.push_back(CCustomerList::IdOf(record));
    std::vector<int> written;
    const bool stored = WriteCustomersInSets(
        ids, true,
        [&columns, &values](const std::vector<int>& some, std::vector<int>* wrote) {
            return UpdateCustomersColumns(columns, values, some, wrote);
        },
        &written);
    // The rows show what is stored now, written or not; those of customers gone leave the list.
    int gone = 0;
    // Naming the columns limits the reread to what was written.
    list->ShowStored(records, &gone, columns);
    // A write without refusal can still miss customers. With 5 ids, 4 written and 1 gone, 4 + 1 =
    // 5 explains the gap as a deletion; any other sum, or a refusal, is reported as a failed
    // write.
    if (stored && written.size() == ids.size())
        return true;
    // Not written only because another member deleted them: that is what the user is told.
    ShowMessage(stored && written.size() + static_cast<size_t>(gone) == ids.size()
                    ? CustomerGoneText()
                    : CustomerWriteFailedText());
    return false;
}

void AddBatchColumnMenu(QMenu* menu, const std::vector<CustomerColumnInfo>& entries, int commandBase)
{
    QMenu* batch = menu->addMenu(QStringLiteral("批量修改列"));
    for (const CustomerColumnInfo& entry : entries) {
        if (entry.columntype != 1 || entry.listctrlcolumnname.trimmed().isEmpty())
            continue;
        // The action's data is the column id shifted by the base: id 12 with base 1000 gives 1012,
        // and RunBatchColumnCommand subtracts the same base, so both calls need an equal
        // commandBase.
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
        // The command counts as handled even when the dialog was cancelled or the change failed;
        // false is kept for commands that belong to no entry.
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
    // Walked from the last selected row: the rows before a refused one are written, it and the
    // rows after it are not.
    std::vector<ReportRecord*> records;
    QString refusal;
    for (auto it = selected.rbegin(); it != selected.rend() && refusal.isEmpty(); ++it) {
        if (!CCustomerList::CustomerRecord(*it))
            continue;
        const CustomerInfo c = CCustomerList::CheckedInfoOf(*it);
        // Ownership is compared ignoring case. A customer with a blank owner normally fails this
        // comparison too, so a user without the right over others' customers gets that message,
        // and the public customer message is left for users who have the right but are not
        // administrators.
        if (c.seller.compare(g_currentUser.name, Qt::CaseInsensitive) != 0 &&
            !HasRight(&RightsInfo::modifyOthersCustomer))
            refusal = NoRightToModifyOthersText();
        else if (c.seller.trimmed().isEmpty() && !admin)
            refusal = PublicCustomerModifyRefusedText();
        else
            records.push_back(*it);
    }
    // The accepted rows are written before the refusal is shown. If the write fails, its own
    // message appears and the refusal is not shown.
    if (!WriteRecordsColumns(list, records, {column}, {value}))
        return false;
    if (!refusal.isEmpty()) {
        ShowMessage(refusal);
        return false;
    }
    return true;
}

bool WriteCustomerOwners(CCustomerList* list, const std::vector<ReportRecord*>& records, const QString& owner,
                         bool limited)
{
    // The customers the owner may take, in row order: all, unless the limit stops at one.
    size_t allowed = records.size();
    if (limited) {
        const CProtectionLimit limit(owner);
        // Skips reading the customers when the limit cannot refuse anyone.
        if (limit.MayRefuse()) {
            // The limit counts customers as stored: read when the command starts, in one statement.
            const CCommandCustomers customers(*list, records);
            if (!customers.ok()) {
                ShowMessage(CustomerQueryFailedText());
                return false;
            }
            std::vector<CountedCustomer> counted;
            counted.reserve(records.size());
            for (ReportRecord* record : records) {
                CountedCustomer c;
                c.stored = customers.Info(record, &c.customer);
                counted.push_back(c);
            }
            // The result is a length from the front, not a choice of rows: 6 of 10 means the first
            // six records change owner and the last four stay as they are.
            allowed = limit.AllowedCount(counted);
        }
    }
    // The owner and the day the customer changed hands.
    const std::vector<ReportRecord*> taken(records.begin(),
                                           records.begin() + static_cast<std::ptrdiff_t>(allowed));
    // Columns and values pair by position: seller takes the owner, begowntime today's date.
    if (!WriteRecordsColumns(list, taken, {QStringLiteral("seller"), QStringLiteral("begowntime")},
                             {owner, TodayText()}))
        return false;
    if (allowed < records.size()) {
        ShowMessage(ProtectionExceededText());
        return false;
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
    // One refused customer cancels the whole command before the dialog opens, unlike the batch
    // change, which still writes the rows accepted before the refusal.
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
        // Both lambdas refer to records and items by reference, so they are valid only while this
        // function runs.
        ExportRowsToExcel(
            captions, records.size(), [&](size_t r) { return RecordExportTexts(records[r], items); },
            CustomerSheetName(), {}, [&](size_t r) { return RecordExportTextsFit(records[r], items); });
        return;
    }
    captions = ContactorSheetCaptions();
    // The company names the list shows; the contact persons of all of them in one statement.
    std::vector<CustomerInfo> customers;
    customers.reserve(records.size());
    for (ReportRecord* record : records)
        customers.push_back(CCustomerList::CheckedInfoOf(record));
    ContactorExportRows(customers, &rows);
    // Tested on the finished rows, since listed customers may have no contact persons at all.
    if (rows.empty()) {
        ShowMessage(noData);
        return;
    }
    ExportReportToExcel(captions, rows, ContactorSheetName());
}
