#pragma once

// The bare scan the list benchmarks compare with.

#include "BenchTiming.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <vector>

// Steps every column of each row of one prepared statement (its `texts` bound to its parameters
// in order) into `rows`. `sql` may hold several statements, separated by ';': each is stepped in
// turn, its parameters bound from the start of `texts`.
inline void StepRows(sqlite3* db, const char* sql, const std::vector<QByteArray>& texts,
                     std::vector<std::vector<QVariant>>* rows)
{
    for (const char* next = sql; next && *next;) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, next, -1, &stmt, &next) != SQLITE_OK)
            break;
        if (!stmt) // only blanks were left
            break;
        const int parameters = sqlite3_bind_parameter_count(stmt);
        for (int i = 0; i < parameters && i < static_cast<int>(texts.size()); ++i)
            sqlite3_bind_text(stmt, i + 1, texts[static_cast<size_t>(i)].constData(),
                              static_cast<int>(texts[static_cast<size_t>(i)].size()), SQLITE_STATIC);
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<QVariant> row;
            row.reserve(static_cast<size_t>(columns));
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    row.emplace_back(sqlite3_column_int64(stmt, i));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(stmt, i));
                    break;
                default:
                    row.emplace_back(
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
                }
            }
            rows->push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
    }
}

// The bare scan: one prepared statement (or several, in turn) stepping every column of each row into memory,
// timed into `times` (opening the file and freeing the rows left out). `texts` are bound to the statement's
// parameters in order.
inline void BareScan(const QString& path, const char* sql, size_t* rowCount, RunTimes* times,
                     const std::vector<QByteArray>& texts = {})
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::vector<QVariant>> rows;
    times->Run([&] { StepRows(db, sql, texts, &rows); });
    *rowCount = rows.size();
    sqlite3_close(db);
}
