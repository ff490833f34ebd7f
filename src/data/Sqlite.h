#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The name of an SQLite result code ("SQLITE_BUSY"), "SQLITE_WRAPPER_ERROR" for 1000 and
// "UNKNOWN_ERROR" for any code it does not know.
const char* GetSqliteCodeName(int code);

// Raised by the access classes on every engine failure and every misuse. The message is
// "%s[%d]: %s": code name, code, detail.
class CSqliteException
{
public:
    static constexpr int WrapperError = 1000;

    CSqliteException(int code, const QString& detail);
    virtual ~CSqliteException() = default;

    int errorCode() const { return m_code; }
    const QString& errorMessage() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

// A forward-only cursor over a statement that the connection prepared. Values are read by
// column name (case matters); NULL gives the caller's value for NULL.
class CSqliteQuery
{
public:
    CSqliteQuery() = default;
    CSqliteQuery(const CSqliteQuery&) = delete;
    CSqliteQuery& operator=(const CSqliteQuery&) = delete;
    CSqliteQuery(CSqliteQuery&& other) noexcept;
    // Hand-over: finalizes this cursor's own statement first, then takes the other's.
    CSqliteQuery& operator=(CSqliteQuery&& other) noexcept;
    virtual ~CSqliteQuery();

    bool Eof() const;
    int NextRow();
    int NumFields() const { return m_columnCount; }
    int FieldIndex(const QString& name) const;
    int FieldDataType(int index) const;
    int GetIntField(const QString& name, int nullValue = 0) const;
    double GetFloatField(const QString& name, double nullValue = 0.0) const;
    QString GetStringField(const QString& name, const QString& nullValue = {}) const;
    // Gives the statement back; an engine error raised while stepping is reported here.
    void Finalize();

private:
    friend class CSqliteDatabase;
    void CheckStatement() const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_eof = true;
    int m_columnCount = 0;
    bool m_ownsStatement = false;
};

// The whole result of a statement, held in memory with the engine's value types, so that its
// row count is known before the first row is read and the statement runs only once.
class CSqliteTable
{
public:
    CSqliteTable() = default;
    CSqliteTable(const CSqliteTable&) = delete;
    CSqliteTable& operator=(const CSqliteTable&) = delete;
    CSqliteTable(CSqliteTable&& other) noexcept;
    CSqliteTable& operator=(CSqliteTable&& other) noexcept;
    virtual ~CSqliteTable() = default;

    int NumRows() const;
    int NumFields() const;
    bool HasResults() const { return m_hasResults; }
    const QStringList& ColumnNames() const { return m_columns; }
    // -1 when the result has no column of that name (case matters).
    int ColumnIndex(const QString& name) const;
    // The value of a cell with the engine's type: null, qlonglong, double, QString or QByteArray.
    const QVariant& Value(int row, int column) const;
    void Finalize();

private:
    friend class CSqliteDatabase;
    void CheckResults() const;

    void AddColumn(const QString& name);

    bool m_hasResults = false;
    QStringList m_columns;
    // Column name to its first position: readers look a column up by name for every cell.
    QHash<QString, int> m_index;
    std::vector<QVariantList> m_rows;
};

// The type of a value as the engine stores it (the numbers of SQLITE_INTEGER ... SQLITE_NULL).
enum class SqliteType : unsigned char
{
    Integer = 1,
    Float = 2,
    Text = 3,
    Blob = 4,
    Null = 5,
};

// One value of a result row as the engine gave it: its type and the one part of it that type
// has (the bytes of a text, UTF-8, or of a blob). The bytes belong to whoever handed the value
// out, and are valid as long as that says.
struct SqliteCell
{
    SqliteType type = SqliteType::Null;
    qint64 integer = 0;
    double real = 0.0;
    QByteArrayView bytes;
};

// A value read as another type, as the in-memory result converts it (SqliteToInt and the
// others below): NULL is 0 or empty, a text is read for the number it starts with, a number
// is written as the engine writes it.
int SqliteCellInt(const SqliteCell& cell);
double SqliteCellFloat(const SqliteCell& cell);
QString SqliteCellText(const SqliteCell& cell);

// The current row of a statement being stepped by CSqliteDatabase::StepRows, read by column
// position straight from the engine (valid only inside the callback that receives it). Values
// convert as the in-memory result converts them.
class CSqliteRowView
{
public:
    explicit CSqliteRowView(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    int ColumnCount() const;
    QString ColumnName(int index) const;
    // The value of a column: its type, asked once, then read through that type's own accessor;
    // the bytes stay valid until the next step.
    SqliteCell Cell(int index) const;
    // The values of the first `count` columns, as Cell gives them.
    void Cells(SqliteCell* cells, int count) const;
    int Int(int index) const;
    double Float(int index) const;
    QString Text(int index) const;
    // The UTF-8 bytes of a text value (none for NULL) as the engine holds them, valid until
    // the next step; false for a value of another type (read that with Text).
    bool Utf8(int index, QByteArrayView* bytes) const;

private:
    sqlite3_stmt* m_stmt;
};

// Conversions the engine applies when a value of one type is read as another.
int SqliteToInt(const QVariant& value);
double SqliteToFloat(const QVariant& value);
QString SqliteToText(const QVariant& value);

// The connection. Every statement takes its values as bound parameters ("?"), in order; a text
// of several statements takes them statement after statement.
class CSqliteDatabase
{
public:
    // How long a statement waits for another process that holds data.db locked before it fails
    // with SQLITE_BUSY. Short, because every statement runs on the GUI thread: the window shows
    // its failure message instead of freezing while a backup or another tool holds the file.
    static constexpr int kBusyTimeoutMs = 2000;

    CSqliteDatabase();
    CSqliteDatabase(const CSqliteDatabase&) = delete;
    CSqliteDatabase& operator=(const CSqliteDatabase&) = delete;
    virtual ~CSqliteDatabase();

    // Opens (and creates) the file, UTF-8 name; busy timeout kBusyTimeoutMs. Raises on failure.
    int Open(const QString& fileName);
    // Finalizes the cached statements and closes the connection. Raises when the engine cannot
    // close it (a cursor that is not finalized): the connection then stays open and usable.
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // Runs every statement of the text; returns the change count of the last INSERT, UPDATE or
    // DELETE on the connection. The values must match the placeholders: a statement short of
    // values, or values left after the last one, raises before that statement runs (the ones
    // before it have run; a DbTransaction makes the whole text one change).
    int ExecDml(const QString& sql, const QVariantList& params = {});
    // These run the first statement of the text; a count of values other than its placeholders
    // raises. A statement that does not compile raises with the engine's own text.
    CSqliteQuery ExecQuery(const QString& sql, const QVariantList& params = {});
    int ExecScalar(const QString& sql, const QVariantList& params = {});
    CSqliteTable GetTable(const QString& sql, const QVariantList& params = {});
    // Runs the first statement of the text and hands every row to onRow as the engine steps
    // it, holding no result: big lists read straight into their row structures this way.
    // Returns the number of rows. Raises like GetTable (a failure while stepping included).
    int StepRows(const QString& sql, const QVariantList& params,
                 const std::function<void(const CSqliteRowView&)>& onRow);
    bool TableExists(const QString& table);
    qint64 LastInsertRowId() const;
    int BusyTimeout() const { return m_busyTimeout; }

    sqlite3* Handle() const { return m_db; }

private:
    void CheckOpen() const;
    // A prepared statement for the first statement of the text; `tail` gets the rest. Single
    // statements are cached per text and come back reset.
    sqlite3_stmt* Compile(const QString& sql, QString* tail, bool* cached);
    void Release(sqlite3_stmt* stmt, bool cached);
    void ClearCache();
    [[noreturn]] void Raise(int code, const QString& detail) const;
    // A text whose placeholders do not match the values given never runs: a missing value
    // would silently become NULL and an extra one would be dropped.
    [[noreturn]] void RaiseParamCount(qsizetype given, qsizetype wanted, const QString& statement) const;

    sqlite3* m_db = nullptr;
    int m_busyTimeout = kBusyTimeoutMs;
    std::unordered_map<std::string, sqlite3_stmt*> m_cache;
};

// Binds values to a prepared statement, from position `first` on; returns how many it took.
int BindParams(sqlite3_stmt* stmt, const QVariantList& params, int first);
