/*
 * Checks the fields of a record before it is stored: required ones must have text, unique ones
 * must not repeat a value of another row in the table. The check stops at the first field that
 * fails, and the result carries that field's caption and text, from which Message builds what the
 * user reads.
 */
#include "data/FieldChecks.h"

#include "data/LocalDatabase.h"
#include "data/SharedHelpers.h"

QString FieldCheckResult::Message(const QString& queryFailedText) const
{
    switch (outcome) {
    case Outcome::Passed:
        return {};
    case Outcome::Empty:
        return QStringLiteral("%1不能为空").arg(caption);
    case Outcome::Taken:
        return QStringLiteral("%1：%2，已经存在数据库中,\r\n为了防止重复添加请核查").arg(caption, text);
    case Outcome::QueryFailed:
        return queryFailedText;
    }
    return {};
}

FieldCheckResult CheckRequiredAndUnique(const QString& table, const QString& keyColumn,
                                        const std::vector<FieldCheck>& fields, int ownId)
{
    FieldCheckResult result;
    for (const FieldCheck& f : fields) {
        result.caption = f.caption;
        result.text = f.text;
        if (f.required && f.text.isEmpty()) {
            result.outcome = FieldCheckResult::Outcome::Empty;
            return result;
        }
        // An empty optional field is never looked up, so many rows may leave a unique column
        // empty.
        if (!f.unique || f.text.isEmpty())
            continue;
        const QString column = TableColumnName(table, f.column.trimmed());
        // The row whose key is ownId is left out: with ownId 7, a value held by row 7 passes, but
        // one held by row 9 is taken.
        if (column.isEmpty() ||
            !g_localDb.ExecQuery(QStringLiteral("select %1 from %2 where %1 != ? and %3 = ? limit 1")
                                     .arg(keyColumn, table, column),
                                 {ownId, f.text})) {
            result.outcome = FieldCheckResult::Outcome::QueryFailed;
            return result;
        }
        if (g_localDb.GetRowCount() > 0) {
            result.outcome = FieldCheckResult::Outcome::Taken;
            return result;
        }
    }
    // A new result, since the one above still holds the last field's caption and text.
    return FieldCheckResult{};
}
