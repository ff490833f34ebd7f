#pragma once

#include "data/RowTable.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <algorithm>
#include <type_traits>
#include <variant>
#include <vector>

// An editor's record as it is to be stored, column by column: a column the editor's form gives as
// it gave it when the editor had just opened on the stored record (the user left its field alone,
// whatever the form makes of it: today in a date box where none is stored, the first account where
// none is named, a text trimmed, a figure the form computes) takes the value as it is stored; a
// column the user changed keeps what the form gives now. So a save that changes nothing stores
// every column as it was stored, empty ones alike, and WriteChangedColumns then writes nothing.
//
//     m_opened = FormBill();                       // once the form shows the stored bill
//     ...
//     PurchaseInfo bill = FormBill();              // at OK
//     KeepUnchangedColumns(purchase, m_opened, &bill);
//     WriteChangedColumns(purchase, bill);         // only what the user changed
template <class Row> void KeepUnchangedColumns(const Row& stored, const Row& opened, Row* formed)
{
    for (const ColumnBinding<Row>& c : TableOf<Row>().Columns())
        std::visit(
            [&](auto member) {
                if (opened.*member == formed->*member)
                    formed->*member = stored.*member;
            },
            c.member);
}

// KeepUnchangedColumns for each stored line among `formed` (by its own id), with the line as it
// was stored and as the form gave it when it opened; a new line, or one the form had not opened
// with, stays as formed.
template <class Line>
void KeepUnchangedLines(const std::vector<Line>& stored, const std::vector<Line>& opened,
                        std::vector<Line>* formed)
{
    int Line::*const key = std::get<int Line::*>(TableOf<Line>().Key().member);
    const auto byId = [key](const std::vector<Line>& lines, int id) -> const Line* {
        const auto found =
            std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.*key == id; });
        return found == lines.end() ? nullptr : &*found;
    };
    for (Line& line : *formed) {
        if (line.*key <= 0)
            continue;
        const Line* was = byId(stored, line.*key);
        const Line* form = byId(opened, line.*key);
        if (was && form)
            KeepUnchangedColumns(*was, *form, &line);
    }
}

// Whether a bill's lines differ from the lines as they were stored, in what makes their money or
// count: a line added or removed, or one whose quantity, price, discount, unit ratio or total is no
// longer as stored. A bill's own figures (its amount, its count) follow its lines only then.
template <class Line> bool LinesMoneyChanged(const std::vector<Line>& stored, const std::vector<Line>& now)
{
    int Line::*const key = std::get<int Line::*>(TableOf<Line>().Key().member);
    if (stored.size() != now.size())
        return true;
    for (const Line& l : now) {
        const auto was =
            std::find_if(stored.begin(), stored.end(), [&](const Line& s) { return s.*key == l.*key; });
        if (l.*key <= 0 || was == stored.end())
            return true;
        if (was->num != l.num || was->perprice != l.perprice || was->discount != l.discount ||
            was->unitpercent != l.unitpercent || was->totalprice != l.totalprice)
            return true;
    }
    return false;
}

// The update of the columns the row store writes whose values differ between the row as read
// and as it is to be stored, each compared as the record holds it (an amount of 60.015 read and
// 60.02 to be stored differ, though both are stored as 60.02); a changed amount is written as an
// insert writes it, rounded to the cent. False (sql and values untouched) when none differs.
template <class Row>
bool ChangedColumnsUpdate(const Row& before, const Row& after, QString* sql, QVariantList* values)
{
    const RowTable<Row>& table = TableOf<Row>();
    QStringList updated;
    QVariantList changed;
    for (const ColumnBinding<Row>& c : table.Columns()) {
        if (!(c.use & UpdateUse))
            continue;
        std::visit(
            [&](auto member) {
                if (before.*member == after.*member)
                    return;
                updated << QLatin1String(c.column) + QStringLiteral(" = ?");
                using T = std::decay_t<decltype(after.*member)>;
                if constexpr (std::is_same_v<T, double>)
                    changed << ((c.use & ExactUse) ? QVariant(after.*member) : Amount(after.*member));
                else
                    changed << QVariant::fromValue(after.*member);
            },
            c.member);
    }
    if (updated.isEmpty())
        return false;
    *sql = QStringLiteral("update %1 set %2 where %3 = ?")
               .arg(QLatin1String(table.Name()), updated.join(QStringLiteral(", ")),
                    QLatin1String(table.Key().column));
    changed << QVariant::fromValue(after.*std::get<int Row::*>(table.Key().member));
    *values = changed;
    return true;
}

// Whether any column the row store writes differs between the row as read and as it is to be
// stored (ChangedColumnsUpdate).
template <class Row> bool ColumnsChanged(const Row& before, const Row& after)
{
    QString sql;
    QVariantList values;
    return ChangedColumnsUpdate(before, after, &sql, &values);
}

// Writes only the columns that changed between the row as read and as it is to be stored
// (ChangedColumnsUpdate) to the row with after's key. Returns the rows changed: 1, or 0 on failure
// or when no row has the key; 1 without a statement when no column changed.
template <class Row> int WriteChangedColumns(const Row& before, const Row& after)
{
    QString sql;
    QVariantList values;
    if (!ChangedColumnsUpdate(before, after, &sql, &values))
        return 1;
    return g_localDb.ExecSql(sql, values);
}

// Whether storing `lines` over the bill's lines as read would write anything: a line added or
// removed, or a column of a stored line changed.
template <class Line> bool LinesChanged(const std::vector<Line>& asRead, const std::vector<Line>& lines)
{
    int Line::*const key = std::get<int Line::*>(TableOf<Line>().Key().member);
    if (asRead.size() != lines.size())
        return true;
    for (const Line& l : lines) {
        const auto was =
            std::find_if(asRead.begin(), asRead.end(), [&](const Line& r) { return r.*key == l.*key; });
        if (l.*key <= 0 || was == asRead.end() || ColumnsChanged(*was, l))
            return true;
    }
    return false;
}
