#pragma once

#include "data/PurchaseRows.h"
#include "data/RowTable.h"
#include "data/SqlCondition.h"

#include <QString>
#include <QStringList>

#include <vector>

// The supplier's columns; its two totals are no columns: only a select that computes them under
// their names fills them.
template <> const RowTable<SupplierInfo>& TableOf<SupplierInfo>();

// Suppliers: loading them (with their purchase totals where a list shows them), the search of
// the supplier list and chooser, the writes and the rights of a change.

// The search fields of the supplier list and chooser, in their drop-down order.
QStringList SupplierSearchFields();
// The text of a supplier that search field `index` compares; empty for an index out of range.
QString SupplierSearchText(const SupplierInfo& supplier, int index);
// Keeps, in order, the suppliers whose chosen field contains the text (case-sensitive); an
// empty or blank text keeps all.
void FilterSuppliers(std::vector<SupplierInfo>* rows, int fieldIndex, const QString& text);

// The suppliers the visible-rows condition lets through, then those without owner, each once
// (all of them for an empty condition). With totals, each carries the sums of its purchases'
// amounts and still-to-pay amounts, counted in cents by one grouped query. False (with the rows
// read so far) when a query failed.
bool LoadSuppliers(const SqlCondition& visible, bool withTotals, std::vector<SupplierInfo>* out);
// One supplier with its totals; id 0 when there is none.
SupplierInfo LoadSupplier(int suppliertabletid);

// Writes; the totals are never written. Insert gives the new id (0 on failure).
int InsertSupplier(const SupplierInfo& supplier);
bool UpdateSupplier(const SupplierInfo& supplier);
// A new supplier and the products it supplies, in one transaction: the supplier takes its new id,
// each product the supplier's id. False (nothing written) on failure.
bool InsertSupplierWithProducts(SupplierInfo& supplier, const std::vector<SupplyProductInfo>& products);
bool DeleteSupplier(int suppliertabletid);

// Whether the current user may change this supplier: the editing right, and for a
// supplier another member added the right to change others' suppliers (the administrator holds
// both). False after the refusal was shown: `refused` without the editing right,
// "您没有权限修改他人的权限" for another member's supplier.
bool MayChangeSupplier(const SupplierInfo& supplier, const QString& refused);
