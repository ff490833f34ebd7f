#pragma once

#include "common/TreeParamInfo.h"

#include <QString>

#include <vector>

// The SQL of the category values (treeparametes) and of the tables that hold them by caption.
// Every value is bound; column names are checked against the schema first.

// The rows of one value set, in table order. `ok` false when the query failed.
std::vector<TreeParamInfo> ReadTreeParameters(int treetype, const QString& dbname, bool* ok = nullptr);

// Inserts the row; the new row id, or 0 when the insert failed.
int InsertTreeParam(const TreeParamInfo& row);
bool UpdateTreeParamName(int id, const QString& name);
// Re-parents the children of `oldName` within one value set only (sets of different treetype may
// share a dbname: receipt and payment types both use yingshoutype).
void RenameChildParents(const QString& newName, const QString& dbname, int treetype, const QString& oldName);
bool DeleteTreeParam(int id);

// How many records hold `value` in the table that keeps the values of (dbname, treetype):
// fees, filemanage, yingshourecord (of the set's own kind), prepayshou (likewise), product,
// contactrecord, transactionlog or customers. -1 when the count cannot be read (no such table
// column, or the query failed): callers must then refuse to rename or delete.
int CountValueUses(const QString& dbname, const QString& value, int treetype);

// Rewrites `oldName` to `newName` in the records of the same table and kind that
// CountValueUses counts. False when the statement could not run.
bool RenameValueInTables(const QString& dbname, int treetype, const QString& oldName, const QString& newName);
