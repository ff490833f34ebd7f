#pragma once

#include <QString>

#include <span>

// One table of data.db: its name (case as created), CREATE TABLE text and the message
// Open() gives when it cannot be created.
struct SchemaTable
{
    const char16_t* name;
    const char16_t* failMessage;
    const char16_t* createSql;
};

// Every table in creation order; treeguidshow is always last, so whether it had to be created
// tells a new database.
std::span<const SchemaTable> SchemaTables();

// The columns of a table as created (row id first); empty for an unknown table. Used to check
// column names that come from catalogues or settings before they reach SQL.
QStringList SchemaColumns(const QString& table);
bool IsSchemaColumn(const QString& table, const QString& column);

// The indexes of the tables ("create index if not exists ..."), made after the tables whenever a
// file is opened.
std::span<const char16_t* const> SchemaIndexes();

// "glob '...'": true in SQL for a text that starts with a day of the stored form "yyyy-MM-dd"
// (digits where the form has them; "column " + StoredDayGlob()).
QString StoredDayGlob();
// The same for a text merely shaped like that form ("????-??-" and two digits): cheaper, and a text
// of this shape that holds a day at all is of the stored form (StoredDayOf reads no other), so
// "not" this glob finds every day written otherwise. A partial index on those texts of a date
// column holds the very same "not glob" condition, which a query must repeat word for word to use
// it.
QString StoredShapeGlob();

// A column added to a table after files were made without it: "alter table ... add column ...",
// run when a file is opened whose table lacks the column.
struct SchemaAddedColumn
{
    const char16_t* table;
    const char16_t* column;
    const char16_t* alterSql;
};
std::span<const SchemaAddedColumn> SchemaAddedColumns();
