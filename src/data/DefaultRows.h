#pragma once

#include "data/Rows.h"

#include <vector>

// The rows a new database receives in its settings tables: the global settings row, the six
// column catalogues and the category values with the navigation tree's items. Each builder gives
// its rows in insertion order as the structures the catalogue loaders return (ids 0; fields the
// table does not store keep their constructed values).

std::vector<CustomerColumnInfo> DefaultListCtrlColumns();           // 44 rows
std::vector<ContractColumnInfo> DefaultDeclareContactColumns();     // 8 rows
std::vector<ContactRecordColumnInfo> DefaultContactRecordColumns(); // 29 rows
std::vector<ColumnFieldInfo> DefaultProductColumns();               // 26 rows
std::vector<ColumnFieldInfo> DefaultTradeColumns();                 // 29 rows
std::vector<ColumnFieldInfo> DefaultTradeProductColumns();          // 12 rows
std::vector<TreeParamInfo> DefaultTreeParameters();                 // 177 rows: 89 values, 88 items

// Seeders: each inserts its builder's rows into its table, all or none (one transaction), and
// returns 1, or 0 when an insert failed and nothing was kept. None looks at its table first; the
// seeding driver calls a seeder only for a table without rows.
int SeedGloabset();
int SeedListCtrlColumns();
int SeedDeclareContactColumns();
int SeedContactRecordColumns();
int SeedProductColumns();
int SeedTradeColumns();
int SeedTradeProductColumns();
int SeedTreeParameters();
