#pragma once

#include "data/Sqlite.h"
#include "platform/AppPaths.h"

#include <QString>
#include <QVariantList>

// The one database object over data.db. Every value reaches SQL as a bound parameter ("?").
// One result is current at a time: ExecQuery replaces it, ExecSql leaves it in place.
//
// Reading:   if (!g_localDb.ExecQuery(sql, {a, b})) { ShowMessage(...); return; }
//            if (g_localDb.GetRowCount() == 0) return;
//            while (!g_localDb.IsEof()) { g_localDb.GetStringField("name", &name); g_localDb.NextRow(); }
// Writing:   0 from ExecSql is a failure (or no row matched); GetLastInsertId() after an insert.
//
// SQL-Server's datediff is a function of the connection: datediff('day', a, b) gives the whole
// days from the date of a to the date of b (first ten characters of each, "yyyy-MM-dd"); the
// unit is ignored; NULL when either date does not parse. Write the unit quoted.
class CLocalDatabase
{
public:
    CLocalDatabase();
    ~CLocalDatabase();
    CLocalDatabase(const CLocalDatabase&) = delete;
    CLocalDatabase& operator=(const CLocalDatabase&) = delete;

    // Opens (creating) the file and every missing table, in one transaction that is rolled
    // back on failure. False with the error text set when it fails.
    bool Open(QString* error);
    // Finalizes the result and closes the connection (the clear-all-data command).
    void Close();
    bool IsOpen() const { return db.IsOpen(); }

    // Creates the table when it is missing; records in tableCreated whether it did.
    bool EnsureTable(const QString& name, const QString& createSql);

    // Runs a SELECT once and keeps its rows as the current result. False when the engine
    // rejects or fails the statement.
    bool ExecQuery(const QString& sql, const QVariantList& params = {});
    // The current result's row count; call once per result (a second call raises
    // "Null Results pointer").
    int GetRowCount();
    bool IsEof() const;
    void NextRow();
    void GetIntField(const QString& column, int* value) const;
    void GetFloatField(const QString& column, double* value) const;
    void GetStringField(const QString& column, QString* value) const;
    // The changed-row count of the last INSERT, UPDATE or DELETE of the text; 0 on failure.
    int ExecSql(const QString& sql, const QVariantList& params = {});

    // Transactions nest: an inner begin becomes a savepoint.
    int BeginTransaction();
    int CommitTransaction();
    int RollbackTransaction();
    qint64 GetLastInsertRowId() const;

    // The database file; tests and the clear-all-data command use it.
    const QString& Path() const { return path; }
    void SetPath(const QString& file) { path = file; }
    bool TableCreated() const { return tableCreated != 0; }
    // The message of the last failed statement (for diagnostics; never shown with secrets).
    const QString& LastError() const { return lastError; }

    CSqliteDatabase& Connection() { return db; }

private:
    void CheckResult() const;
    int FieldIndex(const QString& column) const;

    QString path;
    CSqliteDatabase db;
    CSqliteTable table;
    int current = -1; // current row of the result; -1 when there is none
    bool rowCountTaken = false;
    int tableCreated = 0;
    int rowCount = 0;
    int transactionDepth = 0;
    QString lastError;
};

extern CLocalDatabase g_localDb;

// The row id of the last INSERT on the connection.
qint64 GetLastInsertId();

// Begins a transaction on g_localDb and rolls it back when it goes out of scope uncommitted.
class DbTransaction
{
public:
    DbTransaction();
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;
    bool Commit();

private:
    bool m_done = false;
};

// A condition that travels between components: SQL text with "?" placeholders and its values.
struct SqlCondition
{
    QString sql;
    QVariantList params;

    bool isEmpty() const { return sql.trimmed().isEmpty(); }
    // "(a) and (b)"; an empty side is left out.
    SqlCondition operator&&(const SqlCondition& other) const;
    SqlCondition operator||(const SqlCondition& other) const;
};

// The date comparison expressions. Kind 0: the days from the date of y to the date of x;
// kinds 1, 2, 3: x lies in the same week (weeks start on Monday), month or year as the date y.
// x is an SQL operand (a column name or "?"); for kinds 1 to 3 y is a date value that is bound.
// Any other kind gives an empty condition.
SqlCondition BuildDateCondition(const QString& x, const QString& y, int kind);
