#pragma once

#include "data/SqlCondition.h"
#include "data/Sqlite.h"
#include "platform/AppPaths.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>

class MoneySum;
class StoredAmountSum;

// The one database object over data.db. Every value reaches SQL as a bound parameter ("?").
// One result is current at a time: ExecQuery replaces it, ExecSql leaves it in place.
//
// Reading:   if (!g_localDb.ExecQuery(sql, {a, b})) { ShowMessage(...); return; }
//            if (g_localDb.GetRowCount() == 0) return;
//            while (!g_localDb.IsEof()) { g_localDb.GetStringField("name", &name); g_localDb.NextRow(); }
// Writing:   0 from ExecSql is a failure (or no row matched); Execute tells the two apart;
//            GetLastInsertId() after an insert.
//
// Nothing here raises: every failure, engine errors and misuse alike, is a false or empty result
// with its text in LastError(), so no exception can reach the event loop. The caller shows its
// own failure message.
//
// sharedwith(isshare, name) is a function of the connection too: 1 when the share list holds the
// member name (IsSharedWith in data/SharedHelpers.h, the one rule of C++ and SQL alike).
//
// SQL-Server's datediff is a function of the connection: datediff('day', a, b) gives the whole
// days from the date of a to the date of b (the calendar day each starts with, StoredDayOf in
// platform/Clock.h: the first ten characters "yyyy-MM-dd", or a day written without zero padding
// such as "2026-12-2"); the unit is ignored; NULL when either date does not parse. Write the unit
// quoted.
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
    // Finalizes the result and closes the connection (the clear-all-data command). False, with
    // LastError(), when the engine keeps the connection (a statement of the raw connection not
    // finalized): it then stays open and usable.
    bool Close();
    bool IsOpen() const { return db.IsOpen(); }

    // Creates the table when it is missing; records in tableCreated whether it did.
    bool EnsureTable(const QString& name, const QString& createSql);

    // Runs a SELECT once and keeps its rows as the current result. False when the engine
    // rejects or fails the statement, or when the values do not match its placeholders.
    bool ExecQuery(const QString& sql, const QVariantList& params = {});
    // Runs a SELECT and hands each row to onRow as the engine steps it, keeping no result (the
    // current result stays as it was). For big lists that read straight into their records.
    // False, with LastError(), when the statement fails; rows handed over before stay handed.
    bool StepQuery(const QString& sql, const QVariantList& params,
                   const std::function<void(const CSqliteRowView&)>& onRow);
    // The current result's row count (as often as asked); 0 with LastError() set when there is
    // no result.
    int GetRowCount();
    // Without a result IsEof is true, NextRow does nothing and the getters give 0 or the empty
    // text; a column the result lacks gives 0 or the empty text too. Each sets LastError().
    bool IsEof() const;
    void NextRow();
    void GetIntField(const QString& column, int* value) const;
    void GetFloatField(const QString& column, double* value) const;
    void GetStringField(const QString& column, QString* value) const;
    // A sum the statement made with amountsum(...), exact (never wrapping); any other value as
    // the amount it holds (Money::FromDouble), 0.00 for none.
    void GetAmountSumField(const QString& column, MoneySum* value) const;
    // A sum the statement made with amountsumexact(...) (or amountsum), exactly, to be added to
    // other sums of stored amounts; any other value as the cents it shows (a REAL by its shortest
    // digits, a text by its own), nothing for none.
    void GetAmountSumField(const QString& column, StoredAmountSum* value) const;
    // Whether the current result has the column (case matters); no result has none.
    bool HasField(const QString& column) const
    {
        return table.HasResults() && table.ColumnIndex(column) >= 0;
    }
    // The column of the table whose name equals `column` ignoring case, as the table spells it;
    // empty when there is none or the look-up fails. Answers are kept until the schema changes
    // (by this connection or another) or the file is closed: a check that runs for every row
    // of an import asks the engine's catalogue once. The current result stays as it was.
    QString ColumnName(const QString& tableName, const QString& column);
    // The changed-row count of the last INSERT, UPDATE or DELETE of the text; 0 on failure.
    int ExecSql(const QString& sql, const QVariantList& params = {});
    // Like ExecSql, but tells a failure (false) from a statement that changed no row (true,
    // *changed 0).
    bool Execute(const QString& sql, const QVariantList& params = {}, int* changed = nullptr);

    // Transactions nest: an inner begin becomes a savepoint. Each returns 1 on success and 0
    // on failure. Every begin, failed or not, is ended by one commit or rollback: while a level
    // whose begin failed is open, or after the engine dropped the transaction on its own, every
    // statement fails, so nothing is written outside the transaction the caller asked for.
    // A commit that fails rolls its level back and leaves the connection usable.
    int BeginTransaction();
    int CommitTransaction();
    int RollbackTransaction();
    qint64 GetLastInsertRowId() const;

    // The database file; tests and the clear-all-data command use it.
    const QString& Path() const { return path; }
    void SetPath(const QString& file) { path = file; }
    bool TableCreated() const { return tableCreated != 0; }
    // The message of the last failure: SQLite's own text as "%s[%d]: %s" (code name, code,
    // detail), or DatabaseBusyText() followed by it when another process held the file. For
    // diagnostics; it never holds bound values.
    const QString& LastError() const { return lastError; }

    // The raw connection. Its access classes raise CSqliteException: for tests only.
    CSqliteDatabase& Connection() { return db; }

private:
    bool HasResult() const;
    int FieldIndex(const QString& column) const;
    void Fail(const CSqliteException& e);
    void Misuse(const char* detail) const;
    // Why statements are refused right now (empty when they run).
    QString RefusalReason() const;
    // Rolls back the innermost level (depth `level`) after its commit or a statement failed.
    void RollBackLevel(int level);

    QString path;
    CSqliteDatabase db;
    CSqliteTable table;
    int current = -1; // current row of the result; -1 when there is none
    int tableCreated = 0;
    int rowCount = 0;
    // ColumnName's answers ("table\ncolumn" as asked) and the schema version they hold for.
    QHash<QString, QString> columnNames;
    int columnNamesVersion = -1;
    int transactionDepth = 0;  // levels the engine holds open
    int failedDepth = 0;       // levels whose begin failed, inside the open ones
    mutable QString lastError; // misuse of the const readers is recorded too
};

extern CLocalDatabase g_localDb;

// The row id of the last INSERT on the connection.
qint64 GetLastInsertId();

// Deletes a closed database file with its rollback journal and, if any, its write-ahead log and
// shared-memory file: the side files first, so that when one cannot go the database stays whole,
// and no journal of old pages is left beside a new file of the same name. 0 when none of them
// is left (a file that is not there counts as gone), else the system's error number for the
// first file that stayed.
int RemoveDatabaseFiles(const QString& path);

// "数据库正忙，请稍后再试": how LastError() begins when another process held data.db locked
// for longer than the busy timeout.
const QString& DatabaseBusyText();

// Begins a transaction on g_localDb and rolls it back when it goes out of scope uncommitted.
// Never raises: a begin that failed shows in ok(), makes every statement inside the guard fail
// and makes Commit() return false; a failed commit is rolled back.
//
//     DbTransaction transaction;
//     if (!transaction.ok() || !WriteBill(...) || !transaction.Commit()) { ShowMessage(...); return; }
class DbTransaction
{
public:
    DbTransaction();
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;
    bool ok() const { return m_begun; }
    // True when everything since the begin is stored; false when the begin or the commit
    // failed, and then nothing of it is.
    bool Commit();

private:
    bool m_begun = false;
    bool m_done = false;
    bool m_committed = false;
};

// The date comparison expressions. Kind 0: the days from the date of y to the date of x;
// kinds 1, 2, 3: x lies in the same week (weeks start on Monday), month or year as the date y.
// x is an SQL operand (a column name or "?"); for kinds 1 to 3 y is a date value that is bound.
// Any other kind gives an empty condition. The texts are compared as stored, in local time.
SqlCondition BuildDateCondition(const QString& x, const QString& y, int kind);
