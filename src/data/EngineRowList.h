#pragma once

#include "data/EngineRows.h"
#include "data/RowTables.h"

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
// leave columns of the table out (a list reads only what it shows): a whole row is then read
// from the table by its key when a member of a column left out is asked for, the members the
// statement delivered keeping the values it gave. Rows set or appended as structures are kept
// whole.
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
    // Row `i` into `row`, as At gives it. False when the rows lack columns of the table and the
    // row could not be read whole (the query failed, or the row is no longer in the table).
    bool ReadWhole(size_t i, Row* row) const
    {
        *row = Row();
        if (i >= size())
            return true;
        if (m_partial) {
            const WholeAt whole = FindWhole(i);
            if (whole.kept)
                *row = *whole.kept;
            else if (whole.blockRow >= 0)
                *row = m_block->At(static_cast<size_t>(whole.blockRow));
            else {
                ReadValues(i, row);
                return false;
            }
        }
        ReadValues(i, row);
        return true;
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
    // Sets the one member of `out` to its value in row `i`; leaves it as it is outside the rows
    // or when the rows have no column for it (position -1).
    void ReadAt(size_t i, int position, const Member& member, Row* out) const
    {
        if (i >= size())
            return;
        if (position < 0) {
            if (!m_partial)
                return;
            const WholeAt whole = FindWhole(i);
            if (whole.kept)
                std::visit([&](auto p) { out->*p = whole.kept->*p; }, member);
            else if (whole.blockRow >= 0)
                m_block->ReadMember(static_cast<size_t>(whole.blockRow), member, out);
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

private:
    // Where the whole row `i` (within the rows) of rows that lack columns is: kept whole, or in
    // the block of rows read from the table around it (a command over many rows reads them a
    // block at a time, as the engine gave them); neither when it cannot be read.
    struct WholeAt
    {
        const Row* kept = nullptr;
        int blockRow = -1;
    };
    WholeAt FindWhole(size_t i) const
    {
        if (const auto kept = m_whole.find(i); kept != m_whole.end())
            return {&kept->second, -1};
        const size_t start = i / kReadBlock * kReadBlock;
        if (start != m_blockStart || m_changes != m_blockChanges || i - start >= m_blockRowOf.size())
            ReadBlock(start);
        if (m_blockStart != start || i - start >= m_blockRowOf.size())
            return {};
        return {nullptr, m_blockRowOf[i - start]};
    }
    void ReadBlock(size_t start) const
    {
        m_blockStart = kNoBlock;
        m_blockChanges = m_changes;
        m_blockRowOf.clear();
        m_block.reset();
        if (m_keyPosition < 0)
            return;
        const size_t end = std::min(size(), start + kReadBlock);
        std::vector<int> keyOf;
        QVariantList keys;
        QHash<int, int> rowOfKey;
        for (size_t r = start; r < end; ++r) {
            keyOf.push_back(SqliteCellInt(CellAt(r, m_keyPosition)));
            if (!rowOfKey.contains(keyOf.back())) {
                rowOfKey.insert(keyOf.back(), -1);
                keys << keyOf.back();
            }
        }
        const RowTable<Row>& table = TableOf<Row>();
        QString sql = QStringLiteral("select * from %1 where %2 in (?")
                          .arg(QLatin1String(table.Name()), QLatin1String(table.Key().column));
        for (qsizetype k = 1; k < keys.size(); ++k)
            sql += QStringLiteral(", ?");
        sql += QLatin1Char(')');
        auto block = std::make_unique<EngineRowList>();
        if (!g_localDb.StepQuery(sql, keys, [&block](const CSqliteRowView& view) { block->Append(view); }))
            return; // read again when next asked
        const int keyPosition = block->PositionOf(table.Key().member);
        for (size_t r = 0; r < block->size(); ++r)
            rowOfKey.insert(SqliteCellInt(block->CellAt(r, keyPosition)), static_cast<int>(r));
        for (const int key : keyOf)
            m_blockRowOf.push_back(rowOfKey.value(key, -1));
        m_block = std::move(block);
        m_blockStart = start;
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
        ++m_changes;
        m_ints.clear();
        m_numbers.clear();
        m_texts.clear();
        m_positions.clear();
        m_whole.clear();
        m_blockStart = kNoBlock;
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
    // Rows that lack columns of the table: the key's column, the rows set or appended whole
    // (by position), and the block of whole rows read last.
    bool m_partial = false;
    int m_keyPosition = -1;
    std::map<size_t, Row> m_whole;
    static constexpr size_t kReadBlock = 256;
    static constexpr size_t kNoBlock = static_cast<size_t>(-1);
    mutable std::unique_ptr<EngineRowList> m_block; // the whole rows read last
    mutable std::vector<int> m_blockRowOf;          // of each row from the start: its row there
    mutable size_t m_blockStart = kNoBlock;
    mutable quint64 m_blockChanges = 0;
};
