#pragma once

#include "data/RowTable.h"

#include <algorithm>
#include <variant>
#include <vector>

// An editor's record as it is to be stored, column by column: a column the editor's form gives as
// it gave it when the editor had just opened on the stored record (the user left its field alone,
// whatever the form makes of it: today in a date box where none is stored, the first account where
// none is named, a text trimmed, a figure the form computes) takes the value as it is stored; a
// column the user changed keeps what the form gives now. So a save that changes nothing stores
// every column as it was stored, empty ones alike, and UpdateChangedColumns then writes nothing.
//
//     m_opened = FormBill();                       // once the form shows the stored bill
//     ...
//     PurchaseInfo bill = FormBill();              // at OK
//     KeepUnchangedColumns(purchase, m_opened, &bill);
//     UpdateChangedColumns(purchase, bill);        // only what the user changed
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

// Whether any column the row store writes differs between the row as read and as it is to be
// stored (UpdateChangedColumns would write something).
template <class Row> bool ColumnsChanged(const Row& before, const Row& after)
{
    QString sql;
    QVariantList values;
    return TableOf<Row>().ChangedUpdate(before, after, &sql, &values);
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
