#pragma once

#include "data/KeptColumns.h"
#include "data/RowTable.h"

#include <QString>

#include <set>
#include <variant>
#include <vector>

// The one line store of every bill (orders, quotations, returns, deliveries, purchases, ...).
//
// StoreBillLines writes a bill's lines inside the caller's transaction (DbTransaction), matched by
// their own ids with the lines the bill has stored now: a line without an id (0) is inserted and
// takes its new id, a line with an id updates that line, a stored line no longer among them is
// deleted. Lines are never matched by product, so a product may stand on several lines. Every line
// takes the bill's id in its bill column (billMember).
//
//     DbTransaction transaction;
//     bool ok = transaction.ok() && UpdateRow(order) == 1;
//     ok = ok && StoreBillLines(&TransactionProductInfo::tradeid, order.transactionid, lines);
//     ok = ok && transaction.Commit();
//
// A line whose id the bill has not stored (a line of another bill, one deleted meanwhile, or an id
// given twice) is refused before anything is written. False when it refuses or a statement fails:
// the caller rolls back, so nothing of the bill changes; the lines may then hold ids of inserts
// that were rolled back, so a caller that keeps them works on its own copy.
//
// With `asRead`, the bill's lines as the caller read them, a line found there by its id is written
// only in the columns it changed (WriteChangedColumns), so a line left as it was writes nothing.
template <class Line>
bool StoreBillLines(int Line::*billMember, int billId, std::vector<Line>& lines,
                    const std::vector<Line>* asRead = nullptr)
{
    const RowTable<Line>& table = TableOf<Line>();
    QString billColumn;
    for (const ColumnBinding<Line>& c : table.Columns()) {
        const auto* member = std::get_if<int Line::*>(&c.member);
        if (member && *member == billMember)
            billColumn = QLatin1String(c.column);
    }
    const auto* keyMember = std::get_if<int Line::*>(&table.Key().member);
    if (billColumn.isEmpty() || !keyMember || billId <= 0)
        return false;
    int Line::*const key = *keyMember;
    // Table and column names come from the row table compiled in; the ids are bound.
    const QString keyColumn = QLatin1String(table.Key().column);
    const QString name = QLatin1String(table.Name());

    std::set<int> stored;
    if (!g_localDb.ExecQuery(
            QStringLiteral("select %1 from %2 where %3 = ?").arg(keyColumn, name, billColumn), {billId}))
        return false;
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        int id = 0;
        g_localDb.GetIntField(keyColumn, &id);
        stored.insert(id);
    }
    std::set<int> kept;
    for (const Line& line : lines) {
        const int id = line.*key;
        if (id > 0 && (!stored.count(id) || !kept.insert(id).second))
            return false;
    }

    const QString deleteSql = QStringLiteral("delete from %1 where %2 = ?").arg(name, keyColumn);
    for (int id : stored)
        if (!kept.count(id) && !g_localDb.Execute(deleteSql, {id}))
            return false;
    for (Line& line : lines) {
        line.*billMember = billId;
        if (line.*key > 0) {
            const Line* was = nullptr;
            if (asRead)
                for (const Line& r : *asRead)
                    if (r.*key == line.*key)
                        was = &r;
            if ((was ? WriteChangedColumns(*was, line) : UpdateRow(line)) != 1)
                return false;
            continue;
        }
        if (InsertRowReturningCount(line) != 1)
            return false;
        line.*key = static_cast<int>(GetLastInsertId());
    }
    return true;
}
