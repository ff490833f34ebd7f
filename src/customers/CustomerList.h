#pragma once

#include "customers/ColumnFilterInfo.h"
#include "data/CustomerRows.h"
#include "data/EngineRowList.h"
#include "data/LocalDatabase.h"
#include "lists/MyReport.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class CMessageRecordCustomer;
class CustomerRowStore;

// The customer list of the customer view and of the customer search dialog: the customer
// columns from the catalogue and the layout file, the rows of the last load (one
// CMessageRecordCustomer each), the column header filters and the count line.
//
// Owner's order: construct with the layout file; LoadColumnLayout(); DefineColumns();
// ReloadColumns(); Load(condition) and FillReport() for each load; SaveLayout() on close.
class CCustomerList : public CMyReport
{
    Q_OBJECT

public:
    // iniFile: the layout file's name in the config folder ("cusview.ini").
    explicit CCustomerList(const QString& iniFile, QWidget* parent = nullptr);
    ~CCustomerList() override;

    // The catalogue of customer columns (entry i is the column with item index i), the column
    // definitions as applied, and the rows of the last load, kept as the engine gave them. The
    // records FillReport makes read their cells from loadedRows where they are: besides Load,
    // change them only by adding rows at the end or by rewriting a row together with its record
    // (SetInfo); after any other change, FillReport.
    std::vector<CustomerColumnInfo> catalogue;
    std::vector<ReportColumnInfo> appliedColumns;
    EngineRowList<CustomerInfo> loadedRows;
    // The header filters, in the order set, and what they add to the count line.
    std::vector<ColumnFilterInfo> filters;
    QString filterDescription;

    // The definitions of the built-in catalogue, and of the built-in catalogue overlaid with the
    // stored column settings (listctrlcolumns); each makes its catalogue the list's.
    std::vector<ReportColumnInfo> BuiltInColumns();
    std::vector<ReportColumnInfo> StoredColumns();
    // The built-in catalogue overlaid with the stored column settings.
    static std::vector<CustomerColumnInfo> StoredCatalogue();
    // The columns of the built-in catalogue.
    void DefineColumns();
    // The built-in catalogue overlaid with the stored column settings (listctrlcolumns), with the
    // saved layout applied.
    void ReloadColumns();
    // Saves the layout of the applied columns to the layout file.
    void SaveLayout();

    // Replaces the loaded rows by the customers of the condition. A failed query shows
    // "查询数据库 customers失败", leaves the rows as they were and returns false.
    bool Load(const SqlCondition& where);
    // Rebuilds the list from the loaded rows; the header filters apply again.
    void FillReport();
    // Applies the header filters to the records of the list and lays the rows out.
    void ApplyColumnFilters();
    // "数目: %d" or "数目: %d, 查询条件: %s" for the rows shown now.
    QString CountLineText() const;

    // The catalogue entry of a column's item index; null outside the catalogue.
    const CustomerColumnInfo* CatalogueEntry(int itemIndex) const;

    // The customer record of a row record of this list (null for another kind).
    static CMessageRecordCustomer* CustomerRecord(ReportRecord* record);
    // The cells a command can take from the list when a customer cannot be read from the table:
    // the id, 单位名称, 领用人 and 共享给, and the columns shown, where the rows hold their values.
    std::vector<int> ListedCells() const;
    // Reads those cells of a record into the members they show; the other members stay. Reads
    // nothing from the table.
    static void ReadCells(ReportRecord* record, const std::vector<int>& cells, CustomerInfo* info);
    // The id, 单位名称, 领用人 and 共享给 of a record as it shows them, the rest as constructed:
    // what the commands check of every selected customer.
    static CustomerInfo CheckedInfoOf(ReportRecord* record);
    // The whole customer of a record as stored when a command starts (read from the table). When
    // the customer cannot be read (gone from the table, or the query failed), the listed members
    // only.
    CustomerInfo InfoOf(ReportRecord* record) const;
    // The same for a command that writes the whole customer back: false when the customer could
    // not be read, after "查询数据库 customers失败" when the query failed, or after "该客户已被删除"
    // when it is gone from the table (its record then leaves the list).
    bool WholeInfoOf(ReportRecord* record, CustomerInfo* info);
    // The customer id of a record (0 for another kind of record), read without the rest.
    static int IdOf(ReportRecord* record);
    // After a write: the records show their customers as stored now, their cells made again by
    // the cells a load makes (the loaded rows take them too, so a refill shows them alike), read
    // in one statement for all the records: the columns written when the write names them (a
    // command over many customers), else every column the rows hold. The records of customers
    // gone from the table leave the list. False, after "查询数据库 customers失败", when the table
    // could not be read (the records then stay as they were). The number of records that left in
    // *gone.
    bool ShowStored(const std::vector<ReportRecord*>& records, int* gone = nullptr,
                    const QStringList& written = {});
    // The records of the customer with that id (a customer listed once has one).
    std::vector<ReportRecord*> RecordsOf(int customerid) const;
    // Takes the records out of the list (their customers deleted, or gone from the table): a
    // refill from the loaded rows does not show those customers again, until the next load.
    void RemoveRecords(const std::vector<ReportRecord*>& records);
    // Reads the columns shown (or filtered) that the loaded rows lack, for every row in one
    // statement: a column shown after the load sorts, filters and exports as one shown before.
    // False, after "查询数据库 customers失败", when the query failed.
    bool ReadShownColumns();
    // The records the user selected, in ascending record order. `test` is asked for each, the
    // last selected first, with the customer as CheckedInfoOf gives it, and ends the walk
    // (returning false) when it refuses one.
    bool CollectSelected(std::vector<ReportRecord*>* records,
                         const std::function<bool(const CustomerInfo&)>& test = {}) const;
    // The records the list shows (the header filters passed), in record order.
    std::vector<ReportRecord*> ShownRecords() const;

    // The header's filter menu at a point of this list ("不过滤" / "过滤").
    void OnReportHeaderFilter(int x, int y);
    // The filter commands of a column: 32958 drops its filter, 32959 asks for one through the
    // filter dialog of the column's kind. False when the column has no filter kind or the
    // dialog was cancelled.
    bool RunHeaderFilterCommand(int itemIndex, int command);

    static constexpr int kNoFilterCommand = 32958;
    static constexpr int kFilterCommand = 32959;

Q_SIGNALS:
    // The rows shown changed (a filter was set or dropped, or rows of customers gone from the
    // table left): the owner writes its count line.
    void rowsFiltered();

private:
    std::vector<ReportColumnInfo> ColumnInfos() const;
    // The columns a load reads: those shown or filtered and those the commands check.
    QStringList ColumnsToRead() const;

    // The rows the records of the last FillReport show (loadedRows, or the rows they replaced).
    std::shared_ptr<CustomerRowStore> shownRows;
    // The customers of the loaded rows whose records left the list since the load.
    QSet<int> leftCustomers;
};

// The whole customers of some records of a customer list as stored when a command over them
// starts, read from the table in one statement for all the records (never rebuilt from the
// list's cells, which may be older). Made for one command: nothing read here outlives it, so the
// next command reads the table again.
class CCommandCustomers
{
public:
    CCommandCustomers(const CCustomerList& list, const std::vector<ReportRecord*>& records);
    // False when the table could not be read.
    bool ok() const { return m_ok; }
    // The customer of one of the records; false when it is not in the table (or the read
    // failed), and then `info` holds the listed members only.
    bool Info(ReportRecord* record, CustomerInfo* info) const;

private:
    std::vector<int> m_listed;
    EngineRowList<CustomerInfo> m_stored;
    QHash<int, int> m_rowOf;
    bool m_ok = false;
};
