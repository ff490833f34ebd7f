#pragma once

#include "data/RowTable.h"

#include <QString>

#include <vector>

// The one check of the required and unique fields of a catalogue-driven form (customers, contact
// records, products, orders, the customer import). Each form names the fields it shows with the
// catalogue's flags and the trimmed texts it holds; the check stops at the first refusal.

// One field as the form holds it.
struct FieldCheck
{
    QString caption;       // the catalogue's caption, for the message
    QString column;        // the catalogue's column name (checked against the table's columns)
    QString text;          // what the form holds, trimmed
    bool required = false; // isforce 1
    bool unique = false;   // isuniq 1
};

// What the check found. A unique field whose column is no column of the table, or whose look-up
// fails, is QueryFailed: a duplicate never passes unseen.
struct FieldCheckResult
{
    enum class Outcome
    {
        Passed,
        Empty,       // a required field is empty
        Taken,       // another row holds the unique value
        QueryFailed, // the look-up could not run
    };
    Outcome outcome = Outcome::Passed;
    QString caption;
    QString text;

    bool Passed() const { return outcome == Outcome::Passed; }
    // The designed message: "%1不能为空", "%1：%2，已经存在数据库中,\r\n为了防止重复添加请核查", or the
    // form's own text for a failed look-up ("查询数据库 customers失败"); empty when it passed.
    QString Message(const QString& queryFailedText) const;
};

// The fields in order, against the rows of the table other than ownId (0: a new row): a required
// field must not be empty; a unique field's non-empty text must not be held by another row. The
// column is spelled as the table spells it (TableColumnName) before it reaches the statement.
FieldCheckResult CheckRequiredAndUnique(const QString& table, const QString& keyColumn,
                                        const std::vector<FieldCheck>& fields, int ownId);

// The same over the table of a row structure (RowTables.h).
template <class Row> FieldCheckResult CheckRequiredAndUnique(const std::vector<FieldCheck>& fields, int ownId)
{
    const RowTable<Row>& t = TableOf<Row>();
    return CheckRequiredAndUnique(QLatin1String(t.Name()), QLatin1String(t.Key().column), fields, ownId);
}
