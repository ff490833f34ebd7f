#include "data/SqlWrite.h"

#include "data/LocalDatabase.h"

#include <QStringList>

QVariant Amount(double value)
{
    // The same rounding as "%.2f", so 2.346 is stored as 2.35.
    return QString::number(value, 'f', 2).toDouble();
}

int InsertRow(const char* table, const std::vector<SqlField>& fields)
{
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (const SqlField& f : fields) {
        columns << QLatin1String(f.column);
        marks << QStringLiteral("?");
        values << f.value;
    }
    const QString sql = QStringLiteral("insert into ") + QLatin1String(table) + QStringLiteral(" (") +
                        columns.join(QStringLiteral(", ")) + QStringLiteral(") values(") +
                        marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    return g_localDb.ExecSql(sql, values);
}

int UpdateRow(const char* table, const std::vector<SqlField>& fields, const char* idColumn, int id)
{
    QStringList sets;
    QVariantList values;
    for (const SqlField& f : fields) {
        sets << QLatin1String(f.column) + QStringLiteral(" = ?");
        values << f.value;
    }
    values << id;
    const QString sql = QStringLiteral("update ") + QLatin1String(table) + QStringLiteral(" set ") +
                        sets.join(QStringLiteral(", ")) + QStringLiteral(" where ") +
                        QLatin1String(idColumn) + QStringLiteral(" = ?");
    return g_localDb.ExecSql(sql, values);
}
