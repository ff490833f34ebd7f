#pragma once

#include "common/TreeParamInfo.h"

#include <QString>

#include <functional>
#include <vector>

// The SQL of the category values (treeparametes) and of the tables that hold them by caption.
// Every value is bound; column names are checked against the schema first.

// The rows of one value set, in table order. `ok` false when the query failed.
std::vector<TreeParamInfo> ReadTreeParameters(int treetype, const QString& dbname, bool* ok = nullptr);

// The row with that id; false when the query failed or there is none (`row` is then left alone).
bool ReadTreeParam(int id, TreeParamInfo* row);
// Inserts the row; the new row id, or 0 when the insert failed.
int InsertTreeParam(const TreeParamInfo& row);
// False when the statement failed or no row has the id.
bool UpdateTreeParamName(int id, const QString& name);
// Re-parents the children of `oldName` within one value set only (sets of different treetype may
// share a dbname: receipt and payment types both use yingshoutype). False when the statement
// failed; a value without children is a success.
bool RenameChildParents(const QString& newName, const QString& dbname, int treetype, const QString& oldName);
// False when the statement failed or no row has the id.
bool DeleteTreeParam(int id);

// How many records hold `value` in the table that keeps the values of (dbname, treetype):
// fees, filemanage, yingshourecord (of the set's own kind), prepayshou (likewise), product,
// contactrecord, transactionlog or customers. -1 when the count cannot be read (no such table
// column, or the query failed): callers must then refuse to rename or delete.
int CountValueUses(const QString& dbname, const QString& value, int treetype);

// Rewrites `oldName` to `newName` in the records of the same table and kind that
// CountValueUses counts. False when the set has no such table column or the statement failed;
// no record holding the value is a success.
bool RenameValueInTables(const QString& dbname, int treetype, const QString& oldName, const QString& newName);

// The editing steps that the value editor and the navigation tree's category menu share. Each
// writes everything or nothing and returns the message to show when it refused or failed, or an
// empty text when it succeeded; the caller changes its tree only on success.

// Inserts `row` (its parentname, name, dbname and treetype) and sets its treeparametersid.
// "添加失败" when the row names no dbname or the insert failed.
QString AddCategoryValue(TreeParamInfo* row);
// Renames the value `value` (its id, dbname, treetype and current name) to `newName`: the row,
// the parentname of its children in the set and every record of the set that holds the old
// caption, in one transaction, together with what `alsoWrite` writes (false from it undoes all).
// "查询使用情况失败，不能修改" when the holding records cannot be reached, "修改失败" when the
// value names no dbname or a statement failed.
QString RenameCategoryValue(const TreeParamInfo& value, const QString& newName,
                            const std::function<bool()>& alsoWrite = {});
// Deletes the value's row unless a record holds its caption: "有客户为 %1, 不能删除" (the same
// words whatever table holds it), "查询使用情况失败，不能删除" when the uses cannot be counted,
// "删除失败" when the value names no dbname or the delete failed.
QString DeleteCategoryValue(const TreeParamInfo& value);
