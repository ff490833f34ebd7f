#pragma once

#include "data/EngineRows.h"
#include "data/RowTables.h"
#include "data/SqlCondition.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// Rows of Row's table kept as the engine gave them (EngineRows), read as row structures through
// the structure's column table only when asked: a row is made when a caller takes it, one member
// when a list shows or sorts one cell. Used like a vector of rows that hands out copies:
//
//     EngineRowList<CustomerInfo> rows;
//     LoadCustomerRowsWhere(where, &rows);
//     for (const CustomerInfo& c : rows) ...          // each row made as the loop reaches it
//     QString company = rows.Text(i, &CustomerInfo::companyname);
//
// Columns of the statement that no member mirrors are kept too and never read. A statement may
// leave columns of the table out (a list reads only what it shows): a member of a column left out
// is then read from the table by the row's key each time it is asked for (nothing read so is
// kept: it is as stored when asked), the members the statement delivered keeping the values it
// gave. A command over many rows reads them in one statement (ReadKeys) instead of one by one.
// Rows set or appended as structures are kept whole.
template <class Row> class EngineRowList
{
public:
    using Member = RowMember<Row>;

    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Row;

        const_iterator(const EngineRowList* rows, size_t at) : m_rows(rows), m_at(at) {}
        Row operator*() const { return m_rows->At(m_at); }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

    private:
        const EngineRowList* m_rows;
        size_t m_at;
    };

    size_t size() const { return static_cast<size_t>(m_values.RowCount()); }
    bool empty() const { return m_values.RowCount() == 0; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }
    void clear()
    {
        m_values.Clear();
        m_whole.clear();
        ++m_changes;
    }
    // Keeps the first `count` rows; rows added past them are rows as the constructor makes them.
    void resize(size_t count)
    {
        if (count < size()) {
            m_values.Resize(static_cast<int>(count));
            m_whole.erase(m_whole.lower_bound(count), m_whole.end());
            ++m_changes;
        }
        while (size() < count)
            push_back(Row());
    }
    void push_back(const Row& row)
    {
        Bind();
        m_values.Append(CellsOf(row));
        if (m_partial)
            m_whole[size() - 1] = row;
    }
    // Row `i` is `row` from now on.
    void Set(size_t i, const Row& row)
    {
        if (i >= size())
            return;
        push_back(row);
        m_values.MoveLastTo(static_cast<int>(i));
        if (m_partial) {
            m_whole.erase(size());
            m_whole[i] = row;
        }
        ++m_changes;
    }
    // Counts the changes of rows already there and of the columns (a reader that keeps a row it
    // made, or the column of a member, knows when to look again).
    quint64 Changes() const { return m_changes; }

    // Row `i` as a structure (one as the constructor makes it outside the rows). Of rows that
    // lack columns of the table, the whole row (see ReadWhole); when that cannot be read, the
    // members of the columns left out stay as the constructor leaves them.
    Row At(size_t i) const
    {
        Row row;
        ReadWhole(i, &row);
        return row;
    }
    // Row `i` into `row`, as At gives it: of rows that lack columns of the table, the columns left
    // out as stored now (one statement). False when the rows lack columns and the row could not
    // be read whole (the query failed, or the row is no longer in the table).
    bool ReadWhole(size_t i, Row* row) const
    {
        *row = Row();
        if (i >= size())
            return true;
        bool whole = true;
        if (const auto kept = m_whole.find(i); kept != m_whole.end())
            *row = kept->second;
        else if (m_partial)
            whole = ReadStored(i, row);
        ReadValues(i, row);
        return whole;
    }
    // Row `i` with the members of the columns these rows hold (rows set or appended whole: all of
    // them); the others as the constructor leaves them. Reads nothing from the table.
    void ReadHeld(size_t i, Row* row) const
    {
        *row = Row();
        if (i >= size())
            return;
        if (const auto kept = m_whole.find(i); kept != m_whole.end())
            *row = kept->second;
        ReadValues(i, row);
    }
    Row operator[](size_t i) const { return At(i); }
    // Every row, as structures.
    std::vector<Row> ToVector() const
    {
        std::vector<Row> rows;
        rows.reserve(size());
        for (size_t i = 0; i < size(); ++i)
            rows.push_back(At(i));
        return rows;
    }
    // Lets the rows be handed where a vector of row structures is taken (a copy of them all).
    operator std::vector<Row>() const { return ToVector(); }

    // The column of a member in these rows; -1 when they have none for it. Readers of many rows
    // look it up once and read by position.
    int PositionOf(const Member& member) const
    {
        for (const auto& [m, position] : m_positions)
            if (m == member)
                return position;
        return -1;
    }
    // The value in row `i` of the member's column, as the engine gave it.
    SqliteCell CellAt(size_t i, int position) const { return m_values.Cell(static_cast<int>(i), position); }
    // One member of row `i` as At(i) would give it, by the member's column.
    QString TextAt(size_t i, int position) const { return SqliteCellText(CellAt(i, position)); }
    QString Text(size_t i, QString Row::*member) const
    {
        const int position = PositionOf(Member(member));
        if (position >= 0 || !m_partial)
            return TextAt(i, position);
        Row row;
        ReadAt(i, position, Member(member), &row);
        return row.*member;
    }
    // Whether the statement left out columns of the table (their members are read whole).
    bool LacksColumns() const { return m_partial; }
    // The columns of the rows, as the statement named them.
    const QStringList& ColumnNames() const { return m_values.ColumnNames(); }
    // Sets the one member of `out` to its value in row `i`; leaves it as it is outside the rows
    // or when the rows have no column for it (position -1; of rows that lack columns, the member
    // is then read from the table now).
    void ReadAt(size_t i, int position, const Member& member, Row* out) const
    {
        if (i >= size())
            return;
        if (position < 0) {
            if (!m_partial)
                return;
            Row whole;
            if (const auto kept = m_whole.find(i); kept != m_whole.end())
                std::visit([&](auto p) { out->*p = kept->second.*p; }, member);
            else if (ReadStored(i, &whole))
                std::visit([&](auto p) { out->*p = whole.*p; }, member);
            return;
        }
        const SqliteCell cell = m_values.Cell(static_cast<int>(i), position);
        std::visit(
            [&](auto p) {
                using T = std::decay_t<decltype(out->*p)>;
                if constexpr (std::is_same_v<T, int>)
                    out->*p = SqliteCellInt(cell);
                else if constexpr (std::is_same_v<T, double>)
                    out->*p = SqliteCellFloat(cell);
                else
                    out->*p = SqliteCellText(cell);
            },
            member);
    }
    void ReadMember(size_t i, const Member& member, Row* out) const
    {
        ReadAt(i, PositionOf(member), member, out);
    }

    // Appends the current row of a stepped "select" of the table; the first row of rows that
    // had none names the columns.
    void Append(const CSqliteRowView& view)
    {
        if (m_values.RowCount() == 0)
            Bind(view);
        m_values.Append(view);
    }

    // The key of row `i` (0 when the rows have no column for it).
    int KeyAt(size_t i) const { return SqliteCellInt(CellAt(i, m_keyPosition)); }

    // The rows of Row's table whose keys are given, as stored now, read in one statement: the
    // keys are bound as one JSON array, so that any number of them takes one statement and no
    // text of them reaches the statement. With `columns`, only those of the table's columns (the
    // key always; names that are no column of the table are left out), else every column. The
    // rows come in the table's order, each key once. False when the query fails.
    static bool ReadKeys(const std::vector<int>& keys, EngineRowList* rows, const QStringList& columns = {})
    {
        const RowTable<Row>& table = TableOf<Row>();
        QString read = QStringLiteral("*");
        if (!columns.isEmpty()) {
            // Names written into the statement: the table's own, spelt as it spells them.
            QStringList names{QLatin1String(table.Key().column)};
            for (const QString& column : columns)
                for (const ColumnBinding<Row>& c : table.Columns())
                    if (column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0 &&
                        !names.contains(QLatin1String(c.column)))
                        names << QLatin1String(c.column);
            read = names.join(QStringLiteral(", "));
        }
        const SqlCondition keyed = KeyListCondition(QLatin1String(table.Key().column), keys);
        const QString sql =
            QStringLiteral("select %1 from %2 where %3").arg(read, QLatin1String(table.Name()), keyed.sql);
        EngineRowList found;
        if (!g_localDb.StepQuery(sql, keyed.params,
                                 [&found](const CSqliteRowView& view) { found.Append(view); }))
            return false;
        *rows = std::move(found);
        return true;
    }

    // Adds the columns of `more` that these rows lack (rows of the same table with its key, such
    // as ReadKeys gives): each row takes the values of the row of `more` with its key, NULL where
    // `more` has none.
    void JoinColumns(const EngineRowList& more)
    {
        QStringList names = m_values.ColumnNames();
        std::vector<int> added;
        for (int c = 0; c < more.m_values.ColumnCount(); ++c)
            if (!names.contains(more.m_values.ColumnNames()[c], Qt::CaseInsensitive)) {
                names << more.m_values.ColumnNames()[c];
                added.push_back(c);
            }
        if (added.empty() || m_keyPosition < 0 || more.m_keyPosition < 0)
            return;
        QHash<int, int> rowOfKey;
        rowOfKey.reserve(static_cast<qsizetype>(more.size()));
        for (size_t r = 0; r < more.size(); ++r)
            rowOfKey.insert(more.KeyAt(r), static_cast<int>(r));
        EngineRows joined;
        joined.SetColumns(names);
        const int held = m_values.ColumnCount();
        std::vector<SqliteCell> cells(static_cast<size_t>(names.size()));
        for (size_t i = 0; i < size(); ++i) {
            for (int c = 0; c < held; ++c)
                cells[static_cast<size_t>(c)] = m_values.Cell(static_cast<int>(i), c);
            const int from = rowOfKey.value(KeyAt(i), -1);
            for (size_t a = 0; a < added.size(); ++a)
                cells[static_cast<size_t>(held) + a] = more.m_values.Cell(from, added[a]);
            joined.Append(cells);
        }
        m_values = std::move(joined);
        BindPositions(names);
    }

    // The rows whose keys `fresh` holds (rows of the same table with its key, read after a write,
    // such as ReadKeys gives) take its values of the columns both hold; the columns `fresh` lacks
    // keep theirs. A row set whole before reads the columns these rows lack as stored again.
    // Positions and the other rows stay.
    void Refresh(const EngineRowList& fresh)
    {
        if (fresh.empty() || m_keyPosition < 0 || fresh.m_keyPosition < 0)
            return;
        QHash<int, int> rowOfKey;
        rowOfKey.reserve(static_cast<qsizetype>(fresh.size()));
        for (size_t r = 0; r < fresh.size(); ++r)
            rowOfKey.insert(fresh.KeyAt(r), static_cast<int>(r));
        const QStringList& names = m_values.ColumnNames();
        const QStringList& freshNames = fresh.m_values.ColumnNames();
        std::vector<int> from(static_cast<size_t>(names.size()), -1);
        for (qsizetype c = 0; c < names.size(); ++c)
            for (qsizetype f = 0; f < freshNames.size() && from[static_cast<size_t>(c)] < 0; ++f)
                if (names[c].compare(freshNames[f], Qt::CaseInsensitive) == 0)
                    from[static_cast<size_t>(c)] = static_cast<int>(f);
        std::vector<SqliteCell> cells(from.size());
        for (size_t i = 0; i < size(); ++i) {
            const int r = rowOfKey.value(KeyAt(i), -1);
            if (r < 0)
                continue;
            for (size_t c = 0; c < from.size(); ++c)
                cells[c] = from[c] >= 0 ? fresh.m_values.Cell(r, from[c])
                                        : m_values.Cell(static_cast<int>(i), static_cast<int>(c));
            m_values.Append(cells);
            m_values.MoveLastTo(static_cast<int>(i));
            m_whole.erase(i);
        }
        ++m_changes;
    }

private:
    // Row `i` of rows that lack columns, as stored now (read by its key); false when it is not
    // in the table or the query failed.
    bool ReadStored(size_t i, Row* row) const
    {
        EngineRowList stored;
        if (m_keyPosition < 0 || !ReadKeys({KeyAt(i)}, &stored) || stored.empty())
            return false;
        *row = stored.At(0);
        return true;
    }

    // The members of row `i` whose columns the rows hold.
    void ReadValues(size_t i, Row* row) const
    {
        const int r = static_cast<int>(i);
        for (const auto& [position, member] : m_ints)
            row->*member = SqliteCellInt(m_values.Cell(r, position));
        for (const auto& [position, member] : m_numbers)
            row->*member = SqliteCellFloat(m_values.Cell(r, position));
        for (const auto& [position, member] : m_texts)
            row->*member = SqliteCellText(m_values.Cell(r, position));
    }

    // The members and the positions of their columns, from the statement's column names (the
    // first of equal names wins), or, before any statement, the table's own columns.
    void Bind(const CSqliteRowView& view)
    {
        QStringList names;
        for (int i = 0; i < view.ColumnCount(); ++i)
            names << view.ColumnName(i);
        BindColumns(names);
    }
    void Bind()
    {
        if (m_bound)
            return;
        const RowTable<Row>& table = TableOf<Row>();
        QStringList names{QLatin1String(table.Key().column)};
        for (const ColumnBinding<Row>& c : table.Columns())
            if (c.use & ReadUse)
                names << QLatin1String(c.column);
        BindColumns(names);
    }
    void BindColumns(const QStringList& names)
    {
        m_values.SetColumns(names);
        m_whole.clear();
        BindPositions(names);
    }
    // The positions of the members among the columns of the values.
    void BindPositions(const QStringList& names)
    {
        ++m_changes;
        m_ints.clear();
        m_numbers.clear();
        m_texts.clear();
        m_positions.clear();
        BindReadColumns<Row>(
            names, [this](int position, const Member& member) { m_positions.emplace_back(member, position); },
            [this](int position, int Row::*p) { m_ints.emplace_back(position, p); },
            [this](int position, double Row::*p) { m_numbers.emplace_back(position, p); },
            [this](int position, QString Row::*p) { m_texts.emplace_back(position, p); });
        m_bound = true;
        const RowTable<Row>& table = TableOf<Row>();
        m_keyPosition = PositionOf(table.Key().member);
        size_t read = 1;
        for (const ColumnBinding<Row>& c : table.Columns())
            read += (c.use & ReadUse) ? 1 : 0;
        m_partial = m_positions.size() < read;
    }

    // The values of a row structure, one per column: members as the engine would store them
    // (texts as UTF-8), columns without a member NULL.
    std::vector<SqliteCell> CellsOf(const Row& row)
    {
        std::vector<SqliteCell> cells(static_cast<size_t>(m_values.ColumnCount()));
        m_utf8.resize(m_texts.size());
        for (const auto& [position, member] : m_ints)
            cells[static_cast<size_t>(position)] = {SqliteType::Integer, row.*member, 0.0, {}};
        for (const auto& [position, member] : m_numbers)
            cells[static_cast<size_t>(position)] = {SqliteType::Float, 0, row.*member, {}};
        for (size_t t = 0; t < m_texts.size(); ++t) {
            m_utf8[t] = (row.*(m_texts[t].second)).toUtf8();
            cells[static_cast<size_t>(m_texts[t].first)] = {SqliteType::Text, 0, 0.0, m_utf8[t]};
        }
        return cells;
    }

    EngineRows m_values;
    bool m_bound = false;
    quint64 m_changes = 0;
    std::vector<std::pair<int, int Row::*>> m_ints;
    std::vector<std::pair<int, double Row::*>> m_numbers;
    std::vector<std::pair<int, QString Row::*>> m_texts;
    std::vector<std::pair<Member, int>> m_positions;
    std::vector<QByteArray> m_utf8; // the texts of the row CellsOf made last
    // Rows that lack columns of the table: the key's column, and the rows set or appended whole
    // (by position).
    bool m_partial = false;
    int m_keyPosition = -1;
    std::map<size_t, Row> m_whole;
};
