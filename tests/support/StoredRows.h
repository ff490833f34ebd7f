#pragma once

// Every row of every table of data.db, read so that two readings are equal only when the file holds
// the same values byte for byte: what an untouched save must leave as it was.
#include "data/LocalDatabase.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stored_rows {

// What of data.db a reading takes: the figures (every float column) or every column.
enum class Read
{
    Figures,
    Everything,
};

// Each cell with its storage class and, for a REAL, all the digits that make it; the columns of
// `moves` ("delivery.deliverytime") left out: what the command is meant to change.
inline QStringList StoredRows(const QStringList& moves = {}, Read read = Read::Everything)
{
    using namespace Qt::StringLiterals;
    QStringList tables;
    EXPECT_TRUE(g_localDb.StepQuery(u"select name from sqlite_master where type = 'table' order by name"_s,
                                    {}, [&](const CSqliteRowView& row) { tables << row.Text(0); }));
    QStringList rows;
    for (const QString& table : tables) {
        QStringList columns;
        std::vector<bool> figure;
        EXPECT_TRUE(g_localDb.StepQuery(
            u"select name, type from pragma_table_info(?)"_s, {table}, [&](const CSqliteRowView& row) {
                columns << row.Text(0);
                figure.push_back(row.Text(1).compare(u"float"_s, Qt::CaseInsensitive) == 0);
            }));
        EXPECT_TRUE(g_localDb.StepQuery(
            u"select * from \"%1\" order by rowid"_s.arg(table), {},
            [&](const CSqliteRowView& row) {
                QStringList cells;
                for (int c = 0; c < row.ColumnCount(); ++c) {
                    if (moves.contains(table + u'.' + columns[c]) || (read == Read::Figures && !figure[c]))
                        continue;
                    const SqliteCell cell = row.Cell(c);
                    cells << columns[c] + u'=' +
                                 (cell.type == SqliteType::Float
                                      ? u"r"_s + QString::number(cell.real, 'g', 17)
                                      : QString::number(static_cast<int>(cell.type)) + row.Text(c));
                }
                rows << table + u' ' + row.Text(0) + u": "_s + cells.join(u' ');
            }))
            << table.toStdString();
    }
    return rows;
}

// The rows one reading has and the other has not, as they were (-) and as they are (+).
inline std::string Moved(const QStringList& before, const QStringList& after)
{
    using namespace Qt::StringLiterals;
    const QSet<QString> was(before.begin(), before.end());
    const QSet<QString> is(after.begin(), after.end());
    QStringList moved;
    for (const QString& row : before)
        if (!is.contains(row))
            moved << u"- "_s + row;
    for (const QString& row : after)
        if (!was.contains(row))
            moved << u"+ "_s + row;
    return moved.join(u'\n').toStdString();
}

} // namespace stored_rows
