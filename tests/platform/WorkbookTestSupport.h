#pragma once

// Shared by the workbook reader tests.

#include "platform/Workbook.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

// The sheet's rows; expects the read to give `expected`.
inline std::vector<QStringList> Read(const QString& path, const QString& sheet,
                                     WorkbookError expected = WorkbookError::None)
{
    std::vector<QStringList> rows;
    WorkbookError error = WorkbookError::Damaged;
    const bool ok = ReadWorkbookSheet(path, sheet, &rows, &error);
    EXPECT_EQ(ok, expected == WorkbookError::None) << path.toStdString();
    EXPECT_EQ(error, expected) << path.toStdString();
    return rows;
}

inline QString WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows as readable lines for a failure message; long cells are shortened.
inline std::string Dump(const std::vector<QStringList>& rows)
{
    std::string out;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells.append(cell.size() > 60 ? cell.left(60) + QStringLiteral("…(%1)").arg(cell.size()) : cell);
        out += "  [" + cells.join(QStringLiteral(" | ")).toStdString() + "]\n";
    }
    return out;
}

// EXPECT_TRUE(SameRows(actual, expected)) prints both sets of rows readably when they differ.
inline testing::AssertionResult SameRows(const std::vector<QStringList>& actual,
                                         const std::vector<QStringList>& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "rows read:\n"
                                       << Dump(actual) << "rows expected:\n"
                                       << Dump(expected);
}
