#include "data/Sqlite.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>

const char* GetSqliteCodeName(int code)
{
    switch (code) {
    case SQLITE_OK:
        return "SQLITE_OK";
    case SQLITE_ERROR:
        return "SQLITE_ERROR";
    case SQLITE_INTERNAL:
        return "SQLITE_INTERNAL";
    case SQLITE_PERM:
        return "SQLITE_PERM";
    case SQLITE_ABORT:
        return "SQLITE_ABORT";
    case SQLITE_BUSY:
        return "SQLITE_BUSY";
    case SQLITE_LOCKED:
        return "SQLITE_LOCKED";
    case SQLITE_NOMEM:
        return "SQLITE_NOMEM";
    case SQLITE_READONLY:
        return "SQLITE_READONLY";
    case SQLITE_INTERRUPT:
        return "SQLITE_INTERRUPT";
    case SQLITE_IOERR:
        return "SQLITE_IOERR";
    case SQLITE_CORRUPT:
        return "SQLITE_CORRUPT";
    case SQLITE_NOTFOUND:
        return "SQLITE_NOTFOUND";
    case SQLITE_FULL:
        return "SQLITE_FULL";
    case SQLITE_CANTOPEN:
        return "SQLITE_CANTOPEN";
    case SQLITE_PROTOCOL:
        return "SQLITE_PROTOCOL";
    case SQLITE_EMPTY:
        return "SQLITE_EMPTY";
    case SQLITE_SCHEMA:
        return "SQLITE_SCHEMA";
    case SQLITE_TOOBIG:
        return "SQLITE_TOOBIG";
    case SQLITE_CONSTRAINT:
        return "SQLITE_CONSTRAINT";
    case SQLITE_MISMATCH:
        return "SQLITE_MISMATCH";
    case SQLITE_MISUSE:
        return "SQLITE_MISUSE";
    case SQLITE_NOLFS:
        return "SQLITE_NOLFS";
    case SQLITE_AUTH:
        return "SQLITE_AUTH";
    case SQLITE_FORMAT:
        return "SQLITE_FORMAT";
    case SQLITE_RANGE:
        return "SQLITE_RANGE";
    case SQLITE_ROW:
        return "SQLITE_ROW";
    case SQLITE_DONE:
        return "SQLITE_DONE";
    case CSqliteException::WrapperError:
        return "SQLITE_WRAPPER_ERROR";
    default:
        return "UNKNOWN_ERROR";
    }
}

CSqliteException::CSqliteException(int code, const QString& detail)
    : m_code(code),
      m_message(
          QStringLiteral("%1[%2]: %3").arg(QLatin1String(GetSqliteCodeName(code))).arg(code).arg(detail))
{
}

namespace {

[[noreturn]] void RaiseWrapper(const char* text)
{
    throw CSqliteException(CSqliteException::WrapperError, QLatin1String(text));
}

QString EngineMessage(sqlite3* db)
{
    const char* m = db ? sqlite3_errmsg(db) : nullptr;
    return m ? QString::fromUtf8(m) : QString();
}

QVariant ColumnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qlonglong>(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(stmt, i);
        return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt, i)));
    }
    default:
        return QVariant();
    }
}

// The numeric prefix of a text, as the engine reads it when a text is asked for as a number.
double LeadingReal(const QString& text)
{
    const QByteArray b = text.trimmed().toLatin1();
    return std::strtod(b.constData(), nullptr);
}

qlonglong LeadingInteger(const QString& text)
{
    const QByteArray b = text.trimmed().toLatin1();
    int i = 0;
    bool negative = false;
    if (i < b.size() && (b[i] == '-' || b[i] == '+')) {
        negative = b[i] == '-';
        ++i;
    }
    qlonglong n = 0;
    for (; i < b.size() && b[i] >= '0' && b[i] <= '9'; ++i) {
        if (n > (std::numeric_limits<qlonglong>::max() - 9) / 10)
            break;
        n = n * 10 + (b[i] - '0');
    }
    return negative ? -n : n;
}

} // namespace

int SqliteToInt(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::LongLong:
        return static_cast<int>(value.toLongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isnan(d))
            return 0;
        if (d >= 2147483647.0)
            return std::numeric_limits<int>::max();
        if (d <= -2147483648.0)
            return std::numeric_limits<int>::min();
        return static_cast<int>(d);
    }
    default: {
        const QString t = value.toString();
        // The engine reads "3.7" as 3 and "1e3" as 1000: a real prefix that is integral.
        const double d = LeadingReal(t);
        if (std::fabs(d) < 9.2e18 && t.contains(QLatin1Char('.')) == false &&
            !t.contains(QLatin1Char('e'), Qt::CaseInsensitive))
            return static_cast<int>(LeadingInteger(t));
        return SqliteToInt(QVariant(d));
    }
    }
}

double SqliteToFloat(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0.0;
    case QMetaType::LongLong:
        return static_cast<double>(value.toLongLong());
    case QMetaType::Double:
        return value.toDouble();
    default:
        return LeadingReal(value.toString());
    }
}

QString SqliteToText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double: {
        // The engine's text of a real: 15 significant digits, ".0" on integral values.
        const double d = value.toDouble();
        QString s = QString::number(d, 'g', 15);
        if (std::isfinite(d) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
            s += QStringLiteral(".0");
        return s;
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

int BindParams(sqlite3_stmt* stmt, const QVariantList& params, int first)
{
    const int count = sqlite3_bind_parameter_count(stmt);
    int taken = 0;
    for (int i = 1; i <= count; ++i) {
        const int at = first + taken;
        if (at >= params.size()) {
            sqlite3_bind_null(stmt, i);
            continue;
        }
        const QVariant& v = params[at];
        ++taken;
        if (v.isNull() && v.typeId() != QMetaType::QString) {
            sqlite3_bind_null(stmt, i);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            sqlite3_bind_int64(stmt, i, v.toLongLong());
            break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            sqlite3_bind_int64(stmt, i, static_cast<sqlite3_int64>(v.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(stmt, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            sqlite3_bind_blob(stmt, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray b = v.toString().toUtf8();
            sqlite3_bind_text(stmt, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    return taken;
}

// ---------------------------------------------------------------- CSqliteQuery

CSqliteQuery::CSqliteQuery(CSqliteQuery&& other) noexcept
{
    *this = std::move(other);
}

CSqliteQuery& CSqliteQuery::operator=(CSqliteQuery&& other) noexcept
{
    if (this == &other)
        return *this;
    try {
        Finalize();
    } catch (const CSqliteException&) {
    }
    m_db = other.m_db;
    m_stmt = other.m_stmt;
    m_eof = other.m_eof;
    m_columnCount = other.m_columnCount;
    m_ownsStatement = other.m_ownsStatement;
    other.m_stmt = nullptr;
    other.m_ownsStatement = false;
    other.m_eof = true;
    other.m_columnCount = 0;
    return *this;
}

CSqliteQuery::~CSqliteQuery()
{
    try {
        Finalize();
    } catch (const CSqliteException&) {
    }
}

void CSqliteQuery::CheckStatement() const
{
    if (!m_stmt)
        RaiseWrapper("Null Virtual Machine pointer");
}

bool CSqliteQuery::Eof() const
{
    CheckStatement();
    return m_eof;
}

int CSqliteQuery::NextRow()
{
    CheckStatement();
    const int r = sqlite3_step(m_stmt);
    if (r == SQLITE_DONE) {
        m_eof = true;
    } else if (r == SQLITE_ROW) {
        m_eof = false;
    } else {
        const int code = sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        m_eof = true;
        throw CSqliteException(code, EngineMessage(m_db));
    }
    return r;
}

int CSqliteQuery::FieldIndex(const QString& name) const
{
    CheckStatement();
    if (!name.isEmpty()) {
        const QByteArray wanted = name.toUtf8();
        for (int i = 0; i < m_columnCount; ++i) {
            const char* c = sqlite3_column_name(m_stmt, i);
            if (c && wanted == c)
                return i;
        }
    }
    RaiseWrapper("Invalid field name requested");
}

int CSqliteQuery::FieldDataType(int index) const
{
    CheckStatement();
    if (index < 0 || index > m_columnCount - 1)
        RaiseWrapper("Invalid field index requested");
    // A cursor at its end has no current row: every field reads as NULL.
    return m_eof ? SQLITE_NULL : sqlite3_column_type(m_stmt, index);
}

int CSqliteQuery::GetIntField(const QString& name, int nullValue) const
{
    const int i = FieldIndex(name);
    return FieldDataType(i) == SQLITE_NULL ? nullValue : SqliteToInt(ColumnValue(m_stmt, i));
}

double CSqliteQuery::GetFloatField(const QString& name, double nullValue) const
{
    const int i = FieldIndex(name);
    return FieldDataType(i) == SQLITE_NULL ? nullValue : sqlite3_column_double(m_stmt, i);
}

QString CSqliteQuery::GetStringField(const QString& name, const QString& nullValue) const
{
    const int i = FieldIndex(name);
    return FieldDataType(i) == SQLITE_NULL ? nullValue : SqliteToText(ColumnValue(m_stmt, i));
}

void CSqliteQuery::Finalize()
{
    if (!m_stmt || !m_ownsStatement)
        return;
    const int code = sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_eof = true;
    if (code != SQLITE_OK)
        throw CSqliteException(code, EngineMessage(m_db));
}

// ---------------------------------------------------------------- CSqliteTable

CSqliteTable::CSqliteTable(CSqliteTable&& other) noexcept
{
    *this = std::move(other);
}

CSqliteTable& CSqliteTable::operator=(CSqliteTable&& other) noexcept
{
    if (this == &other)
        return *this;
    m_hasResults = other.m_hasResults;
    m_columns = std::move(other.m_columns);
    m_index = std::move(other.m_index);
    m_rows = std::move(other.m_rows);
    other.Finalize();
    return *this;
}

void CSqliteTable::CheckResults() const
{
    if (!m_hasResults)
        RaiseWrapper("Null Results pointer");
}

int CSqliteTable::NumRows() const
{
    CheckResults();
    return static_cast<int>(m_rows.size());
}

int CSqliteTable::NumFields() const
{
    CheckResults();
    return static_cast<int>(m_columns.size());
}

int CSqliteTable::ColumnIndex(const QString& name) const
{
    return m_index.value(name, -1);
}

void CSqliteTable::AddColumn(const QString& name)
{
    if (!name.isEmpty() && !m_index.contains(name))
        m_index.insert(name, static_cast<int>(m_columns.size()));
    m_columns.append(name);
}

const QVariant& CSqliteTable::Value(int row, int column) const
{
    return m_rows.at(static_cast<size_t>(row)).at(column);
}

void CSqliteTable::Finalize()
{
    m_hasResults = false;
    m_columns.clear();
    m_index.clear();
    m_rows.clear();
    m_rows.shrink_to_fit();
}

// ---------------------------------------------------------------- CSqliteDatabase

CSqliteDatabase::CSqliteDatabase() = default;

CSqliteDatabase::~CSqliteDatabase()
{
    Close();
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
    sqlite3_close(m_db);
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

// ---------------------------------------------------------------- CSqliteRowView

int CSqliteRowView::ColumnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString CSqliteRowView::ColumnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

int CSqliteRowView::Int(int index) const
{
    if (sqlite3_column_type(m_stmt, index) == SQLITE_INTEGER)
        return static_cast<int>(sqlite3_column_int64(m_stmt, index)); // as SqliteToInt reads one
    return SqliteToInt(ColumnValue(m_stmt, index));
}

double CSqliteRowView::Float(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, index);
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_column_int64(m_stmt, index));
    default:
        return SqliteToFloat(ColumnValue(m_stmt, index));
    }
}

QString CSqliteRowView::Text(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_TEXT: {
        // Read once, straight into the string the row keeps: no intermediate value.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        const int bytes = sqlite3_column_bytes(m_stmt, index);
        return bytes == 0 ? QString() : QString::fromUtf8(text, bytes);
    }
    default:
        return SqliteToText(ColumnValue(m_stmt, index));
    }
}

bool CSqliteRowView::Utf8(int index, QByteArrayView* bytes) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_NULL:
        *bytes = {};
        return true;
    case SQLITE_TEXT:
        *bytes = QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index)),
                                sqlite3_column_bytes(m_stmt, index));
        return true;
    default:
        return false;
    }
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
