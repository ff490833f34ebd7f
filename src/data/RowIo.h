#pragma once

#include "data/LocalDatabase.h"

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>
#include <vector>

// Small reading and writing aids shared by the loaders, catalogues and first-run data.
namespace rowio {

// The named column of the current row of g_localDb's result.
inline int Int(const QString& column)
{
    int value = 0;
    g_localDb.GetIntField(column, &value);
    return value;
}

inline double Float(const QString& column)
{
    double value = 0.0;
    g_localDb.GetFloatField(column, &value);
    return value;
}

inline QString Text(const QString& column)
{
    QString value;
    g_localDb.GetStringField(column, &value);
    return value;
}

// Runs a SELECT and reads every row into one working record with `read`, appending a copy of it
// per row. A failed query and a query without rows give an empty vector; rows come in the
// database's order. The working record is not reset between rows: every column a reader names
// is read again for each row, so only fields no column fills keep their constructed values.
template <class Row, class Reader>
std::vector<Row> LoadRows(const QString& sql, const QVariantList& params, Reader read, Row working = Row())
{
    std::vector<Row> rows;
    if (!g_localDb.ExecQuery(sql, params) || g_localDb.GetRowCount() == 0)
        return rows;
    while (!g_localDb.IsEof()) {
        read(working);
        rows.push_back(working);
        g_localDb.NextRow();
    }
    return rows;
}

using Values = std::initializer_list<std::pair<const char16_t*, QVariant>>;

// Inserts one row naming the given columns (fixed names of the program, never user input), every
// value bound. The new row's id, or 0 when the engine rejected the insert.
qint64 InsertRowReturningId(const QString& table, Values values);

// True when the table holds at least one row; false also when the query fails (see ok).
bool HasRows(const QString& table, bool* ok);

} // namespace rowio
