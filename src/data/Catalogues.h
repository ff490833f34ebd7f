#pragma once

#include "data/Rows.h"

#include <QString>

#include <vector>

// Column catalogues and category values as the database holds them, and the built-in column
// lists compiled into the program. Forms take a built-in list and overlay each catalogue row on
// the entry whose database column equals it ignoring case.
//
// Every loader returns the rows in the database's order; a failed query or an empty table gives
// an empty vector, and a form then works from the built-in list alone.

std::vector<CustomerColumnInfo> LoadListCtrlColumns(); // itemIndex stays 0
std::vector<ContractColumnInfo> LoadDeclareContactColumns();
std::vector<ContactRecordColumnInfo> LoadContactRecordColumns();
std::vector<ColumnFieldInfo> LoadProductColumns(); // column asscustomer into assdbcustomer
std::vector<ColumnFieldInfo> LoadTradeColumns();
std::vector<ColumnFieldInfo> LoadTradeProductColumns(); // column dbname into dbname

std::vector<TreeParamInfo> LoadAllTreeParameters();
std::vector<TreeParamInfo> LoadTreeParametersByType(int treetype);
// The roots (empty parentname) of one tree type.
std::vector<TreeParamInfo> LoadTreeRootParameters(int treetype);
// The values of one choice list: its tree type and the data column it fills.
std::vector<TreeParamInfo> LoadTreeParameters(int treetype, const QString& dbname);

// Where a catalogue table keeps what its column-settings dialog changes. Names are the program's
// own, never the user's. Members left null are columns the table does not have.
struct FieldCatalogueTable
{
    const char* table;
    const char* key;
    const char* caption;
    const char* dbname;
    int treetype; // the category of its value lists in treeparametes
    const char* asscustomer = nullptr;
    const char* assdbcustomer = nullptr;
    const char* instoragefill = nullptr;
};
// The catalogues whose settings a form writes: products (productcolumn), orders (tradecolumns) and
// contact records (contactrecordcolumn).
const FieldCatalogueTable& ProductCatalogueTable();
const FieldCatalogueTable& TradeCatalogueTable();
const FieldCatalogueTable& ContactRecordCatalogueTable();

// Writes the settings of the catalogue rows (id 0: a row that only places a control, skipped), in
// one transaction: shown flag, database column, unique and required flags and the table's other
// columns; a shown row its caption too, a hidden one keeps its stored caption, and a hidden value
// list gives up its values. False, with nothing written, when a statement fails.
bool SaveFieldCatalogue(const FieldCatalogueTable& table, const std::vector<ColumnFieldInfo>& rows);

// Every customer column with its cell position in the customer row record (itemIndex 0 to 43);
// code that needs a column's cell looks it up here, never in loaded rows.
std::vector<CustomerColumnInfo> BuildCustomerColumns();
// One entry: the contract number of a quotation.
std::vector<ContractColumnInfo> BuildContractColumns();
std::vector<ContactRecordColumnInfo> BuildContactRecordColumns();
std::vector<ColumnFieldInfo> BuildProductColumns();
std::vector<ColumnFieldInfo> BuildTransactionColumns();
// The other costs (selfcost0 to 5) and incomes (selfrecv0 to 5) of a transaction line.
std::vector<ColumnFieldInfo> BuildOtherCostColumns();

// The captions of the numbered spare columns (n counts from 1): "自定义字符n", "自定义选择框n",
// "自定义时间n", "自定义收入n".
QString SpareTextCaption(int n);
QString SpareChoiceCaption(int n);
QString SpareTimeCaption(int n);
QString SpareIncomeCaption(int n);
