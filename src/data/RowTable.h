#pragma once

#include "data/LocalDatabase.h"
#include "data/RowMember.h"
#include "data/SqlCondition.h"
#include "data/SqlWrite.h"
#include "data/SteppedText.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <algorithm>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// One table per row structure: each column of a business table is named once, beside the
// member that mirrors it, and the same list reads, inserts and updates the table.
//
//     CustomerInfo c = LoadRowById<CustomerInfo>(id);
//     c.phone = phone;
//     if (UpdateRow(c) != 1) ...
//
// The tables themselves are in RowTables.h.

// What a column is used for. Most columns are used for all three; a few are written and never
// read back (a line's copy of its bill's title) or written only when the row is made.
enum ColumnUse : unsigned
{
    ReadUse = 1u,   // filled by ReadRow
    InsertUse = 2u, // written by InsertRowReturningCount
    UpdateUse = 4u, // written by UpdateRow
    WriteUse = InsertUse | UpdateUse,
    InsertReadUse = ReadUse | InsertUse,
    EveryUse = ReadUse | InsertUse | UpdateUse,
    // A double that is not money (a quantity, discount or unit ratio): written at its own
    // precision. Every other double is an amount, written rounded to the cent (Money).
    ExactUse = 8u,
};

// One column and the member of the row structure that mirrors it.
template <class Row> struct ColumnBinding
{
    using Member = RowMember<Row>;

    const char* column;
    Member member;
    unsigned use = EveryUse;
};

template <class Row> using ColumnList = std::vector<ColumnBinding<Row>>;

// Binds the column of the member's own name: BIND_COLUMN(companyname), inside a scope where Row names
// the row structure.
#define BIND_COLUMN(member)                                                                                  \
    ColumnBinding<Row>                                                                                       \
    {                                                                                                        \
#member, &Row::member                                                                                \
    }
#define BIND_COLUMN_USE(member, use)                                                                         \
    ColumnBinding<Row>                                                                                       \
    {                                                                                                        \
#member, &Row::member, use                                                                           \
    }
// A quantity, discount or ratio column, used for everything: BIND_EXACT(num).
#define BIND_EXACT(member) BIND_COLUMN_USE(member, EveryUse | ExactUse)

// Puts column lists one after the other, so that tables share the lists of common columns.
template <class Row, class... Lists> ColumnList<Row> JoinColumns(ColumnList<Row> first, const Lists&... rest)
{
    (first.insert(first.end(), rest.begin(), rest.end()), ...);
    return first;
}

// A table and the row structure that mirrors it: the table's name, its key (read, never
// inserted, the condition of an update) and its other columns. Column names are the program's
// own, never input, so they are written into the statement texts.
template <class Row> class RowTable
{
public:
    using Binding = ColumnBinding<Row>;

    // A figure read with the row and never stored (an order's 已收 made from its receipts): the
    // select computes it by `expression` under the member's name, which no column of the table has.
    struct Derived
    {
        QString expression;
        Binding binding;
    };

    RowTable(const char* name, Binding key, ColumnList<Row> columns, std::vector<Derived> derived = {})
        : m_name(name), m_key(key), m_columns(std::move(columns)), m_derived(std::move(derived)),
          m_keyName(QLatin1String(key.column))
    {
        QStringList inserted, marks, updated;
        for (const Binding& c : m_columns) {
            m_names << QLatin1String(c.column);
            if (c.use & InsertUse) {
                inserted << QLatin1String(c.column);
                marks << QStringLiteral("?");
            }
            if (c.use & UpdateUse)
                updated << (IsAmount(c) ? KeptAmountAssignment(QLatin1String(c.column))
                                        : QLatin1String(c.column) + QStringLiteral(" = ?"));
        }
        const QString table = QLatin1String(name);
        m_insertSql = QStringLiteral("insert into %1 (%2) values(%3)")
                          .arg(table, inserted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        m_updateSql = QStringLiteral("update %1 set %2 where %3 = ?")
                          .arg(table, updated.join(QStringLiteral(", ")), m_keyName);
        m_selectList = QStringLiteral("*");
        for (const Derived& d : m_derived)
            m_selectList += QStringLiteral(", (%1) as %2").arg(d.expression, QLatin1String(d.binding.column));
        m_selectSql = QStringLiteral("select %1 from %2 where ").arg(m_selectList, table);
    }

    const char* Name() const { return m_name; }
    const Binding& Key() const { return m_key; }
    const ColumnList<Row>& Columns() const { return m_columns; }
    const QString& InsertSql() const { return m_insertSql; }
    const QString& UpdateSql() const { return m_updateSql; }
    // "select * from <table> where " (the caller adds the condition), the derived figures
    // computed beside the columns.
    const QString& SelectSql() const { return m_selectSql; }
    // What the select takes: "*" and the derived figures ("*, (...) as received"); a statement of
    // its own over the table (unaliased) selects this to read whole rows.
    const QString& SelectList() const { return m_selectList; }
    const std::vector<Derived>& DerivedColumns() const { return m_derived; }

    // The values of the insert, in the order of InsertSql(). Amounts are rounded to the cent as
    // the stored statements write them ("%.2f"); quantities, discounts and ratios (ExactUse) are
    // written as they are.
    QVariantList InsertValues(const Row& row) const { return Values(row, InsertUse); }
    // The values of the update, the key last. An amount goes through KeptAmountAssignment: one
    // the row holds as the record holds it (read and not changed) stays as it is stored, any other
    // is rounded to the cent as an insert writes it.
    QVariantList UpdateValues(const Row& row) const
    {
        QVariantList values;
        values.reserve(static_cast<qsizetype>(m_columns.size()) * 2 + 1);
        for (const Binding& c : m_columns) {
            if (!(c.use & UpdateUse))
                continue;
            if (IsAmount(c))
                values << KeptAmountValues(row.*std::get<double Row::*>(c.member));
            else
                values << StoredValue(row, c.member, c.use);
        }
        values << StoredValue(row, m_key.member, 0u);
        return values;
    }

    // The update of only the update columns whose values differ between before and after, for
    // the row with after's key: false (sql and values untouched) when no column differs.
    bool ChangedUpdate(const Row& before, const Row& after, QString* sql, QVariantList* values) const
    {
        QStringList updated;
        QVariantList changed;
        for (const Binding& c : m_columns) {
            if (!(c.use & UpdateUse))
                continue;
            const QVariant value = StoredValue(after, c.member, c.use);
            if (value == StoredValue(before, c.member, c.use))
                continue;
            updated << QLatin1String(c.column) + QStringLiteral(" = ?");
            changed << value;
        }
        if (updated.isEmpty())
            return false;
        *sql = QStringLiteral("update %1 set %2 where %3 = ?")
                   .arg(QLatin1String(m_name), updated.join(QStringLiteral(", ")), m_keyName);
        changed << StoredValue(after, m_key.member, 0u);
        *values = changed;
        return true;
    }

    // Copies the key and the read columns of the current row of g_localDb's result into the
    // record. A column the result does not have leaves its member as it is, so a query may
    // select only some columns ("select purchaseid, purchaseno from purchase ...").
    void Read(Row* row) const
    {
        ReadColumn(row, m_key.member, m_keyName);
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].use & ReadUse)
                ReadColumn(row, m_columns[i].member, m_names[static_cast<qsizetype>(i)]);
        for (const Derived& d : m_derived)
            ReadColumn(row, d.binding.member, QLatin1String(d.binding.column));
    }

    // The member's value as it is (int, double or QString).
    static QVariant MemberValue(const Row& row, const typename Binding::Member& member)
    {
        return std::visit([&row](auto p) { return QVariant::fromValue(row.*p); }, member);
    }
    static void SetMember(Row* row, const typename Binding::Member& member, const QVariant& value)
    {
        std::visit(
            [row, &value](auto p) {
                using T = std::decay_t<decltype(row->*p)>;
                // A member is never bigger than its row (a row of four ints has no QString member):
                // the alternatives the row cannot have make no assignment that would write past it.
                if constexpr (sizeof(T) <= sizeof(Row))
                    row->*p = value.value<T>();
            },
            member);
    }

private:
    // A double that is money (not ExactUse).
    static bool IsAmount(const Binding& c)
    {
        return std::holds_alternative<double Row::*>(c.member) && !(c.use & ExactUse);
    }

    static QVariant StoredValue(const Row& row, const typename Binding::Member& member, unsigned use)
    {
        return std::visit(
            [&row, use](auto p) -> QVariant {
                if constexpr (std::is_same_v<std::decay_t<decltype(row.*p)>, double>)
                    return (use & ExactUse) ? QVariant(row.*p) : Amount(row.*p);
                else
                    return QVariant::fromValue(row.*p);
            },
            member);
    }

    QVariantList Values(const Row& row, unsigned use) const
    {
        QVariantList values;
        values.reserve(static_cast<qsizetype>(m_columns.size()) + 1);
        for (const Binding& c : m_columns)
            if (c.use & use)
                values << StoredValue(row, c.member, c.use);
        return values;
    }

    static void ReadColumn(Row* row, const typename Binding::Member& member, const QString& name)
    {
        if (!g_localDb.HasField(name))
            return;
        std::visit(
            [row, &name](auto p) {
                using T = std::decay_t<decltype(row->*p)>;
                if constexpr (std::is_same_v<T, int>)
                    g_localDb.GetIntField(name, &(row->*p));
                else if constexpr (std::is_same_v<T, double>)
                    g_localDb.GetFloatField(name, &(row->*p));
                else
                    g_localDb.GetStringField(name, &(row->*p));
            },
            member);
    }

    const char* m_name;
    Binding m_key;
    ColumnList<Row> m_columns;
    std::vector<Derived> m_derived;
    QString m_keyName;
    QStringList m_names; // the column names as texts, in the order of m_columns
    QString m_insertSql;
    QString m_updateSql;
    QString m_selectList;
    QString m_selectSql;
};

// The table of a row structure; RowTables.h declares one for every row kind that has one.
template <class Row> const RowTable<Row>& TableOf();

// Copies the current row of g_localDb's result into the record (see RowTable::Read).
template <class Row> void ReadRow(Row* row)
{
    TableOf<Row>().Read(row);
}

// Inserts the record (every insert column, never the key). Returns the rows changed: 1, or 0
// when the engine refused the row; the new key is GetLastInsertId() right after.
template <class Row> int InsertRowReturningCount(const Row& row)
{
    const RowTable<Row>& t = TableOf<Row>();
    return g_localDb.ExecSql(t.InsertSql(), t.InsertValues(row));
}

// Writes every update column of the record to the row with its key; an amount the record holds
// as it was read keeps what the row stores (KeptAmountAssignment). Returns the rows changed: 0 on
// failure or when no row has the key.
template <class Row> int UpdateRow(const Row& row)
{
    const RowTable<Row>& t = TableOf<Row>();
    return g_localDb.ExecSql(t.UpdateSql(), t.UpdateValues(row));
}

// Stores the record: one whose key is 0 or less is inserted and takes its new key, any other
// updates the row with its key. False when nothing was written (no row has the key, or the
// engine refused); the key is then as it was.
template <class Row> bool StoreRow(Row& row)
{
    int Row::*key = std::get<int Row::*>(TableOf<Row>().Key().member);
    if (row.*key > 0)
        return UpdateRow(row) == 1;
    if (InsertRowReturningCount(row) != 1)
        return false;
    row.*key = static_cast<int>(GetLastInsertId());
    return true;
}

// Writes only the update columns whose values differ between before and after to the row with
// after's key, so that columns the caller did not change keep what others stored meanwhile.
// Returns the rows changed: 1, or 0 on failure or when no row has the key. When no column differs
// nothing is written and the result is 1.
template <class Row> int UpdateChangedColumns(const Row& before, const Row& after)
{
    QString sql;
    QVariantList values;
    if (!TableOf<Row>().ChangedUpdate(before, after, &sql, &values))
        return 1;
    return g_localDb.ExecSql(sql, values);
}

// The rows of "select * from <table> where <condition>", in the database's order, into out.
// False when the query failed (out is then empty); a query without rows is no failure. The
// condition's values are bound.
template <class Row>
bool QueryRowsWhere(const QString& condition, const QVariantList& params, std::vector<Row>* out)
{
    out->clear();
    if (!g_localDb.ExecQuery(TableOf<Row>().SelectSql() + condition, params))
        return false;
    if (g_localDb.GetRowCount() == 0)
        return true;
    while (!g_localDb.IsEof()) {
        Row row;
        ReadRow(&row);
        out->push_back(row);
        g_localDb.NextRow();
    }
    return true;
}

// The rows of "select * from <table> where <condition>", in the database's order; empty when
// the query fails. The condition's values are bound.
template <class Row>
std::vector<Row> LoadRowsWhere(const QString& condition, const QVariantList& params, Row working = Row())
{
    std::vector<Row> rows;
    if (!g_localDb.ExecQuery(TableOf<Row>().SelectSql() + condition, params) || g_localDb.GetRowCount() == 0)
        return rows;
    // The working record is not reset between rows: every column is read again for each.
    while (!g_localDb.IsEof()) {
        ReadRow(&working);
        rows.push_back(working);
        g_localDb.NextRow();
    }
    return rows;
}

// Finds the key and every read column of Row's table among the columns `names` of a statement
// (the first of equal names wins) and hands each one found to `any` (its position and member)
// and to the one of onInt, onNumber and onText that takes its member's type.
template <class Row, class Any, class OnInt, class OnNumber, class OnText>
void BindReadColumns(const QStringList& names, Any any, OnInt onInt, OnNumber onNumber, OnText onText)
{
    QHash<QString, int> byName;
    for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i)
        byName.insert(names[i], i);
    const RowTable<Row>& table = TableOf<Row>();
    auto bind = [&](const char* column, const RowMember<Row>& member) {
        const int position = byName.value(QLatin1String(column), -1);
        if (position < 0)
            return;
        any(position, member);
        std::visit(
            [&](auto p) {
                using T = std::decay_t<decltype(std::declval<Row>().*p)>;
                if constexpr (std::is_same_v<T, int>)
                    onInt(position, p);
                else if constexpr (std::is_same_v<T, double>)
                    onNumber(position, p);
                else
                    onText(position, p);
            },
            member);
    };
    bind(table.Key().column, table.Key().member);
    for (const ColumnBinding<Row>& c : table.Columns())
        if (c.use & ReadUse)
            bind(c.column, c.member);
    for (const auto& d : table.DerivedColumns())
        bind(d.binding.column, d.binding.member);
}

// Reads the rows of a stepped statement into row structures through the structure's table:
// the columns are found once, from the first row, and repeated texts are shared (see
// SteppedTextColumn). Columns the statement does not deliver are left alone.
template <class Row> class SteppedRowReader
{
public:
    explicit SteppedRowReader(const CSqliteRowView& first)
    {
        QStringList names;
        for (int i = 0; i < first.ColumnCount(); ++i)
            names << first.ColumnName(i);
        BindReadColumns<Row>(
            names, [](int, const RowMember<Row>&) {},
            [this](int position, int Row::*p) { m_ints.emplace_back(position, p); },
            [this](int position, double Row::*p) { m_numbers.emplace_back(position, p); },
            [this](int position, QString Row::*p) { m_texts.emplace_back(SteppedTextColumn(position), p); });
    }

    void Read(const CSqliteRowView& view, Row* row)
    {
        for (const auto& [position, member] : m_ints)
            row->*member = view.Int(position);
        for (const auto& [position, member] : m_numbers)
            row->*member = view.Float(position);
        for (auto& [column, member] : m_texts)
            column.Read(view, &(row->*member));
    }

private:
    std::vector<std::pair<int, int Row::*>> m_ints;
    std::vector<std::pair<int, double Row::*>> m_numbers;
    std::vector<std::pair<SteppedTextColumn, QString Row::*>> m_texts;
};

// Runs a SELECT of the table's rows and reads each row as the engine steps it straight into a
// new record, which it hands to sink (to keep or drop): no in-memory result, and repeated texts
// shared (SteppedRowReader). Columns the statement does not deliver stay as the constructor set
// them. False when the statement fails (records handed over before stay handed). The current
// result of g_localDb is left as it was.
//
//     std::vector<CustomerInfo> rows;
//     StepRows<CustomerInfo>(sql, params, [&rows](CustomerInfo&& c) { rows.push_back(std::move(c)); });
template <class Row>
bool StepRows(const QString& sql, const QVariantList& params, const std::function<void(Row&&)>& sink)
{
    std::optional<SteppedRowReader<Row>> reader;
    return g_localDb.StepQuery(sql, params, [&](const CSqliteRowView& view) {
        if (!reader)
            reader.emplace(view);
        Row row;
        reader->Read(view, &row);
        sink(std::move(row));
    });
}

// The same, reading each row straight into a new row at the end of `rows` (rows there before
// stay). False when the statement fails; the rows read until then stay.
template <class Row> bool StepRowsInto(const QString& sql, const QVariantList& params, std::vector<Row>* rows)
{
    std::optional<SteppedRowReader<Row>> reader;
    return g_localDb.StepQuery(sql, params, [&](const CSqliteRowView& view) {
        if (!reader)
            reader.emplace(view);
        reader->Read(view, &rows->emplace_back());
    });
}

// The rows of Row's table that `where` selects (every row for an empty condition), read as the
// engine steps them (StepRowsInto) into `rows`, which is replaced only when the statement ran. The
// condition runs over the table once: the rows are read into blocks of their own, then moved once
// into a vector of their number, so that a list of many rows is neither moved again as it grows
// nor kept with room to spare. Every row of the table is counted first instead (a count the engine
// gives without reading the rows) and read straight into its place.
template <class Row> bool LoadTableRows(const SqlCondition& where, std::vector<Row>* rows)
{
    QString from = QStringLiteral(" from ") + QLatin1String(TableOf<Row>().Name());
    std::vector<Row> found;
    if (where.isEmpty()) {
        int count = 0;
        if (!g_localDb.StepQuery(QStringLiteral("select count(*)") + from, {},
                                 [&count](const CSqliteRowView& view) { count = view.Int(0); }))
            return false;
        found.reserve(static_cast<size_t>(std::max(count, 0)));
        AdviseLargePages(found.data(), found.capacity() * sizeof(Row));
        if (!StepRowsInto(QStringLiteral("select ") + TableOf<Row>().SelectList() + from, {}, &found))
            return false;
        *rows = std::move(found);
        return true;
    }
    from += QStringLiteral(" where ") + where.sql;
    constexpr size_t kBlockRows = 1024;
    std::vector<std::vector<Row>> blocks;
    size_t count = 0;
    std::optional<SteppedRowReader<Row>> reader;
    const bool ran =
        g_localDb.StepQuery(QStringLiteral("select ") + TableOf<Row>().SelectList() + from, where.params,
                            [&](const CSqliteRowView& view) {
                                if (!reader)
                                    reader.emplace(view);
                                if (blocks.empty() || blocks.back().size() == blocks.back().capacity()) {
                                    blocks.emplace_back();
                                    blocks.back().reserve(kBlockRows);
                                }
                                reader->Read(view, &blocks.back().emplace_back());
                                ++count;
                            });
    if (!ran)
        return false;
    found.reserve(count);
    AdviseLargePages(found.data(), found.capacity() * sizeof(Row));
    for (std::vector<Row>& block : blocks) {
        for (Row& row : block)
            found.push_back(std::move(row));
        std::vector<Row>().swap(block);
    }
    *rows = std::move(found);
    return true;
}

// The row with the key; the record as its constructor leaves it (key 0) when there is none or
// the query fails.
template <class Row> Row LoadRowById(int id)
{
    const RowTable<Row>& t = TableOf<Row>();
    std::vector<Row> rows = LoadRowsWhere<Row>(QLatin1String(t.Key().column) + QStringLiteral(" = ?"), {id});
    return rows.empty() ? Row() : rows.back();
}

// The row a list shows, as stored now: what a command that changes it starts from, since the
// list's copy may lack columns (a row made from a list's cells) or be older than the table. The
// list's copy itself when the table has no row with its key (a store of it then changes nothing).
template <class Row> Row StoredRowOf(const Row& shown)
{
    int Row::*key = std::get<int Row::*>(TableOf<Row>().Key().member);
    if (shown.*key < 1)
        return shown;
    Row stored = LoadRowById<Row>(shown.*key);
    return stored.*key == shown.*key ? stored : shown;
}
