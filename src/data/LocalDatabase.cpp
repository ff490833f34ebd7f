#include "data/LocalDatabase.h"

#include "data/Money.h"
#include "data/Schema.h"
#include "data/SharedHelpers.h"
#include "data/StoredAmountSum.h"
#include "platform/Clock.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <sqlite3.h>

CLocalDatabase g_localDb;

namespace {

// The day a value of a function's argument holds (StoredDayOf); invalid when it holds none. Called
// for every row of a big table by a period filter: the day is read from the bytes.
QDate StoredDayOfValue(sqlite3_value* v)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t ? StoredDayOf(t, sqlite3_value_bytes(v)) : QDate();
}

// datediff(unit, a, b): the whole days from the calendar day of a to that of b (StoredDayOf).
void DateDiffFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 3) {
        sqlite3_result_null(context);
        return;
    }
    const QDate a = StoredDayOfValue(argv[1]);
    const QDate b = StoredDayOfValue(argv[2]);
    if (!a.isValid() || !b.isValid()) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int64(context, a.daysTo(b));
}

// storedday(text): the day a stored text holds (written with or without padding) as
// "yyyy-MM-dd"; null when it holds none. Grouping by periods reads days through it.
void StoredDayFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const QDate day = argc == 1 ? StoredDayOfValue(argv[0]) : QDate();
    if (!day.isValid()) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray text = day.toString(Qt::ISODate).toLatin1();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// sharedwith(isshare, name): 1 when the share list holds the name, else 0.
void SharedWithFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 2) {
        sqlite3_result_int(context, 0);
        return;
    }
    auto text = [](sqlite3_value* v) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return t ? QString::fromUtf8(t, sqlite3_value_bytes(v)) : QString();
    };
    sqlite3_result_int(context, IsSharedWith(text(argv[0]), text(argv[1])) ? 1 : 0);
}

// amountsum(x): the sum of the amounts x holds, each added as the cents it shows, however it is
// stored (a REAL, the "%.2f" text, a longer text another program wrote, an integer; NULL adds
// nothing), as MoneySum's text ("0.00" over no row): two rows of 10.125 make 20.26, the sum of
// what the rows show (StoredAmountSum). The engine's sum() adds doubles, which lose cents from 2^53 cents on,
// or 64-bit integers, which stop the query when they wrap. The running sum is kept byte for byte: the
// engine's memory is aligned for 8 bytes only.
void AmountSumStep(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    void* kept = sqlite3_aggregate_context(context, sizeof(StoredAmountSum));
    if (!kept || argc != 1)
        return;
    sqlite3_value* value = argv[0];
    StoredAmountSum sum;
    std::memcpy(&sum, kept, sizeof sum); // all zero bytes at the first row: 0.00
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        sum.AddInteger(sqlite3_value_int64(value));
        break;
    case SQLITE_FLOAT:
        sum.AddDouble(sqlite3_value_double(value));
        break;
    default: {
        // A text, or bytes the engine reads as one.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        sum.AddText(text, static_cast<std::size_t>(sqlite3_value_bytes(value)));
        break;
    }
    }
    std::memcpy(kept, &sum, sizeof sum);
}

StoredAmountSum KeptAmountSum(sqlite3_context* context)
{
    StoredAmountSum sum;
    if (const void* kept = sqlite3_aggregate_context(context, 0))
        std::memcpy(&sum, kept, sizeof sum);
    return sum;
}

void AmountSumFinal(sqlite3_context* context)
{
    const QByteArray text = KeptAmountSum(context).Rounded().Text().toLatin1();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// amountsumexact(x): the same sum as StoredAmountSum's exact text, for the program to add the
// sums of several groups (GetAmountSumField into a StoredAmountSum).
void AmountSumExactFinal(sqlite3_context* context)
{
    const std::string text = KeptAmountSum(context).ExactText();
    sqlite3_result_text(context, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// amountcompare(a, b): -1, 0 or 1 as the sum text a (amountsum) is below, equal to or above the
// amount b; NULL when a is no such text. Bounds on sums are compared exactly with it.
void AmountCompareFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* text = argc == 2 ? reinterpret_cast<const char*>(sqlite3_value_text(argv[0])) : nullptr;
    const std::optional<MoneySum> a =
        text ? MoneySum::FromText(QString::fromLatin1(text, sqlite3_value_bytes(argv[0]))) : std::nullopt;
    if (!a) {
        sqlite3_result_null(context);
        return;
    }
    const MoneySum b = Money::FromDouble(sqlite3_value_double(argv[1]));
    sqlite3_result_int(context, *a < b ? -1 : (b < *a ? 1 : 0));
}

// keptamount(stored, held, written): `stored` as it is when the program reads it as `held` (the
// number a REAL, an integer or a text's leading digits stand for, as the rows are read), else
// `written`. An amount written back unchanged keeps its stored bytes (KeptAmountAssignment).
void KeptAmountFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 3) {
        sqlite3_result_null(context);
        return;
    }
    QVariant stored;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
        stored = QVariant::fromValue<qlonglong>(sqlite3_value_int64(argv[0]));
        break;
    case SQLITE_FLOAT:
        stored = sqlite3_value_double(argv[0]);
        break;
    case SQLITE_NULL:
        break;
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        stored = text ? QString::fromUtf8(text, sqlite3_value_bytes(argv[0])) : QString();
        break;
    }
    }
    const bool kept =
        sqlite3_value_type(argv[1]) != SQLITE_NULL && SqliteToFloat(stored) == sqlite3_value_double(argv[1]);
    sqlite3_result_value(context, argv[kept ? 0 : 2]);
}

} // namespace

qint64 GetLastInsertId()
{
    return g_localDb.GetLastInsertRowId();
}

int RemoveDatabaseFiles(const QString& path)
{
    for (const char* suffix : {"-journal", "-wal", "-shm", ""}) {
        const QByteArray name = QFile::encodeName(path + QLatin1String(suffix));
        if (::unlink(name.constData()) != 0 && errno != ENOENT)
            return errno;
    }
    return 0;
}

const QString& DatabaseBusyText()
{
    static const QString text = QStringLiteral("数据库正忙，请稍后再试");
    return text;
}

namespace {

// The text LastError() and Open() give for a failure: SQLite's own, behind a plain sentence
// when the file was locked by another process.
QString FailureText(const CSqliteException& e)
{
    if (e.errorCode() == SQLITE_BUSY)
        return DatabaseBusyText() + QStringLiteral("（") + e.errorMessage() + QStringLiteral("）");
    return e.errorMessage();
}

QString WrapperText(const char* detail)
{
    return CSqliteException(CSqliteException::WrapperError, QLatin1String(detail)).errorMessage();
}

} // namespace

CLocalDatabase::CLocalDatabase()
{
    g_appDir = ResolveAppDir();
    if (!g_appDir.isEmpty())
        path = g_appDir + QStringLiteral("/data.db");
}

CLocalDatabase::~CLocalDatabase()
{
    Close();
}

bool CLocalDatabase::Close()
{
    columnNames.clear();
    columnNamesVersion = -1;
    table.Finalize();
    current = -1;
    try {
        db.Close();
    } catch (const CSqliteException& e) {
        Fail(e);
        return false;
    }
    transactionDepth = 0;
    failedDepth = 0;
    return true;
}

bool CLocalDatabase::Open(QString* error)
{
    path = path.trimmed();
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("数据库路径为空");
        return false;
    }
    const QString failedToOpen = QStringLiteral("打开数据库失败: ");
    if (!Close()) {
        if (error)
            *error = failedToOpen + lastError;
        return false;
    }
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        db.Open(path);
        sqlite3_create_function(db.Handle(), "datediff", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                DateDiffFunction, nullptr, nullptr);
        sqlite3_create_function(db.Handle(), "storedday", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                StoredDayFunction, nullptr, nullptr);
        sqlite3_create_function(db.Handle(), "sharedwith", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                SharedWithFunction, nullptr, nullptr);
        sqlite3_create_function(db.Handle(), "amountsum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                nullptr, AmountSumStep, AmountSumFinal);
        sqlite3_create_function(db.Handle(), "amountsumexact", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                nullptr, AmountSumStep, AmountSumExactFinal);
        sqlite3_create_function(db.Handle(), "amountcompare", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                AmountCompareFunction, nullptr, nullptr);
        sqlite3_create_function(db.Handle(), "keptamount", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                KeptAmountFunction, nullptr, nullptr);
        db.ExecDml(QStringLiteral("begin transaction;"));
    } catch (const CSqliteException& e) {
        lastError = FailureText(e);
        if (error)
            *error = failedToOpen + lastError;
        Close();
        return false;
    }
    const auto rollBack = [this] {
        // Nothing of this attempt stays, so the next login can open again.
        try {
            db.ExecDml(QStringLiteral("rollback transaction;"));
        } catch (const CSqliteException&) {
        }
    };
    for (const SchemaTable& t : SchemaTables()) {
        if (!EnsureTable(QString::fromUtf16(t.name), QString::fromUtf16(t.createSql))) {
            // A file another process holds is no fault of the table: say what happened.
            if (error)
                *error = lastError.startsWith(DatabaseBusyText()) ? failedToOpen + lastError
                                                                  : QString::fromUtf16(t.failMessage);
            rollBack();
            return false;
        }
    }
    // The indexes the lists filter and sort by, and the columns added since a file was made;
    // older files get them on their next opening.
    const int created = tableCreated;
    for (const SchemaAddedColumn& c : SchemaAddedColumns()) {
        try {
            if (db.ExecScalar(QStringLiteral("select count(*) from pragma_table_info(?) where name = ?"),
                              {QString::fromUtf16(c.table), QString::fromUtf16(c.column)}) == 0)
                db.ExecDml(QString::fromUtf16(c.alterSql));
        } catch (const CSqliteException& e) {
            lastError = FailureText(e);
            if (error)
                *error = failedToOpen + lastError;
            rollBack();
            return false;
        }
    }
    for (const char16_t* index : SchemaIndexes()) {
        try {
            db.ExecDml(QString::fromUtf16(index));
        } catch (const CSqliteException& e) {
            lastError = FailureText(e);
            if (error)
                *error = failedToOpen + lastError;
            rollBack();
            return false;
        }
    }
    tableCreated = created;
    try {
        db.ExecDml(QStringLiteral("commit transaction;"));
    } catch (const CSqliteException& e) {
        lastError = FailureText(e);
        if (error)
            *error = failedToOpen + lastError;
        rollBack();
        return false;
    }
    return true;
}

bool CLocalDatabase::EnsureTable(const QString& name, const QString& createSql)
{
    try {
        if (db.TableExists(name)) {
            tableCreated = 0;
            return true;
        }
        tableCreated = 1;
        db.ExecDml(createSql);
        return true;
    } catch (const CSqliteException& e) {
        Fail(e);
        return false;
    }
}

void CLocalDatabase::Fail(const CSqliteException& e)
{
    lastError = FailureText(e);
}

void CLocalDatabase::Misuse(const char* detail) const
{
    lastError = WrapperText(detail);
}

QString CLocalDatabase::RefusalReason() const
{
    if (failedDepth > 0)
        return WrapperText("Transaction not begun: statements are refused until it ends");
    // The engine rolls a whole transaction back on some failures (a trigger's raise(rollback),
    // a full disk): what follows must not run outside it.
    if (transactionDepth > 0 && db.IsOpen() && sqlite3_get_autocommit(db.Handle()))
        return WrapperText("Transaction rolled back by the engine: statements are refused until it ends");
    return {};
}

bool CLocalDatabase::ExecQuery(const QString& sql, const QVariantList& params)
{
    if (const QString refused = RefusalReason(); !refused.isEmpty()) {
        lastError = refused;
        return false;
    }
    try {
        CSqliteTable result = db.GetTable(sql, params);
        table = std::move(result);
        current = 0;
        return true;
    } catch (const CSqliteException& e) {
        Fail(e);
        return false;
    }
}

bool CLocalDatabase::StepQuery(const QString& sql, const QVariantList& params,
                               const std::function<void(const CSqliteRowView&)>& onRow)
{
    if (const QString refused = RefusalReason(); !refused.isEmpty()) {
        lastError = refused;
        return false;
    }
    try {
        db.StepRows(sql, params, onRow);
        return true;
    } catch (const CSqliteException& e) {
        Fail(e);
        return false;
    }
}

QString CLocalDatabase::ColumnName(const QString& tableName, const QString& column)
{
    if (column.isEmpty())
        return {};
    if (const QString refused = RefusalReason(); !refused.isEmpty()) {
        lastError = refused;
        return {};
    }
    try {
        // The schema version changes with every change of a table, made here or by another
        // process; answers of an older version are dropped.
        int version = -1;
        db.StepRows(QStringLiteral("pragma schema_version"), {},
                    [&version](const CSqliteRowView& row) { version = row.Int(0); });
        if (version < 0 || version != columnNamesVersion || columnNames.size() > 1000) {
            columnNames.clear();
            columnNamesVersion = version;
        }
        const QString key = tableName + QLatin1Char('\n') + column;
        if (const auto known = columnNames.constFind(key); known != columnNames.constEnd())
            return *known;
        QString name;
        db.StepRows(
            QStringLiteral("select name from pragma_table_info(?) where name = ? collate nocase limit 1"),
            {tableName, column}, [&name](const CSqliteRowView& row) { name = row.Text(0); });
        columnNames.insert(key, name);
        return name;
    } catch (const CSqliteException& e) {
        Fail(e);
        return {};
    }
}

bool CLocalDatabase::HasResult() const
{
    if (table.HasResults() && current >= 0)
        return true;
    Misuse("Null Virtual Machine pointer");
    return false;
}

int CLocalDatabase::GetRowCount()
{
    // The rows are held in memory, so asking twice is harmless (the design's one-shot count
    // freed them).
    rowCount = HasResult() ? table.NumRows() : 0;
    return rowCount;
}

bool CLocalDatabase::IsEof() const
{
    return !HasResult() || current >= table.NumRows();
}

void CLocalDatabase::NextRow()
{
    if (HasResult() && current < table.NumRows())
        ++current;
}

int CLocalDatabase::FieldIndex(const QString& column) const
{
    if (!HasResult())
        return -1;
    const int i = table.ColumnIndex(column);
    if (i < 0)
        Misuse("Invalid field name requested");
    return i;
}

void CLocalDatabase::GetIntField(const QString& column, int* value) const
{
    const int i = FieldIndex(column);
    *value = i >= 0 && current < table.NumRows() ? SqliteToInt(table.Value(current, i)) : 0;
}

void CLocalDatabase::GetFloatField(const QString& column, double* value) const
{
    const int i = FieldIndex(column);
    *value = i >= 0 && current < table.NumRows() ? SqliteToFloat(table.Value(current, i)) : 0.0;
}

void CLocalDatabase::GetStringField(const QString& column, QString* value) const
{
    const int i = FieldIndex(column);
    *value = i >= 0 && current < table.NumRows() ? SqliteToText(table.Value(current, i)) : QString();
}

void CLocalDatabase::GetAmountSumField(const QString& column, MoneySum* value) const
{
    QString text;
    GetStringField(column, &text);
    if (const std::optional<MoneySum> sum = MoneySum::FromText(text)) {
        *value = *sum;
        return;
    }
    double number = 0.0;
    GetFloatField(column, &number);
    *value = Money::FromDouble(number);
}

void CLocalDatabase::GetAmountSumField(const QString& column, StoredAmountSum* value) const
{
    *value = StoredAmountSum();
    const int i = FieldIndex(column);
    if (i < 0 || current >= table.NumRows())
        return;
    const QVariant& v = table.Value(current, i);
    switch (v.typeId()) {
    case QMetaType::Double:
        value->AddDouble(v.toDouble());
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
        value->AddInteger(v.toLongLong());
        break;
    case QMetaType::QString: {
        // A sum amountsumexact made, as it is; amountsum's text or a stored text by its digits.
        const QByteArray text = v.toString().toLatin1();
        if (const std::optional<StoredAmountSum> exact =
                StoredAmountSum::FromExactText(std::string_view(text.constData(), size_t(text.size()))))
            *value = *exact;
        else
            value->AddText(text.constData(), size_t(text.size()));
        break;
    }
    default:
        break; // NULL, or bytes: no amount
    }
}

bool CLocalDatabase::Execute(const QString& sql, const QVariantList& params, int* changed)
{
    if (changed)
        *changed = 0;
    if (const QString refused = RefusalReason(); !refused.isEmpty()) {
        lastError = refused;
        return false;
    }
    try {
        const int n = db.ExecDml(sql, params);
        if (changed)
            *changed = n;
        return true;
    } catch (const CSqliteException& e) {
        Fail(e);
        return false;
    }
}

int CLocalDatabase::ExecSql(const QString& sql, const QVariantList& params)
{
    int changed = 0;
    return Execute(sql, params, &changed) ? changed : 0;
}

int CLocalDatabase::BeginTransaction()
{
    // Inside a level whose begin failed nothing reaches the engine: the new level fails too.
    if (failedDepth > 0 || !RefusalReason().isEmpty()) {
        lastError = RefusalReason();
        ++failedDepth;
        return 0;
    }
    const int level = transactionDepth;
    const QString sql =
        level == 0 ? QStringLiteral("begin transaction;") : QStringLiteral("savepoint pelto_%1;").arg(level);
    try {
        db.ExecDml(sql);
    } catch (const CSqliteException& e) {
        Fail(e);
        ++failedDepth;
        return 0;
    }
    ++transactionDepth;
    return 1;
}

void CLocalDatabase::RollBackLevel(int level)
{
    // Nothing to undo once the engine has left the transaction.
    if (!db.IsOpen() || sqlite3_get_autocommit(db.Handle()))
        return;
    const QString sql = level == 0 ? QStringLiteral("rollback transaction;")
                                   : QStringLiteral("rollback to pelto_%1; release pelto_%1;").arg(level);
    try {
        db.ExecDml(sql);
    } catch (const CSqliteException& e) {
        // Keep the failure that made us roll back; this one only adds to it.
        lastError += QStringLiteral("; ") + FailureText(e);
    }
}

int CLocalDatabase::CommitTransaction()
{
    if (failedDepth > 0) {
        --failedDepth;
        Misuse("Transaction not begun: nothing was committed");
        return 0;
    }
    if (transactionDepth <= 0)
        return 0;
    const int level = transactionDepth - 1;
    if (const QString lost = RefusalReason(); !lost.isEmpty()) {
        transactionDepth = level;
        lastError = lost;
        return 0;
    }
    const QString sql =
        level == 0 ? QStringLiteral("commit transaction;") : QStringLiteral("release pelto_%1;").arg(level);
    try {
        db.ExecDml(sql);
    } catch (const CSqliteException& e) {
        // A failed COMMIT (a deferred constraint, a busy file) leaves the engine inside the
        // transaction: undo it here, so the next begin starts clean.
        Fail(e);
        RollBackLevel(level);
        transactionDepth = level;
        return 0;
    }
    transactionDepth = level;
    return 1;
}

int CLocalDatabase::RollbackTransaction()
{
    if (failedDepth > 0) {
        --failedDepth;
        return 1;
    }
    if (transactionDepth <= 0)
        return 0;
    const int level = transactionDepth - 1;
    RollBackLevel(level);
    transactionDepth = level;
    return 1;
}

qint64 CLocalDatabase::GetLastInsertRowId() const
{
    return db.LastInsertRowId();
}

// ---------------------------------------------------------------- DbTransaction

DbTransaction::DbTransaction() : m_begun(g_localDb.BeginTransaction() != 0) {}

DbTransaction::~DbTransaction()
{
    if (!m_done)
        g_localDb.RollbackTransaction();
}

bool DbTransaction::Commit()
{
    if (!m_done) {
        m_done = true;
        m_committed = g_localDb.CommitTransaction() != 0; // also ends a level whose begin failed
    }
    return m_committed;
}

SqlCondition BuildDateCondition(const QString& x, const QString& y, int kind)
{
    // The stored texts are already local time: no 'localtime' modifier, which would take them
    // for UTC and move an evening record into the next day, month or year.
    switch (kind) {
    case 0:
        return {QStringLiteral(
                    "(julianday(strftime('%Y-%m-%d', substr(%1, 1, 10)))-julianday(strftime('%Y-%m-%d', "
                    "substr(%2, 1, 10))))")
                    .arg(x, y),
                {}};
    case 1:
        return {QStringLiteral("((strftime('%Y-%W', %1))=(strftime('%Y-%W', ?)))").arg(x), {y}};
    case 2:
        return {QStringLiteral("((strftime('%Y-%m', %1))=(strftime('%Y-%m', ?)))").arg(x), {y}};
    case 3:
        return {QStringLiteral("((strftime('%Y', %1))=(strftime('%Y', ?)))").arg(x), {y}};
    default:
        return {};
    }
}
