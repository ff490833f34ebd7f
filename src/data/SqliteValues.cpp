// Result codes, the exception, value conversions and parameter binding of the SQLite access
// classes.
#include "data/Sqlite.h"
#include "data/SqliteEngine.h"
#include "platform/TextCodec.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <limits>

// Supplies the SQLite classes with error texts, value conversions and parameter binding. A result
// code is turned into a name, which the exception puts at the front of its message. Values leave
// the engine as a QVariant or a SqliteCell, and the cell converters pass their harder cases to the
// QVariant ones so that both forms agree. Binding goes the other way, from QVariants to
// placeholders. None of these functions keeps state between calls.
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
    // Codes are matched whole: an extended code such as 517 (SQLITE_BUSY_SNAPSHOT) ends here and
    // is not reduced to SQLITE_BUSY.
    default:
        return "UNKNOWN_ERROR";
    }
}

// Code 5 with "database is locked" gives "SQLITE_BUSY[5]: database is locked". The detail is
// filled in last, so a "%1" inside it is not taken for a placeholder.
CSqliteException::CSqliteException(int code, const QString& detail)
    : m_code(code),
      m_message(
          QStringLiteral("%1[%2]: %3").arg(QLatin1String(GetSqliteCodeName(code))).arg(code).arg(detail))
{
}

namespace sqlite_engine {

void RaiseWrapper(const char* text)
{
    throw CSqliteException(CSqliteException::WrapperError, QLatin1String(text));
}

QString EngineMessage(sqlite3* db)
{
    // The engine keeps one message per connection and later calls replace it, so read it straight
    // after the failure.
    const char* m = db ? sqlite3_errmsg(db) : nullptr;
    return m ? QString::fromUtf8(m) : QString();
}

QVariant ColumnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        // The explicit qlonglong fixes the type id at LongLong, the one integer type that
        // SqliteToInt, SqliteToFloat and SqliteToText have a case for.
        return QVariant::fromValue<qlonglong>(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(TextOfUtf8(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                                  sqlite3_column_bytes(stmt, i))));
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(stmt, i);
        // QByteArray copies the bytes, so the value outlives the next step, unlike the view in a
        // SqliteCell.
        return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt, i)));
    }
    default:
        return QVariant();
    }
}

// The numeric prefix of a text, as the engine reads it when a text is asked for as a number.
double LeadingReal(const QString& text)
{
    // strtod stops at the first character that does not fit: "12abc" gives 12, and a text without
    // a leading number gives 0.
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
        // Stops before a further digit could overflow. The limit is 922337203685477579, and ten
        // times that plus 9 still fits in 64 bits.
        if (n > (std::numeric_limits<qlonglong>::max() - 9) / 10)
            break;
        n = n * 10 + (b[i] - '0');
    }
    return negative ? -n : n;
}

} // namespace sqlite_engine

using sqlite_engine::LeadingInteger;
using sqlite_engine::LeadingReal;

// Reads a value as a 32-bit int. Integers keep their low 32 bits, so 3000000000 becomes
// -1294967296, while reals are clamped to the int range. Texts and blobs are parsed first and then
// follow one of these two paths.
int SqliteToInt(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::LongLong:
        return static_cast<int>(value.toLongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Converting NaN or an out-of-range real to int is undefined in C++, so those cases are
        // settled before the cast. Within the range the fraction is cut: 3.7 gives 3 and -3.7
        // gives -3.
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
        // Plain digits take the integer path, since a double cannot hold every integer above 2^53.
        // Below 9.2e18 the overflow stop in LeadingInteger is not reached. A point or an "e"
        // anywhere selects the real path, so "12 items" goes that way too and still gives 12.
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

// The header writes these numbers by hand because it does not include sqlite3.h; a mismatch stops
// the build here.
static_assert(int(SqliteType::Integer) == SQLITE_INTEGER && int(SqliteType::Float) == SQLITE_FLOAT &&
              int(SqliteType::Text) == SQLITE_TEXT && int(SqliteType::Blob) == SQLITE_BLOB &&
              int(SqliteType::Null) == SQLITE_NULL);

int SqliteCellInt(const SqliteCell& cell)
{
    switch (cell.type) {
    case SqliteType::Integer:
        return static_cast<int>(cell.integer);
    case SqliteType::Null:
        return 0;
    case SqliteType::Float:
        return SqliteToInt(QVariant(cell.real));
    default:
        // Texts and blobs are decoded to a string first, then read by the same prefix rules as a
        // table value.
        return SqliteToInt(QVariant(SqliteCellText(cell)));
    }
}

double SqliteCellFloat(const SqliteCell& cell)
{
    switch (cell.type) {
    case SqliteType::Integer:
        return static_cast<double>(cell.integer);
    case SqliteType::Float:
        return cell.real;
    case SqliteType::Null:
        return 0.0;
    default:
        return LeadingReal(SqliteCellText(cell));
    }
}

QString SqliteCellText(const SqliteCell& cell)
{
    switch (cell.type) {
    case SqliteType::Text:
    case SqliteType::Blob:
        // A blob is decoded as UTF-8 text, just like a text value. Empty bytes give a null
        // QString.
        return cell.bytes.isEmpty() ? QString() : TextOfUtf8(cell.bytes);
    case SqliteType::Integer:
        return QString::number(cell.integer);
    case SqliteType::Float:
        return SqliteToText(QVariant(cell.real));
    default:
        return {};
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
        // 3.0 prints as "3" and becomes "3.0", which keeps it distinct from the integer 3; 0.1 +
        // 0.2 prints as "0.3". Infinity and NaN get no suffix.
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

// Fills the statement's placeholders from params[first] on. The result lets a caller move through
// a text of several statements: if the first takes 2 values, the next call passes 2 as `first`.
int BindParams(sqlite3_stmt* stmt, const QVariantList& params, int first)
{
    const int count = sqlite3_bind_parameter_count(stmt);
    int taken = 0;
    for (int i = 1; i <= count; ++i) {
        const int at = first + taken;
        // Placeholders without a value are bound to NULL and not counted, so a result below the
        // placeholder count shows that values ran out.
        if (at >= params.size()) {
            sqlite3_bind_null(stmt, i);
            continue;
        }
        const QVariant& v = params[at];
        ++taken;
        // Null variants become NULL, but a null QString goes on to the text case and is stored as
        // an empty text.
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
            // Engine integers are signed 64-bit, so values above 9223372036854775807 are stored as
            // negative numbers with the same bits.
            sqlite3_bind_int64(stmt, i, static_cast<sqlite3_int64>(v.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(stmt, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes the engine copy the bytes now; `b` is destroyed at the end of
            // this case, before the statement is stepped.
            sqlite3_bind_blob(stmt, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Types without a case of their own are stored as their string form, for example a
            // QDate as ISO text.
            const QByteArray b = v.toString().toUtf8();
            sqlite3_bind_text(stmt, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    return taken;
}
