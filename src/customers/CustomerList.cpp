#include "customers/CustomerList.h"
#include "lists/ListTexts.h"

#include "common/DialogFilterComb.h"
#include "common/DialogFilterText.h"
#include "common/DialogFilterTime.h"
#include "customers/CustomerListLoads.h"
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

#include <map>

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
    SetRecordFilter([this](const ReportRecord* record) {
        return filters.empty() || PassesColumnFilters(*static_cast<const CMessageRecord*>(record), filters);
    });
}

CCustomerList::~CCustomerList()
{
    // The records read loadedRows: they go first.
    ResetContent();
}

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

std::vector<ReportColumnInfo> CCustomerList::BuiltInColumns()
{
    catalogue = BuildCustomerColumns();
    return ColumnInfos();
}

std::vector<CustomerColumnInfo> CCustomerList::StoredCatalogue()
{
    std::vector<CustomerColumnInfo> entries = BuildCustomerColumns();
    for (const CustomerColumnInfo& stored : LoadListCtrlColumns()) {
        for (CustomerColumnInfo& entry : entries) {
            if (entry.databasecolumnname.compare(stored.databasecolumnname, Qt::CaseInsensitive) == 0) {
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
    appliedColumns = ApplyColumnLayout(ColumnInfos());
}

void CCustomerList::SaveLayout()
{
    SaveColumnLayout(appliedColumns);
}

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
    shownRows.reset();
    loadedRows = std::move(rows);
    return true;
}

void CCustomerList::FillReport()
{
    ResetContent();
    shownRows = std::make_shared<CustomerRowStore>(&loadedRows);
    const int count = static_cast<int>(loadedRows.size());
    for (int i = 0; i < count; ++i)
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
    return QStringLiteral("数目: %1, 查询条件: %2").arg(GetRowCount()).arg(filterDescription);
}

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

CustomerInfo CCustomerList::InfoOf(ReportRecord* record) const
{
    CustomerInfo info;
    if (CMessageRecordCustomer* r = CustomerRecord(record))
        r->GetInfo(r->GetIndex(), &info);
    return info;
}

bool CCustomerList::WholeInfoOf(ReportRecord* record, CustomerInfo* info) const
{
    CMessageRecordCustomer* r = CustomerRecord(record);
    if (!r || !r->ReadsWholeRow()) {
        ShowMessage(CustomerQueryFailedText());
        return false;
    }
    r->GetInfo(r->GetIndex(), info);
    return true;
}

int CCustomerList::IdOf(ReportRecord* record)
{
    CMessageRecordCustomer* r = CustomerRecord(record);
    return r ? r->CustomerId() : 0;
}

bool CCustomerList::CollectSelected(std::vector<ReportRecord*>* records,
                                    const std::function<bool(const CustomerInfo&)>& test) const
{
    const std::vector<ReportRecord*> selected = GetSelectedRecords();
    std::map<int, ReportRecord*> byIndex;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (!CustomerRecord(*it))
            continue;
        if (test && !test(InfoOf(*it)))
            return false;
        byIndex.emplace((*it)->GetIndex(), *it);
    }
    records->clear();
    for (const auto& [index, record] : byIndex)
        records->push_back(record);
    return true;
}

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
    if (chosen == none)
        RunHeaderFilterCommand(column->GetItemIndex(), kNoFilterCommand);
    else if (chosen == filter)
        RunHeaderFilterCommand(column->GetItemIndex(), kFilterCommand);
}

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
    ApplyColumnFilters();
    Q_EMIT rowsFiltered();
    return true;
}
