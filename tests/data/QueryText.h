#pragma once

#include "data/LocalDatabase.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Test reading aids: the first row of a query as "a|b|c" (the named columns as text), and a
// single number. They fail the test when the query fails.
inline QString FirstRowText(const QString& sql, const QStringList& columns, const QVariantList& params = {})
{
    if (!g_localDb.ExecQuery(sql, params)) {
        ADD_FAILURE() << "query failed: " << sql.toStdString();
        return {};
    }
    if (g_localDb.GetRowCount() == 0)
        return QStringLiteral("<none>");
    QStringList values;
    for (const QString& column : columns) {
        QString value;
        g_localDb.GetStringField(column, &value);
        values << value;
    }
    return values.join(QLatin1Char('|'));
}

inline int CountOf(const QString& sql, const QVariantList& params = {})
{
    if (!g_localDb.ExecQuery(sql, params)) {
        ADD_FAILURE() << "query failed: " << sql.toStdString();
        return -1;
    }
    g_localDb.GetRowCount();
    int n = 0;
    g_localDb.GetIntField(QStringLiteral("n"), &n);
    return n;
}

inline int RowsIn(const QString& table)
{
    return CountOf(QStringLiteral("select count(*) as n from ") + table);
}
