#include "data/LocalDatabase.h"

#include "data/Schema.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

CLocalDatabase g_localDb;

namespace {

// datediff(unit, a, b): the whole days from the date of a to the date of b.
void DateDiffFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 3) {
        sqlite3_result_null(context);
        return;
    }
    auto dateOf = [](sqlite3_value* v) {
        const unsigned char* t = sqlite3_value_text(v);
        if (!t)
            return QDate();
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(t)).left(10);
        return QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    };
    const QDate a = dateOf(argv[1]);
    const QDate b = dateOf(argv[2]);
    if (!a.isValid() || !b.isValid()) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int64(context, a.daysTo(b));
}

} // namespace

qint64 GetLastInsertId()
{
    return g_localDb.GetLastInsertRowId();
}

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

void CLocalDatabase::Close()
{
    table.Finalize();
    current = -1;
    rowCountTaken = false;
    transactionDepth = 0;
    db.Close();
}

bool CLocalDatabase::Open(QString* error)
{
    path = path.trimmed();
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("数据库路径为空");
        return false;
    }
    Close();
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        db.Open(path);
        sqlite3_create_function(db.Handle(), "datediff", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                DateDiffFunction, nullptr, nullptr);
        db.ExecDml(QStringLiteral("begin transaction;"));
    } catch (const CSqliteException& e) {
        if (error)
            *error = QStringLiteral("打开数据库失败: ") + e.errorMessage();
        db.Close();
        return false;
    }
    for (const SchemaTable& t : SchemaTables()) {
        if (!EnsureTable(QString::fromUtf16(t.name), QString::fromUtf16(t.createSql))) {
            if (error)
                *error = QString::fromUtf16(t.failMessage);
            // Nothing of this attempt stays, so the next login can open again.
            try {
                db.ExecDml(QStringLiteral("rollback transaction;"));
            } catch (const CSqliteException&) {
            }
            return false;
        }
    }
    try {
        db.ExecDml(QStringLiteral("commit transaction;"));
    } catch (const CSqliteException& e) {
        if (error)
            *error = QStringLiteral("打开数据库失败: ") + e.errorMessage();
        try {
            db.ExecDml(QStringLiteral("rollback transaction;"));
        } catch (const CSqliteException&) {
        }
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
        lastError = e.errorMessage();
        return false;
    }
}

bool CLocalDatabase::ExecQuery(const QString& sql, const QVariantList& params)
{
    try {
        CSqliteTable result = db.GetTable(sql, params);
        table = std::move(result);
        current = 0;
        rowCountTaken = false;
        return true;
    } catch (const CSqliteException& e) {
        lastError = e.errorMessage();
        return false;
    }
}

int CLocalDatabase::GetRowCount()
{
    rowCount = 0;
    if (!table.HasResults() || rowCountTaken)
        throw CSqliteException(CSqliteException::WrapperError, QStringLiteral("Null Results pointer"));
    rowCount = table.NumRows();
    rowCountTaken = true;
    return rowCount;
}

void CLocalDatabase::CheckResult() const
{
    if (!table.HasResults() || current < 0)
        throw CSqliteException(CSqliteException::WrapperError,
                               QStringLiteral("Null Virtual Machine pointer"));
}

bool CLocalDatabase::IsEof() const
{
    CheckResult();
    return current >= table.NumRows();
}

void CLocalDatabase::NextRow()
{
    CheckResult();
    if (current < table.NumRows())
        ++current;
}

int CLocalDatabase::FieldIndex(const QString& column) const
{
    CheckResult();
    const int i = table.ColumnIndex(column);
    if (i < 0)
        throw CSqliteException(CSqliteException::WrapperError,
                               QStringLiteral("Invalid field name requested"));
    return i;
}

void CLocalDatabase::GetIntField(const QString& column, int* value) const
{
    const int i = FieldIndex(column);
    *value = current < table.NumRows() ? SqliteToInt(table.Value(current, i)) : 0;
}

void CLocalDatabase::GetFloatField(const QString& column, double* value) const
{
    const int i = FieldIndex(column);
    *value = current < table.NumRows() ? SqliteToFloat(table.Value(current, i)) : 0.0;
}

void CLocalDatabase::GetStringField(const QString& column, QString* value) const
{
    const int i = FieldIndex(column);
    *value = current < table.NumRows() ? SqliteToText(table.Value(current, i)) : QString();
}

int CLocalDatabase::ExecSql(const QString& sql, const QVariantList& params)
{
    try {
        return db.ExecDml(sql, params);
    } catch (const CSqliteException& e) {
        lastError = e.errorMessage();
        return 0;
    }
}

int CLocalDatabase::BeginTransaction()
{
    const QString sql = transactionDepth == 0 ? QStringLiteral("begin transaction;")
                                              : QStringLiteral("savepoint pelto_%1;").arg(transactionDepth);
    db.ExecDml(sql);
    ++transactionDepth;
    return 1;
}

int CLocalDatabase::CommitTransaction()
{
    if (transactionDepth <= 0)
        return 0;
    --transactionDepth;
    const QString sql = transactionDepth == 0 ? QStringLiteral("commit transaction;")
                                              : QStringLiteral("release pelto_%1;").arg(transactionDepth);
    db.ExecDml(sql);
    return 1;
}

int CLocalDatabase::RollbackTransaction()
{
    if (transactionDepth <= 0)
        return 0;
    --transactionDepth;
    const QString sql = transactionDepth == 0
                            ? QStringLiteral("rollback transaction;")
                            : QStringLiteral("rollback to pelto_%1; release pelto_%1;").arg(transactionDepth);
    db.ExecDml(sql);
    return 1;
}

qint64 CLocalDatabase::GetLastInsertRowId() const
{
    return db.LastInsertRowId();
}

// ---------------------------------------------------------------- DbTransaction

DbTransaction::DbTransaction()
{
    g_localDb.BeginTransaction();
}

DbTransaction::~DbTransaction()
{
    if (m_done)
        return;
    try {
        g_localDb.RollbackTransaction();
    } catch (const CSqliteException&) {
    }
}

bool DbTransaction::Commit()
{
    if (m_done)
        return true;
    m_done = true;
    try {
        g_localDb.CommitTransaction();
        return true;
    } catch (const CSqliteException&) {
        try {
            g_localDb.RollbackTransaction();
        } catch (const CSqliteException&) {
        }
        return false;
    }
}

// ---------------------------------------------------------------- SqlCondition

namespace {
SqlCondition Join(const SqlCondition& a, const SqlCondition& b, const char* op)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    SqlCondition c;
    c.sql = QLatin1Char('(') + a.sql + QStringLiteral(") ") + QLatin1String(op) + QStringLiteral(" (") +
            b.sql + QLatin1Char(')');
    c.params = a.params + b.params;
    return c;
}
} // namespace

SqlCondition SqlCondition::operator&&(const SqlCondition& other) const
{
    return Join(*this, other, "and");
}

SqlCondition SqlCondition::operator||(const SqlCondition& other) const
{
    return Join(*this, other, "or");
}

SqlCondition BuildDateCondition(const QString& x, const QString& y, int kind)
{
    switch (kind) {
    case 0:
        return {
            QStringLiteral("(julianday(strftime('%Y-%m-%d',substr(%1, 1, 10), "
                           "'localtime'))-julianday(strftime('%Y-%m-%d', substr(%2, 1, 10),'localtime')))")
                .arg(x, y),
            {}};
    case 1:
        return {
            QStringLiteral("((strftime('%Y-%W',%1, 'localtime'))=(strftime('%Y-%W', ?,'localtime')))").arg(x),
            {y}};
    case 2:
        return {
            QStringLiteral("((strftime('%Y-%m',%1, 'localtime'))=(strftime('%Y-%m', ?,'localtime')))").arg(x),
            {y}};
    case 3:
        return {QStringLiteral("((strftime('%Y',%1, 'localtime'))=(strftime('%Y', ?,'localtime')))").arg(x),
                {y}};
    default:
        return {};
    }
}
