/*
 * Builds insert statements from column and value pairs, and tests whether a table has rows.
 */
#include "data/RowIo.h"

#include <QStringList>

namespace rowio {

qint64 InsertRowReturningId(const QString& table, Values values)
{
    QStringList columns;
    QStringList marks;
    QVariantList params;
    // Names, marks and values grow together, so each value binds to its own column.
    for (const auto& [column, value] : values) {
        columns << QString::fromUtf16(column);
        marks << QStringLiteral("?");
        params << value;
    }
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // The id is read straight after the insert, before another insert can replace it.
    if (g_localDb.ExecSql(sql, params) <= 0)
        return 0;
    return g_localDb.GetLastInsertRowId();
}

bool HasRows(const QString& table, bool* ok)
{
    // The table name is one of the program's own; nothing from outside reaches it.
    *ok = g_localDb.ExecQuery(QStringLiteral("select 1 from %1 limit 1").arg(table));
    return *ok && g_localDb.GetRowCount() > 0;
}

} // namespace rowio
