#pragma once

#include <QString>
#include <QVariant>

#include <vector>

// Small builders behind the table write helpers: every value is bound, column names come from
// the helpers' own code, never from input.

// One column and its value.
struct SqlField
{
    const char* column;
    QVariant value;
};

// An amount as the stored statements carry it: rounded to two decimals (as "%.2f" writes it).
QVariant Amount(double value);

// "insert into <table> (c1, c2, ...) values(?, ?, ...)"; the rows changed, 0 on failure.
int InsertRow(const char* table, const std::vector<SqlField>& fields);

// "update <table> set c1 = ?, ... where <idColumn> = ?"; the rows changed, 0 on failure or
// when no row has the id.
int UpdateRow(const char* table, const std::vector<SqlField>& fields, const char* idColumn, int id);
