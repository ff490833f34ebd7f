/*
 * Shows customers as rows of a report, filters them by column and serves their data to commands.
 * Load reads into loadedRows and FillReport then makes the records, which reach those rows through
 * the shared shownRows store. An item index is a position both in catalogue and in CustomerCells,
 * so the two must stay in step. The rows may hold just some of the columns; a command that needs a
 * whole customer goes through CCommandCustomers, which reads it again. ShowStored brings records
 * up to date and removes customers that are gone.
 */
#include "customers/CustomerList.h"
#include "lists/ListTexts.h"

#include "common/DialogFilterComb.h"
#include "common/DialogFilterText.h"
#include "common/DialogFilterTime.h"
#include "customers/CustomerListLoads.h"
#include "customers/CustomerListTexts.h"
#include "data/Catalogues.h"
#include "data/CustomerListHelpers.h"
#include "lists/FilterReportHeader.h"
#include "lists/MessageRecordCustomer.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecords.h"

#include <QMenu>
#include <QSet>

#include <algorithm>
#include <functional>

CCustomerList::CCustomerList(const QString& iniFile, QWidget* parent) : CMyReport(parent)
{
    iniPath = g_appDir + QStringLiteral("/config/") + iniFile;
    SetMultipleSelection(true);
    // Nothing is edited in place here and no cell has a check box: columns that say so spare
    // the view a look at every record each time it lays out 100,000 rows.
    SetColumnsEditable(false);
    SetHighlightColors(QColor(212, 227, 227), QColor(Qt::blue));
    auto* header = new CFilterReportHeader(this);
    SetReportHeader(header);
    connect(this, &CMyReport::reportHeaderFilter, this, &CCustomerList::OnReportHeaderFilter);
    // The unchecked cast relies on the report holding records derived from CMessageRecord, as
    // those added by FillReport are.
    SetRecordFilter([this](const ReportRecord* record) {
        return filters.empty() || PassesColumnFilters(*static_cast<const CMessageRecord*>(record), filters);
    });
}

CCustomerList::~CCustomerList()
{
    // The records read loadedRows: they go first.
    ResetContent();
}

// The item index is the position in catalogue, not the entry's own itemIndex, so that
// CatalogueEntry can use it as a subscript.
std::vector<ReportColumnInfo> CCustomerList::ColumnInfos() const
{
    std::vector<ReportColumnInfo> infos;
    infos.reserve(catalogue.size());
    for (size_t i = 0; i < catalogue.size(); ++i) {
        ReportColumnInfo info;
        info.caption = catalogue[i].listctrlcolumnname;
        info.fieldName = catalogue[i].databasecolumnname;
        info.itemIndex = static_cast<int>(i);
        info.shown = catalogue[i].isshow;
        info.columnType = catalogue[i].columntype;
        infos.push_back(info);
    }
    return infos;
}

// Replaces catalogue as well as returning the columns: ColumnInfos reads the member, so the
// assignment has to come first.
std::vector<ReportColumnInfo> CCustomerList::BuiltInColumns()
{
    catalogue = BuildCustomerColumns();
    return ColumnInfos();
}

// The built-in list fixes which columns exist and in what order. A stored row overrides the entry
// of the same name, ignoring case; stored rows without a match are dropped, and columns without a
// stored row keep their built-in values.
std::vector<CustomerColumnInfo> CCustomerList::StoredCatalogue()
{
    std::vector<CustomerColumnInfo> entries = BuildCustomerColumns();
    for (const CustomerColumnInfo& stored : LoadListCtrlColumns()) {
        for (CustomerColumnInfo& entry : entries) {
            if (entry.databasecolumnname.compare(stored.databasecolumnname, Qt::CaseInsensitive) == 0) {
                // The next assignment copies the whole stored row, so the built-in index is saved
                // and put back.
                const int itemIndex = entry.itemIndex;
                entry = stored;
                entry.itemIndex = itemIndex;
                break;
            }
        }
    }
    return entries;
}

std::vector<ReportColumnInfo> CCustomerList::StoredColumns()
{
    catalogue = StoredCatalogue();
    return ColumnInfos();
}

void CCustomerList::DefineColumns()
{
    RebuildColumns(BuiltInColumns());
}

void CCustomerList::ReloadColumns()
{
    RebuildColumns(StoredColumns());
    // The layout is applied to columns that already exist, hence after the rebuild. SaveLayout
    // later passes on the result kept here.
    appliedColumns = ApplyColumnLayout(ColumnInfos());
}

void CCustomerList::SaveLayout()
{
    SaveColumnLayout(appliedColumns);
}

// A column can appear twice, as companyname does when its own column is visible; ReadShownColumns
// drops such repeats. Filtered columns are included even when hidden, since the filters test them.
QStringList CCustomerList::ColumnsToRead() const
{
    // What the rows show and what the list's commands check for every customer; the rest of a
    // customer is read when a command asks for the whole customer.
    QStringList columns{QStringLiteral("companyname"), QStringLiteral("seller"), QStringLiteral("isshare")};
    auto add = [this, &columns](int itemIndex) {
        if (const CustomerColumnInfo* entry = CatalogueEntry(itemIndex))
            columns << entry->databasecolumnname;
    };
    const ReportColumns* shown = GetColumns();
    for (int i = 0; i < shown->GetCount(); ++i)
        if (shown->GetAt(i)->IsVisible())
            add(shown->GetAt(i)->GetItemIndex());
    for (const ColumnFilterInfo& filter : filters)
        add(filter.column);
    return columns;
}

// Reads into a local list first, so a failed query leaves the previous rows and records as they
// were. After a success FillReport has to follow to show the new rows.
bool CCustomerList::Load(const SqlCondition& where)
{
    EngineRowList<CustomerInfo> rows;
    if (!LoadCustomerRowsWhere(where, &rows, ColumnsToRead())) {
        ShowMessage(CustomerQueryFailedText());
        return false;
    }
    // The list shows the rows of the last FillReport until the next one.
    if (shownRows)
        shownRows->Keep(std::move(loadedRows));
    // The store was built on the address of loadedRows; with the old rows moved into it, the
    // member can be refilled without changing what existing records show.
    shownRows.reset();
    loadedRows = std::move(rows);
    // A new query may bring back customers that RemoveRecords had taken out.
    leftCustomers.clear();
    return true;
}

// Can run again without a new Load; customers in leftCustomers then stay out. Records carry the
// row number, not their own position: with row 1 of three left out, records 0 and 1 show rows 0
// and 2.
void CCustomerList::FillReport()
{
    ResetContent();
    shownRows = std::make_shared<CustomerRowStore>(&loadedRows);
    const int count = static_cast<int>(loadedRows.size());
    for (int i = 0; i < count; ++i)
        if (leftCustomers.isEmpty() || !leftCustomers.contains(loadedRows.KeyAt(static_cast<size_t>(i))))
            AddRecord(new CMessageRecordCustomer(shownRows, i));
    ApplyColumnFilters();
}

void CCustomerList::ApplyColumnFilters()
{
    filterDescription = ColumnFiltersDescription(filters);
    Populate();
}

QString CCustomerList::CountLineText() const
{
    const QString description = filterDescription.trimmed();
    if (description.isEmpty())
        return QStringLiteral("数目: %1").arg(GetRowCount());
    // The description goes in with the last arg, so a "%1" inside it is shown as it is and not
    // taken for a placeholder.
    return QStringLiteral("数目: %1, 查询条件: %2").arg(GetRowCount()).arg(filterDescription);
}

// The pointer reaches into catalogue and is good until BuiltInColumns or StoredColumns assigns it
// anew.
const CustomerColumnInfo* CCustomerList::CatalogueEntry(int itemIndex) const
{
    if (itemIndex < 0 || itemIndex >= static_cast<int>(catalogue.size()))
        return nullptr;
    return &catalogue[static_cast<size_t>(itemIndex)];
}

CMessageRecordCustomer* CCustomerList::CustomerRecord(ReportRecord* record)
{
    return dynamic_cast<CMessageRecordCustomer*>(record);
}

namespace {

// The cells of the id, 单位名称, 领用人 and 共享给: every load reads them, for the commands.
const std::vector<int>& CommandCells()
{
    // Worked out on first use and kept. Cells are found by the member they read, so a changed cell
    // order needs no change here.
    static const std::vector<int> found = [] {
        std::vector<int> cells;
        const std::vector<RecordCell<CustomerInfo>>& all = CustomerCells();
        for (size_t c = 0; c < all.size(); ++c)
            for (const RowMember<CustomerInfo> member : {RowMember<CustomerInfo>(&CustomerInfo::customerid),
                                                         RowMember<CustomerInfo>(&CustomerInfo::companyname),
                                                         RowMember<CustomerInfo>(&CustomerInfo::seller),
                                                         RowMember<CustomerInfo>(&CustomerInfo::isshare)})
                if (all[c].read && all[c].source && *all[c].source == member)
                    cells.push_back(static_cast<int>(c));
        return cells;
    }();
    return found;
}

} // namespace

// Command cells plus those of visible columns, narrowed to cells that can be read back and whose
// column the loaded rows hold. Without that last test a column not loaded would pass for an empty
// value.
std::vector<int> CCustomerList::ListedCells() const
{
    std::vector<bool> listed(CustomerCells().size(), false);
    for (const int c : CommandCells())
        listed[static_cast<size_t>(c)] = true;
    const ReportColumns* columns = GetColumns();
    for (int i = 0; i < columns->GetCount(); ++i) {
        const int c = columns->GetAt(i)->GetItemIndex();
        if (columns->GetAt(i)->IsVisible() && c >= 0 && c < static_cast<int>(listed.size()))
            listed[static_cast<size_t>(c)] = true;
    }
    std::vector<int> cells;
    const std::vector<RecordCell<CustomerInfo>>& all = CustomerCells();
    for (size_t c = 0; c < all.size(); ++c)
        if (listed[c] && all[c].read && all[c].source &&
            (!loadedRows.LacksColumns() || loadedRows.PositionOf(*all[c].source) >= 0))
            cells.push_back(static_cast<int>(c));
    return cells;
}

// Leaves info untouched when the record is not a customer's; members without a cell in the list
// keep what they held.
void CCustomerList::ReadCells(ReportRecord* record, const std::vector<int>& cells, CustomerInfo* info)
{
    if (CMessageRecordCustomer* r = CustomerRecord(record))
        for (const int c : cells)
            CustomerCells()[static_cast<size_t>(c)].read(r, c, info);
}

// Costs no query, but just the id, name, seller and share members are filled; the rest stay at
// their defaults.
CustomerInfo CCustomerList::CheckedInfoOf(ReportRecord* record)
{
    CustomerInfo info;
    ReadCells(record, CommandCells(), &info);
    return info;
}

// Falls back on the values of the listed cells when the customer could not be read; the caller is
// not told which it got.
CustomerInfo CCustomerList::InfoOf(ReportRecord* record) const
{
    CustomerInfo info;
    CCommandCustomers(*this, {record}).Info(record, &info);
    return info;
}

// False covers two cases, both already reported to the user. If the read failed or the record is
// no customer's, the list stays as it is; if the customer is no longer stored, ShowStored is run
// to take its record out.
bool CCustomerList::WholeInfoOf(ReportRecord* record, CustomerInfo* info)
{
    const CCommandCustomers now(*this, {record});
    if (!CustomerRecord(record) || !now.ok()) {
        ShowMessage(CustomerQueryFailedText());
        return false;
    }
    if (!now.Info(record, info)) {
        ShowStored({record});
        ShowMessage(CustomerGoneText());
        return false;
    }
    return true;
}

// Returns 0 for anything but a customer record; callers collecting ids skip values that are not
// above 0.
int CCustomerList::IdOf(ReportRecord* record)
{
    CMessageRecordCustomer* r = CustomerRecord(record);
    return r ? r->CustomerId() : 0;
}

// Reads the customers again and updates their records, removing those no longer stored. A
// non-empty written narrows the read to those columns. False means the query failed and no record
// was touched; without a valid id there is nothing to do and the result is true.
bool CCustomerList::ShowStored(const std::vector<ReportRecord*>& records, int* gone,
                               const QStringList& written)
{
    if (gone)
        *gone = 0;
    std::vector<int> ids;
    ids.reserve(records.size());
    for (ReportRecord* record : records)
        if (const int id = IdOf(record); id > 0)
            ids.push_back(id);
    if (ids.empty())
        return true;
    // The columns written, or those the loaded rows hold (all of them when they hold every one).
    const QStringList columns =
        !written.isEmpty() ? written : (loadedRows.LacksColumns() ? loadedRows.ColumnNames() : QStringList());
    EngineRowList<CustomerInfo> stored;
    if (!EngineRowList<CustomerInfo>::ReadKeys(ids, &stored, columns)) {
        ShowMessage(CustomerQueryFailedText());
        return false;
    }
    // Goes before the loop, because RowChanged makes a record show its row from loadedRows, which
    // must hold the new values by then.
    loadedRows.Refresh(stored);
    QHash<int, int> rowOf;
    rowOf.reserve(static_cast<qsizetype>(stored.size()));
    for (size_t r = 0; r < stored.size(); ++r)
        rowOf.insert(stored.KeyAt(r), static_cast<int>(r));
    std::vector<ReportRecord*> left;
    for (ReportRecord* record : records) {
        CMessageRecordCustomer* r = CustomerRecord(record);
        if (!r)
            continue;
        const int id = r->CustomerId();
        const int at = rowOf.value(id, -1);
        if (at < 0) {
            left.push_back(r);
            continue;
        }
        // A record of the loaded rows shows its row as refreshed there; any other its own copy.
        int row = -1;
        // The record must belong to the current store and its row must still carry this id.
        // Between Load and FillReport shownRows is null, so the records take the other branch.
        if (shownRows && r->ShowsRowOf(shownRows.get(), &row) && row >= 0 &&
            static_cast<size_t>(row) < loadedRows.size() && loadedRows.KeyAt(static_cast<size_t>(row)) == id)
            r->RowChanged();
        else
            r->ShowRow(stored.At(static_cast<size_t>(at)));
    }
    if (gone)
        *gone = static_cast<int>(left.size());
    if (left.empty()) {
        viewport()->update();
        return true;
    }
    RemoveRecords(left);
    Q_EMIT rowsFiltered();
    return true;
}

// Notes the ids in leftCustomers, so a later FillReport on the same rows does not bring them back.
void CCustomerList::RemoveRecords(const std::vector<ReportRecord*>& records)
{
    std::vector<int> indices;
    indices.reserve(records.size());
    for (ReportRecord* record : records)
        if (CustomerRecord(record)) {
            leftCustomers.insert(IdOf(record));
            indices.push_back(record->GetIndex());
        }
    // From the last record up: the records after one removed need not move.
    std::sort(indices.begin(), indices.end(), std::greater<int>());
    // A record passed twice would otherwise cost its neighbour: a second RemoveAt(5) would hit the
    // record that moved up from 6. unique needs the sorted order.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (const int index : indices)
        GetRecords()->RemoveAt(index);
    Populate();
}

// An id of 0 would match records that are not customers, since IdOf returns 0 for them.
std::vector<ReportRecord*> CCustomerList::RecordsOf(int customerid) const
{
    std::vector<ReportRecord*> found;
    const ReportRecords* records = GetRecords();
    for (int i = 0; i < records->GetCount(); ++i)
        if (IdOf(records->GetAt(i)) == customerid)
            found.push_back(records->GetAt(i));
    return found;
}

// Fetches the visible or filtered columns that loadedRows lacks and joins them in, without running
// the query of Load again. Returns true when nothing was missing; after a failed read the rows
// stay as they were.
bool CCustomerList::ReadShownColumns()
{
    if (loadedRows.empty() || !loadedRows.LacksColumns())
        return true;
    QStringList missing;
    for (const QString& column : ColumnsToRead())
        if (!loadedRows.ColumnNames().contains(column, Qt::CaseInsensitive) &&
            !missing.contains(column, Qt::CaseInsensitive))
            missing << column;
    if (missing.isEmpty())
        return true;
    std::vector<int> ids;
    ids.reserve(loadedRows.size());
    for (size_t i = 0; i < loadedRows.size(); ++i)
        ids.push_back(loadedRows.KeyAt(i));
    EngineRowList<CustomerInfo> read;
    if (!EngineRowList<CustomerInfo>::ReadKeys(ids, &read, missing)) {
        ShowMessage(CustomerQueryFailedText());
        return false;
    }
    // The cells of those columns that were made before (a row laid out as the column showed)
    // show nothing read: they are made again from the rows.
    std::vector<int> cellsRead;
    const std::vector<RecordCell<CustomerInfo>>& cells = CustomerCells();
    // Collected before JoinColumns, as afterwards the columns just read cannot be told from those
    // held before. If phone was missing and is now read, its position goes from -1 to 0 or more
    // and its cells are forgotten; a column still not held is struck off again by erase_if.
    for (size_t c = 0; c < cells.size(); ++c)
        if (cells[c].source && loadedRows.PositionOf(*cells[c].source) < 0)
            cellsRead.push_back(static_cast<int>(c));
    loadedRows.JoinColumns(read);
    std::erase_if(cellsRead, [this, &cells](int c) { return loadedRows.PositionOf(*cells[c].source) < 0; });
    const ReportRecords* records = GetRecords();
    for (int r = 0; r < records->GetCount(); ++r)
        for (const int c : cellsRead)
            records->GetAt(r)->ForgetItem(c);
    viewport()->update();
    return true;
}

// Hands out the selected customers in record order. The test runs from the end of the selection
// back and stops at the first refusal, leaving *records unchanged. It gets what CheckedInfoOf
// fills, so it must not depend on other members.
bool CCustomerList::CollectSelected(std::vector<ReportRecord*>* records,
                                    const std::function<bool(const CustomerInfo&)>& test) const
{
    const std::vector<ReportRecord*> selected = GetSelectedRecords();
    std::vector<ReportRecord*> collected;
    collected.reserve(selected.size());
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (!CustomerRecord(*it))
            continue;
        if (test && !test(CheckedInfoOf(*it)))
            return false;
        collected.push_back(*it);
    }
    std::sort(collected.begin(), collected.end(),
              [](const ReportRecord* a, const ReportRecord* b) { return a->GetIndex() < b->GetIndex(); });
    *records = std::move(collected);
    return true;
}

// Uses the same condition as the record filter set in the constructor; the two have to change
// together. The order is that of GetRecords.
std::vector<ReportRecord*> CCustomerList::ShownRecords() const
{
    std::vector<ReportRecord*> shown;
    const ReportRecords* records = GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        ReportRecord* r = records->GetAt(i);
        if (filters.empty() || PassesColumnFilters(*static_cast<const CMessageRecord*>(r), filters))
            shown.push_back(r);
    }
    return shown;
}

void CCustomerList::OnReportHeaderFilter(int x, int y)
{
    ReportColumn* column = HitTestHeaderColumn(QPoint(x, y));
    if (!column)
        return;
    QMenu menu(this);
    QAction* none = menu.addAction(QStringLiteral("不过滤"));
    QAction* filter = menu.addAction(QStringLiteral("过滤"));
    QAction* chosen = ExecMenu(&menu, mapToGlobal(QPoint(x, y)));
    // A menu closed without a choice matches neither action and changes nothing.
    if (chosen == none)
        RunHeaderFilterCommand(column->GetItemIndex(), kNoFilterCommand);
    else if (chosen == filter)
        RunHeaderFilterCommand(column->GetItemIndex(), kFilterCommand);
}

// True means the filters were applied anew and rowsFiltered was emitted. A cancelled dialog, an
// unknown command or a column type without a dialog returns false with filters as they were.
bool CCustomerList::RunHeaderFilterCommand(int itemIndex, int command)
{
    if (command == kNoFilterCommand) {
        DropColumnFilter(&filters, itemIndex);
        ApplyColumnFilters();
        Q_EMIT rowsFiltered();
        return true;
    }
    const CustomerColumnInfo* entry = CatalogueEntry(itemIndex);
    if (command != kFilterCommand || !entry)
        return false;
    const QString caption = entry->listctrlcolumnname;
    const QString title = QStringLiteral("过滤 %1").arg(caption);
    // The column type picks the dialog: 0 asks for text, 1 offers values to check, 2 takes a date
    // after, a date before or both.
    switch (entry->columntype) {
    case 0: {
        CDialogFilterText dialog(this);
        dialog.filterCaption = title;
        if (ExecModal(&dialog) != IDOK)
            return false;
        SetColumnFilter(&filters, MakeTextColumnFilter(itemIndex, caption, dialog.filterText));
        break;
    }
    case 1: {
        CDialogFilterComb dialog(this);
        dialog.filterCaption = title;
        dialog.filterValues = LoadTreeParameters(0, entry->databasecolumnname);
        if (ExecModal(&dialog) != IDOK)
            return false;
        SetColumnFilter(&filters, MakeValueColumnFilter(itemIndex, caption, dialog.checkedValues));
        break;
    }
    case 2: {
        CDialogFilterTime dialog(this);
        dialog.filterCaption = title;
        dialog.afterLabel = QStringLiteral("%1大于").arg(caption);
        dialog.beforeLabel = QStringLiteral("%1小于").arg(caption);
        if (ExecModal(&dialog) != IDOK)
            return false;
        SetColumnFilter(&filters,
                        MakeDateColumnFilter(itemIndex, caption, dialog.useAfter != 0, dialog.afterText,
                                             dialog.useBefore != 0, dialog.beforeText));
        break;
    }
    default:
        return false;
    }
    // A filter on a column the rows lack reads it first.
    ReadShownColumns();
    ApplyColumnFilters();
    Q_EMIT rowsFiltered();
    return true;
}

// One read covers the records of a command and, with no columns named, fetches whole customers.
// m_listed is taken at the same time, so Info can fall back on the list's cells without keeping
// the list.
CCommandCustomers::CCommandCustomers(const CCustomerList& list, const std::vector<ReportRecord*>& records)
    : m_listed(list.ListedCells())
{
    std::vector<int> ids;
    ids.reserve(records.size());
    for (ReportRecord* record : records)
        if (const int id = CCustomerList::IdOf(record); id > 0)
            ids.push_back(id);
    m_ok = EngineRowList<CustomerInfo>::ReadKeys(ids, &m_stored);
    m_rowOf.reserve(static_cast<qsizetype>(m_stored.size()));
    for (size_t r = 0; r < m_stored.size(); ++r)
        m_rowOf.insert(m_stored.KeyAt(r), static_cast<int>(r));
}

// Returns true with the stored customer. False means it was not read, and info then holds what the
// list's cells give; ok() tells a failed query from a customer that is gone.
bool CCommandCustomers::Info(ReportRecord* record, CustomerInfo* info) const
{
    if (const int row = m_rowOf.value(CCustomerList::IdOf(record), -1); row >= 0) {
        *info = m_stored.At(static_cast<size_t>(row));
        return true;
    }
    *info = CustomerInfo();
    CCustomerList::ReadCells(record, m_listed, info);
    return false;
}
