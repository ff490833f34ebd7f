/*
 * Lists the customers who have deals in a day range, with deal count and summed amount, and runs
 * the list's commands on them. Load reads one row per customer into m_results and AddRecords makes
 * a list record of each row; after that the commands read and change the records, and m_results
 * keeps what was loaded. Commands that change a customer write the database first and touch the
 * record only when that succeeded, so the list does not show a change that was not stored. They
 * end with Populate and UpdateStatus to bring the display in line with the records.
 */
#include "stats/DialogDoneCustomerAnalysis.h"

#include "common/hooks/CustomerDialogs.h"
#include "customers/CustomerEditRules.h"
#include "customers/CustomerExcel.h"
#include "customers/CustomerListCommands.h"
#include "customers/CustomerListTexts.h"
#include "customers/CustomerOwnership.h"
#include "customers/DialogExportImportType.h"
#include "customers/DialogModifyCustomerColumnContent.h"
#include "customers/DialogSelectSeller.h"
#include "data/CurrentUser.h"
#include "data/CustomerHelpers.h"
#include "data/CustomerListHelpers.h"
#include "data/ListConditions.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/SharedHelpers.h"
#include "lists/ExcelExport.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordAnalysis.h"
#include "lists/MyReport.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <map>

CDialogDoneCustomerAnalysis::CDialogDoneCustomerAnalysis(QWidget* parent)
    : CAnalysisCustomersDialog(QStringLiteral("donecustany.ini"), QStringLiteral("购买次数"), parent)
{
    setWindowTitle(QStringLiteral("成交客户分析"));
    connect(AddStripButton(QStringLiteral("导出到Excel")), &QPushButton::clicked, this,
            &CDialogDoneCustomerAnalysis::OnExportCustomers);
    // The record and column clicked are dropped: the menu commands work on the selection, so only
    // the screen position is passed on.
    connect(list(), &ReportControl::itemRightClicked, this,
            [this](ReportRecord*, int, const QPoint& globalPos) { OnContextMenu(globalPos); });
    // A double-click may arrive without a record and then does nothing. Otherwise the editor opens
    // the first selected record, not the one the signal names.
    connect(list(), &ReportControl::itemDoubleClicked, this, [this](ReportRecord* record, int) {
        if (record)
            OnModifyCustomer();
    });
}

// Copies the record's customer and deal figures out, so changing the result does not change the
// list; a caller has to hand it back with SetInfo. A null record or one of another type fails the
// dynamic_cast and yields a default CustomerDealInfo.
CustomerDealInfo CDialogDoneCustomerAnalysis::InfoOf(ReportRecord* record) const
{
    CustomerDealInfo info;
    if (auto* r = dynamic_cast<CMessageRecordDoneCustomerAnalysis*>(record))
        r->GetInfo(r->GetIndex(), &info);
    return info;
}

// Stops at the first customer the user may not change and shows the refusal for that seller. The
// callers run it before their first write, so one refused row among ten leaves all ten as they
// were. An empty vector gives true.
bool CDialogDoneCustomerAnalysis::MayChangeAll(const std::vector<ReportRecord*>& records) const
{
    // The list shows the customers of the deals the user may see, which may belong to other
    // members: he changes only those the customer list would let him change.
    for (ReportRecord* r : records) {
        const QString seller = InfoOf(r).customer.seller;
        if (!MayModifyCustomer(seller)) {
            ShowMessage(ModifyCustomerRefusedText(seller));
            return false;
        }
    }
    return true;
}

// Turns round the order GetSelectedRecords gives: 2, 5 becomes 5, 2. A delete that works on
// positions then takes out row 5 first, and row 2 is still where it was.
std::vector<ReportRecord*> CDialogDoneCustomerAnalysis::SelectedLastFirst() const
{
    std::vector<ReportRecord*> selected = list()->GetSelectedRecords();
    std::reverse(selected.begin(), selected.end());
    return selected;
}

// Fixed entries are found again through a map from action to function, while the batch entries
// carry a command number in their data.
void CDialogDoneCustomerAnalysis::OnContextMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    const std::pair<const char16_t*, std::function<void()>> items[] = {
        {u"修改客户", [this] { OnModifyCustomer(); }},  {u"删除客户", [this] { OnDeleteCustomers(); }},
        {u"导出客户", [this] { OnExportCustomers(); }}, {u"发送邮件", [] {}},
        {u"指派领用人", [this] { OnAssignOwner(); }},
    };
    std::map<QAction*, std::function<void()>> run;
    for (const auto& [text, action] : items)
        run[menu.addAction(QString::fromUtf16(text))] = action;
    AddBatchColumnMenu(&menu, catalogue(), kBatchCommandBase);
    // No action comes back when the menu is closed without a choice.
    QAction* chosen = ExecMenu(&menu, globalPos);
    if (!chosen)
        return;
    // An action that is not in the map was added by AddBatchColumnMenu. Its data is
    // kBatchCommandBase plus the column's id, so column 12 arrives as 6012.
    if (const auto it = run.find(chosen); it != run.end())
        it->second();
    else
        OnBatchColumn(chosen->data().toInt());
}

void CDialogDoneCustomerAnalysis::OnModifyCustomer()
{
    const std::vector<ReportRecord*> selected = list()->GetSelectedRecords();
    if (selected.empty())
        return;
    // The cast needs no check because AddRecords puts only this record type into the list.
    auto* record = static_cast<CMessageRecordDoneCustomerAnalysis*>(selected.front());
    // Only the customer part is replaced below, so the deal count and amount of the row survive
    // the SetInfo. When no stored customer with a positive id comes back, the editor works on the
    // row's copy.
    CustomerDealInfo info = InfoOf(record);
    // The customer as stored now, not the analysis row's copy of it. The editor tests the user's
    // rights and stores the customer.
    if (const CustomerInfo stored = LoadCustomer(info.customer.customerid); stored.customerid > 0)
        info.customer = stored;
    if (ModifyCustomerDialog().Open(this, info.customer, {}))
        record->SetInfo(record->GetIndex(), info);
    list()->Populate();
    UpdateStatus();
}

// Checks the general right, then every selected customer, and only then asks for confirmation;
// nothing is written before all three have passed.
void CDialogDoneCustomerAnalysis::OnDeleteCustomers()
{
    if (!HasRight(&RightsInfo::deleteCustomer)) {
        ShowMessage(QStringLiteral("你没有权限删除客户数据"));
        return;
    }
    const std::vector<ReportRecord*> selected = SelectedLastFirst();
    if (!MayChangeAll(selected))
        return;
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO, PromptCaption()) != IDYES)
        return;
    // One failed customer does not stop the others. The names are gathered here and shown together
    // in one message at the end.
    QStringList failed;
    for (ReportRecord* record : selected) {
        const CustomerDealInfo info = InfoOf(record);
        // A customer and its contact persons go together, or neither does.
        DbTransaction transaction;
        // The chain stops at the first failure, so Commit is reached only after both deletes
        // worked. DeleteCustomer must report exactly 1: a customer already gone gives 0 and counts
        // as failed.
        const bool deleted = transaction.ok() && DeleteCustomer(info.customer.customerid) == 1 &&
                             DeleteCustomerContactors(info.customer.customerid) && transaction.Commit();
        if (!deleted) {
            failed << info.customer.companyname;
            continue;
        }
        // Done after the commit, so a customer that could not be deleted stays in the list.
        list()->GetRecords()->RemoveAt(record->GetIndex());
    }
    list()->Populate();
    if (!failed.isEmpty())
        ShowMessage(QStringLiteral("删除客户失败: %1").arg(failed.join(QStringLiteral(", "))));
    UpdateStatus();
}

// Works on the rows shown, whatever is selected. Kind 0 writes the customers with the applied
// columns, kind 1 their contact persons.
void CDialogDoneCustomerAnalysis::OnExportCustomers()
{
    if (!MayExportCustomers())
        return;
    std::vector<ReportRecord*> rows;
    for (CMessageRecord* r : ShownRecords())
        rows.push_back(r);
    // Sorting by index makes the sheet follow the order of the list's records, whatever order
    // ShownRecords gives.
    std::sort(rows.begin(), rows.end(),
              [](ReportRecord* a, ReportRecord* b) { return a->GetIndex() < b->GetIndex(); });
    CDialogExportImportType dialog(this);
    if (ExecModal(&dialog) != IDOK || (dialog.kind != 0 && dialog.kind != 1))
        return;
    if (rows.empty()) {
        ShowMessage(QStringLiteral("没有数据"));
        return;
    }
    if (dialog.kind == 0) {
        QStringList captions;
        // Fills captions and items together, so that the texts taken by items stand under their
        // captions.
        const std::vector<int> items = CustomerExportColumns(appliedColumns(), &captions);
        ExportRowsToExcel(
            captions, rows.size(), [&](size_t r) { return RecordExportTexts(rows[r], items); },
            CustomerSheetName());
        return;
    }
    std::vector<CustomerInfo> customers;
    for (ReportRecord* r : rows)
        customers.push_back(InfoOf(r).customer);
    std::vector<QStringList> lines;
    ContactorExportRows(customers, &lines);
    // Tested again because rows alone are not enough here: customers without contact persons can
    // leave no line to export.
    if (lines.empty()) {
        ShowMessage(QStringLiteral("没有数据"));
        return;
    }
    ExportReportToExcel(ContactorSheetCaptions(), lines, ContactorSheetName());
}

// All rights are tested before the owner is asked for; the protection limit can be tested only
// afterwards, since it belongs to the chosen owner.
void CDialogDoneCustomerAnalysis::OnAssignOwner()
{
    if (!HasRight(&RightsInfo::assignCustomerToDept)) {
        ShowMessage(QStringLiteral("你没有权限指定领用人"));
        return;
    }
    std::vector<ReportRecord*> records = SelectedLastFirst();
    if (records.empty()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // A customer without a seller is a public one, which only an administrator may assign. The
    // whole selection is tested first, so a public customer in the last row still prevents any
    // write.
    for (ReportRecord* r : records) {
        if (InfoOf(r).customer.seller.isEmpty() && !g_currentUser.IsAdministrator()) {
            ShowMessage(QStringLiteral("只有管理员有权指派公共客户"));
            return;
        }
    }
    if (!MayChangeAll(records))
        return;
    // The order decides who is served when the limit is reached: the rows with the lowest index
    // get the new owner first.
    std::sort(records.begin(), records.end(),
              [](ReportRecord* a, ReportRecord* b) { return a->GetIndex() < b->GetIndex(); });
    CDialogSelectSeller dialog(this);
    if (ExecModal(&dialog) != IDOK)
        return;
    const QString owner = dialog.chosenOwner;
    // Taken once, so all customers of one run get the same date even when it passes midnight.
    const QString today = TodayText();
    const CProtectionLimit limit(owner);
    for (ReportRecord* record : records) {
        auto* row = static_cast<CMessageRecordDoneCustomerAnalysis*>(record);
        CustomerDealInfo info = InfoOf(row);
        // The first refusal ends the run, but rows already written keep the new owner: with five
        // rows and a refusal at the third, two are changed. The break, unlike a return, still lets
        // the list be refreshed for them.
        if (!limit.Allows(info.customer.customertype)) {
            ShowMessage(ProtectionExceededText());
            break;
        }
        if (!WriteCustomerOwner(info.customer.customerid, owner, today)) {
            ShowMessage(CustomerWriteFailedText());
            break;
        }
        info.customer.seller = owner;
        info.customer.begowntime = today;
        row->SetInfo(row->GetIndex(), info);
    }
    list()->Populate();
    UpdateStatus();
}

void CDialogDoneCustomerAnalysis::OnBatchColumn(int command)
{
    // Finds the column whose id gives this command. Ids of 0 or less are passed over, so 6000
    // itself matches no column.
    const auto entry =
        std::find_if(catalogue().begin(), catalogue().end(), [command](const CustomerColumnInfo& c) {
            return c.listctrlcolumnsid > 0 && c.listctrlcolumnsid + kBatchCommandBase == command;
        });
    if (entry == catalogue().end())
        return;
    CDialogModifyCustomerColumnContent dialog(this);
    dialog.prompt = QStringLiteral("请为%1选择新的内容").arg(entry->listctrlcolumnname);
    dialog.dbColumn = entry->databasecolumnname;
    dialog.columnCaption = entry->listctrlcolumnname;
    dialog.treeType = 0;
    if (ExecModal(&dialog) != IDOK)
        return;
    if (!HasRight(&RightsInfo::modifyCustomer)) {
        ShowMessage(QStringLiteral("你没有权限修改客户数据"));
        return;
    }
    const QString column = TableColumnName(QStringLiteral("customers"), entry->databasecolumnname);
    for (ReportRecord* record : SelectedLastFirst()) {
        auto* row = static_cast<CMessageRecordDoneCustomerAnalysis*>(record);
        const CustomerDealInfo info = InfoOf(row);
        // Names are compared without regard to case, so "Li" owns the customers of "li". Rights
        // are tested row by row here, not through MayChangeAll: a refusal ends the loop and the
        // rows before it stay changed.
        if (info.customer.seller.compare(g_currentUser.name, Qt::CaseInsensitive) != 0 &&
            !HasRight(&RightsInfo::modifyOthersCustomer)) {
            ShowMessage(NoRightToModifyOthersText());
            break;
        }
        if (info.customer.seller.isEmpty() && !g_currentUser.IsAdministrator()) {
            ShowMessage(PublicCustomerModifyRefusedText());
            break;
        }
        // An empty column means the catalogue's name gave no usable column of the customers table,
        // and then no update is tried. The update itself must change exactly one row.
        if (column.isEmpty() ||
            UpdateCustomerColumn(column, dialog.chosenValue, info.customer.customerid) != 1) {
            ShowMessage(CustomerWriteFailedText());
            break;
        }
        row->SetCustomerCellByColumn(row->GetIndex(), dialog.chosenValue, entry->databasecolumnname);
    }
    list()->Populate();
    UpdateStatus();
}

// The join leaves out customers without a deal in the range, and the grouping makes one row of
// each customer: deals of 100 and 250 give a totalcount of 2 and a totalprice of 350. m_results is
// cleared first, so a failed query leaves it empty and not with the rows of the previous range.
bool CDialogDoneCustomerAnalysis::Load(const QString& fromDay, const QString& toDay)
{
    m_results.clear();
    // The scope condition is joined with the day range, so both limit which deals are counted and
    // not only which customers appear.
    const SqlCondition where =
        SqlCondition{QStringLiteral("customers.customerid = transactionlog.customerid"), {}} &&
        DayRangeCondition(QStringLiteral("transactionlog.donetime"), fromDay, toDay) && scope;
    const QString sql =
        CustomerGroupSelect(QStringLiteral("amountsumexact(transactionlog.doneprice) as totalprice, "
                                           "count(transactionlog.customerid) as totalcount"),
                            QStringLiteral("customers, transactionlog")) +
        QStringLiteral(" where ") + where.sql + QStringLiteral(" group by customers.customerid");
    if (!g_localDb.ExecQuery(sql, where.params)) {
        ShowMessage(QStringLiteral("查询数据库 transactionlog失败"));
        return false;
    }
    // The fields are read from the current row, so NextRow has to come after all the reads.
    while (!g_localDb.IsEof()) {
        CustomerDealInfo row;
        g_localDb.GetAmountSumField(QStringLiteral("totalprice"), &row.dealAmount);
        g_localDb.GetIntField(QStringLiteral("totalcount"), &row.dealCount);
        ReadCustomerRow(&row.customer);
        m_results.push_back(row);
        g_localDb.NextRow();
    }
    return true;
}

void CDialogDoneCustomerAnalysis::AddRecords()
{
    for (const CustomerDealInfo& row : m_results)
        list()->AddRecord(new CMessageRecordDoneCustomerAnalysis(row));
}

// Names only the first of the chosen values, and the closing "等" stands for the rest. Without
// values the place stays empty.
QString CDialogDoneCustomerAnalysis::ValueDescription(const QString& caption, const QStringList& values) const
{
    return QStringLiteral("%1等于%2等").arg(caption, values.isEmpty() ? QString() : values.first());
}

QString CDialogDoneCustomerAnalysis::TextDescription(const QString& caption, const QString& text) const
{
    return QStringLiteral("%1包含%2").arg(caption, text);
}
