// The cursor, the loaded table and the row view of the SQLite access classes.
#include "data/Sqlite.h"
#include "data/SqliteEngine.h"

#include <sqlite3.h>

using sqlite_engine::ColumnValue;
using sqlite_engine::EngineMessage;
using sqlite_engine::RaiseWrapper;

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
    sqlite3_value* value = sqlite3_column_value(m_stmt, index); // see Utf8
    if (sqlite3_value_type(value) == SQLITE_INTEGER)
        return static_cast<int>(sqlite3_value_int64(value)); // as SqliteToInt reads one
    return SqliteToInt(ColumnValue(m_stmt, index));
}

double CSqliteRowView::Float(int index) const
{
    sqlite3_value* value = sqlite3_column_value(m_stmt, index); // see Utf8
    switch (sqlite3_value_type(value)) {
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(value));
    default:
        return SqliteToFloat(ColumnValue(m_stmt, index));
    }
}

QString CSqliteRowView::Text(int index) const
{
    QByteArrayView bytes;
    if (Utf8(index, &bytes))
        // read once, straight into the string the row keeps: no intermediate value
        return bytes.isEmpty() ? QString() : QString::fromUtf8(bytes);
    return SqliteToText(ColumnValue(m_stmt, index));
}

bool CSqliteRowView::Utf8(int index, QByteArrayView* bytes) const
{
    // The value is looked up once and read through its own accessors, which a list of 100,000
    // rows of fifty columns calls millions of times; the connection is used by one thread only
    // (opened without the engine's mutex), so the unprotected value is safe to read.
    sqlite3_value* value = sqlite3_column_value(m_stmt, index);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        *bytes = {};
        return true;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        *bytes = QByteArrayView(text, sqlite3_value_bytes(value));
        return true;
    }
    default:
        return false;
    }
}
