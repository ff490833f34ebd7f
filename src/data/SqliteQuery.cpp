// The cursor, the loaded table and the row view of the SQLite access classes.
#include "data/Sqlite.h"
#include "data/SqliteEngine.h"

#include <sqlite3.h>

using sqlite_engine::ColumnValue;
using sqlite_engine::EngineMessage;
using sqlite_engine::RaiseWrapper;

// Reads SQLite results in three ways: a cursor that steps a statement and finds fields by column
// name, a table that holds its rows in memory, and a view that reads the statement's current row
// by position. The cursor holds a raw statement pointer, and one that owns its statement gives it
// back through Finalize, on destruction or when a step fails. The table keeps no statement. The
// view stores no values, so its answers change with every step of the statement.
CSqliteQuery::CSqliteQuery(CSqliteQuery&& other) noexcept
{
    *this = std::move(other);
}

CSqliteQuery& CSqliteQuery::operator=(CSqliteQuery&& other) noexcept
{
    // Without this test a self-move would finalize the statement and then clear it from the only
    // object that had it.
    if (this == &other)
        return *this;
    // The operator is noexcept, so an exception leaving it would end the program; an error from
    // the old statement is dropped here.
    try {
        Finalize();
    } catch (const CSqliteException&) {
    }
    m_db = other.m_db;
    m_stmt = other.m_stmt;
    m_eof = other.m_eof;
    m_columnCount = other.m_columnCount;
    m_ownsStatement = other.m_ownsStatement;
    // The source must forget the statement, or both destructors would finalize it. From here on,
    // reading the source raises the null pointer error.
    other.m_stmt = nullptr;
    other.m_ownsStatement = false;
    other.m_eof = true;
    other.m_columnCount = 0;
    return *this;
}

CSqliteQuery::~CSqliteQuery()
{
    // A destructor must not throw. A caller that needs to see a late engine error calls Finalize
    // itself first.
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
        // Finalizing returns the error code of the failed step. The pointer is cleared before the
        // throw, so the destructor does not finalize again and later calls raise the wrapper
        // error.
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
        // Names are compared as UTF-8 bytes, and the first match wins when two columns share a
        // name. No match raises instead of returning -1, unlike CSqliteTable::ColumnIndex.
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
    // Returning early makes a second call harmless, and leaves alone a statement that this cursor
    // does not own.
    if (!m_stmt || !m_ownsStatement)
        return;
    const int code = sqlite3_finalize(m_stmt);
    // Cleared before the throw below, since the statement is gone even when finalizing reports an
    // error.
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
    // A loaded result with no rows passes and counts 0; only a table that was never loaded, was
    // moved from or was finalized raises.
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
    // The size is read before the append, so it is the new column's position. For columns id,
    // name, id the index holds id at 0 and name at 1, while m_columns keeps all three.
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
    // clear() keeps the vector's capacity; this asks for that memory back as well.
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

namespace {

// The engine's documented way: the type first, then only that type's accessor, so that no value
// is converted on the way (the bytes after the text or blob, as the engine asks).
inline void ReadCell(sqlite3_stmt* stmt, int index, SqliteCell& cell)
{
    // Callers may reuse one cell array for many rows, so the last row's value is wiped first. A
    // NULL column then needs no case of its own.
    cell = {};
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER:
        cell.type = SqliteType::Integer;
        cell.integer = sqlite3_column_int64(stmt, index);
        break;
    case SQLITE_FLOAT:
        cell.type = SqliteType::Float;
        cell.real = sqlite3_column_double(stmt, index);
        break;
    case SQLITE_TEXT: {
        cell.type = SqliteType::Text;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
        cell.bytes = QByteArrayView(text, sqlite3_column_bytes(stmt, index));
        break;
    }
    case SQLITE_BLOB: {
        cell.type = SqliteType::Blob;
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, index));
        cell.bytes = QByteArrayView(blob, sqlite3_column_bytes(stmt, index));
        break;
    }
    default:
        break;
    }
}

} // namespace

SqliteCell CSqliteRowView::Cell(int index) const
{
    SqliteCell cell;
    ReadCell(m_stmt, index, cell);
    return cell;
}

void CSqliteRowView::Cells(SqliteCell* cells, int count) const
{
    for (int i = 0; i < count; ++i)
        ReadCell(m_stmt, i, cells[i]);
}

int CSqliteRowView::Int(int index) const
{
    return SqliteCellInt(Cell(index));
}

double CSqliteRowView::Float(int index) const
{
    return SqliteCellFloat(Cell(index));
}

QString CSqliteRowView::Text(int index) const
{
    return SqliteCellText(Cell(index));
}

bool CSqliteRowView::Utf8(int index, QByteArrayView* bytes) const
{
    const SqliteCell cell = Cell(index);
    // NULL counts as success with no bytes. For an integer the result is false and `bytes` stays
    // untouched, which sends SteppedTextColumn::Read to Text.
    if (cell.type != SqliteType::Null && cell.type != SqliteType::Text)
        return false;
    *bytes = cell.bytes;
    return true;
}
