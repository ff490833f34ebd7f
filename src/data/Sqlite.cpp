#include "data/Sqlite.h"
#include "data/SqliteEngine.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>

using sqlite_engine::ColumnValue;
using sqlite_engine::EngineMessage;
using sqlite_engine::LeadingInteger;
using sqlite_engine::RaiseWrapper;

// ---------------------------------------------------------------- CSqliteDatabase

CSqliteDatabase::CSqliteDatabase() = default;

CSqliteDatabase::~CSqliteDatabase()
{
    try {
        Close();
    } catch (const CSqliteException&) {
        // A statement somebody still holds: the engine closes the connection once it is
        // finalized.
        sqlite3_close_v2(m_db);
    }
}

void CSqliteDatabase::Raise(int code, const QString& detail) const
{
    throw CSqliteException(code, detail);
}

void CSqliteDatabase::RaiseParamCount(qsizetype given, qsizetype wanted, const QString& statement) const
{
    Raise(CSqliteException::WrapperError,
          QStringLiteral("Wrong number of bound values: %1 for %2 placeholders in: %3")
              .arg(given)
              .arg(wanted)
              .arg(statement.simplified()));
}

int CSqliteDatabase::Open(const QString& fileName)
{
    Close();
    // A savepoint's undo journal stays in memory up to 4 MiB (the engine's default is 64 KiB)
    // before it moves to a temporary file, where it stays until the transaction ends: an import
    // keeps each row in a savepoint of its own, and once one row spilled every later row waited
    // on file writes. The engine takes this only before its first use; later it keeps its own.
    static const bool journalInMemory = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 4 << 20) == SQLITE_OK;
    Q_UNUSED(journalInMemory);
    const QByteArray name = fileName.toUtf8();
    sqlite3* db = nullptr;
    // One thread uses a connection at a time (workers never touch the database): the engine
    // need not lock the connection around each call, which a list of 100,000 rows makes
    // millions of.
    const int r = sqlite3_open_v2(name.constData(), &db,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (r != SQLITE_OK) {
        const QString message = EngineMessage(db);
        if (db)
            sqlite3_close(db);
        Raise(r, message);
    }
    m_db = db;
    // The file is read through a memory map instead of a copy per page: a search steps through
    // every page of a table of 100,000 customers, and the copies were a fifth of its time. The
    // mapped pages are the system's file cache, shared rather than the process's own memory.
    // Failing to map is harmless: the engine then reads as before.
    sqlite3_exec(m_db, "pragma mmap_size = 268435456", nullptr, nullptr, nullptr);
    return sqlite3_busy_timeout(m_db, m_busyTimeout);
}

void CSqliteDatabase::ClearCache()
{
    for (auto& [text, stmt] : m_cache)
        sqlite3_finalize(stmt);
    m_cache.clear();
}

void CSqliteDatabase::Close()
{
    if (!m_db)
        return;
    ClearCache();
    // While a statement is not finalized the engine keeps the connection, its file handle and
    // its locks: it stays ours and usable, and the caller hears of it.
    if (const int r = sqlite3_close(m_db); r != SQLITE_OK)
        Raise(r, EngineMessage(m_db));
    m_db = nullptr;
}

void CSqliteDatabase::CheckOpen() const
{
    if (!m_db)
        RaiseWrapper("Database not open");
}

sqlite3_stmt* CSqliteDatabase::Compile(const QString& sql, QString* tail, bool* cached)
{
    CheckOpen();
    const QByteArray text = sql.toUtf8();
    const std::string key(text.constData(), static_cast<size_t>(text.size()));
    if (auto it = m_cache.find(key); it != m_cache.end()) {
        *cached = true;
        tail->clear();
        return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    const char* rest = nullptr;
    const int r = sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &stmt, &rest);
    if (r != SQLITE_OK) {
        const QString message = EngineMessage(m_db);
        sqlite3_finalize(stmt);
        Raise(r, message);
    }
    QString remaining;
    if (rest && rest < text.constData() + text.size())
        remaining =
            QString::fromUtf8(rest, static_cast<qsizetype>(text.constData() + text.size() - rest)).trimmed();
    *tail = remaining;
    // Only a text that is exactly one statement is kept for the next call.
    *cached = stmt && remaining.isEmpty() && m_cache.size() < 512;
    if (*cached)
        m_cache.emplace(key, stmt);
    return stmt;
}

void CSqliteDatabase::Release(sqlite3_stmt* stmt, bool cached)
{
    if (!stmt)
        return;
    if (cached) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    } else {
        sqlite3_finalize(stmt);
    }
}

int CSqliteDatabase::ExecDml(const QString& sql, const QVariantList& params)
{
    CheckOpen();
    QString rest = sql;
    int used = 0;
    while (!rest.trimmed().isEmpty()) {
        QString tail;
        bool cached = false;
        sqlite3_stmt* stmt = Compile(rest, &tail, &cached);
        if (stmt) { // null for a text of only comments or semicolons
            // Checked before the statement runs: too few values for it, or values left over
            // after the last statement of the text.
            const int wanted = sqlite3_bind_parameter_count(stmt);
            if (used + wanted > params.size() || (tail.isEmpty() && used + wanted != params.size())) {
                const QString statement = QString::fromUtf8(sqlite3_sql(stmt));
                Release(stmt, cached);
                RaiseParamCount(params.size(), used + wanted, statement);
            }
            used += BindParams(stmt, params, used);
            int r;
            while ((r = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
            if (r != SQLITE_DONE) {
                const QString message = EngineMessage(m_db);
                const int code = sqlite3_extended_errcode(m_db) & 0xFF;
                Release(stmt, cached);
                Raise(code == SQLITE_OK ? r : code, message);
            }
            Release(stmt, cached);
        }
        if (tail == rest)
            break;
        rest = tail;
    }
    if (used != params.size())
        RaiseParamCount(params.size(), used, sql);
    return sqlite3_changes(m_db);
}

CSqliteQuery CSqliteDatabase::ExecQuery(const QString& sql, const QVariantList& params)
{
    CheckOpen();
    // A cursor lives beyond this call, so its statement is never a cached one.
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int pr = sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr);
    if (pr != SQLITE_OK) {
        const QString message = EngineMessage(m_db);
        sqlite3_finalize(stmt);
        Raise(pr, message);
    }
    if (!stmt)
        RaiseWrapper("Null Virtual Machine pointer");
    if (const int wanted = sqlite3_bind_parameter_count(stmt); wanted != params.size()) {
        const QString statement = QString::fromUtf8(sqlite3_sql(stmt));
        sqlite3_finalize(stmt);
        RaiseParamCount(params.size(), wanted, statement);
    }
    BindParams(stmt, params, 0);
    const int r = sqlite3_step(stmt);
    if (r != SQLITE_DONE && r != SQLITE_ROW) {
        const int code = sqlite3_finalize(stmt);
        Raise(code, EngineMessage(m_db));
    }
    CSqliteQuery q;
    q.m_db = m_db;
    q.m_stmt = stmt;
    q.m_eof = r == SQLITE_DONE;
    q.m_columnCount = sqlite3_column_count(stmt);
    q.m_ownsStatement = true;
    return q;
}

int CSqliteDatabase::ExecScalar(const QString& sql, const QVariantList& params)
{
    CSqliteQuery q = ExecQuery(sql, params);
    if (!q.m_stmt)
        RaiseWrapper("Null Virtual Machine pointer");
    if (q.Eof() || q.NumFields() < 1)
        RaiseWrapper("Invalid scalar query");
    const int v = static_cast<int>(LeadingInteger(SqliteToText(ColumnValue(q.m_stmt, 0))));
    q.Finalize();
    return v;
}

int CSqliteDatabase::StepRows(const QString& sql, const QVariantList& params,
                              const std::function<void(const CSqliteRowView&)>& onRow)
{
    CheckOpen();
    QString tail;
    bool cached = false;
    sqlite3_stmt* stmt = Compile(sql, &tail, &cached);
    const int wanted = stmt ? sqlite3_bind_parameter_count(stmt) : 0;
    if (wanted != params.size()) {
        const QString text = stmt ? QString::fromUtf8(sqlite3_sql(stmt)) : sql;
        Release(stmt, cached);
        RaiseParamCount(params.size(), wanted, text);
    }
    if (!stmt)
        return 0;
    BindParams(stmt, params, 0);
    const CSqliteRowView view(stmt);
    int rows = 0;
    int r;
    try {
        while ((r = sqlite3_step(stmt)) == SQLITE_ROW) {
            onRow(view);
            ++rows;
        }
    } catch (...) {
        Release(stmt, cached);
        throw;
    }
    if (r != SQLITE_DONE) {
        const QString message = EngineMessage(m_db);
        const int code = sqlite3_extended_errcode(m_db) & 0xFF;
        Release(stmt, cached);
        Raise(code == SQLITE_OK ? r : code, message);
    }
    Release(stmt, cached);
    return rows;
}

CSqliteTable CSqliteDatabase::GetTable(const QString& sql, const QVariantList& params)
{
    CheckOpen();
    QString tail;
    bool cached = false;
    sqlite3_stmt* stmt = Compile(sql, &tail, &cached);
    CSqliteTable table;
    table.m_hasResults = true;
    const int wanted = stmt ? sqlite3_bind_parameter_count(stmt) : 0;
    if (wanted != params.size()) {
        const QString text = stmt ? QString::fromUtf8(sqlite3_sql(stmt)) : sql;
        Release(stmt, cached);
        RaiseParamCount(params.size(), wanted, text);
    }
    if (!stmt)
        return table;
    BindParams(stmt, params, 0);
    const int columns = sqlite3_column_count(stmt);
    for (int i = 0; i < columns; ++i)
        table.AddColumn(QString::fromUtf8(sqlite3_column_name(stmt, i)));
    int r;
    while ((r = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(ColumnValue(stmt, i));
        table.m_rows.push_back(std::move(row));
    }
    if (r != SQLITE_DONE) {
        const QString message = EngineMessage(m_db);
        const int code = sqlite3_extended_errcode(m_db) & 0xFF;
        Release(stmt, cached);
        Raise(code == SQLITE_OK ? r : code, message);
    }
    Release(stmt, cached);
    return table;
}

bool CSqliteDatabase::TableExists(const QString& table)
{
    return ExecScalar(QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"),
                      {table}) > 0;
}

qint64 CSqliteDatabase::LastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}
