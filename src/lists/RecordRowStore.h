#pragma once

#include "data/EngineRowList.h"
#include "lists/MessageRecord.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// The rows records show their cells from when they make them on demand: rows a list keeps (the
// records hold an index into them, not a copy), or rows of the store's own; as row structures,
// or as the engine gave them (EngineRowList), which make only the member a cell shows. A big list
// so holds every value once, and cells only where they were drawn, edited or asked for.
template <class Info> class RecordRowStore
{
public:
    // Rows the owner keeps: they must stay as they are while records show them, except for
    // rows added at the end or a row rewritten together with its record (SetInfo); before they
    // change otherwise, the owner hands them over with Keep.
    explicit RecordRowStore(const std::vector<Info>* rows) : m_rows(rows) {}
    explicit RecordRowStore(const EngineRowList<Info>* rows) : m_values(rows) {}
    // Rows of the store's own.
    explicit RecordRowStore(std::vector<Info> rows) : m_own(std::move(rows)), m_rows(&m_own) {}
    RecordRowStore(const RecordRowStore&) = delete;
    RecordRowStore& operator=(const RecordRowStore&) = delete;

    // Takes over the owner's rows, which are about to be replaced: the records built on them
    // go on showing them.
    void Keep(std::vector<Info>&& rows)
    {
        m_own = std::move(rows);
        m_rows = &m_own;
        m_values = nullptr;
    }
    void Keep(EngineRowList<Info>&& rows)
    {
        m_ownValues = std::move(rows);
        m_values = &m_ownValues;
        m_rows = nullptr;
    }
    // The row at `index`; an empty row outside the rows. A row of values kept as the engine
    // gave them is made here, and the reference is valid until the next call. Of rows that left
    // columns of the table out, the members of those columns are empty: a store never reads the
    // table, so what a record shows is what its list read (the list reads a column it shows).
    const Info& Row(int index) const
    {
        static const Info none;
        if (m_values) {
            if (index < 0 || index >= static_cast<int>(m_values->size()))
                return none;
            if (index != m_madeIndex || m_values->Changes() != m_madeChanges) {
                m_values->ReadHeld(static_cast<size_t>(index), &m_made);
                m_madeIndex = index;
                m_madeChanges = m_values->Changes();
            }
            return m_made;
        }
        if (!m_rows || index < 0 || index >= static_cast<int>(m_rows->size()))
            return none;
        return (*m_rows)[static_cast<size_t>(index)];
    }

    // Appends cell `cell` of the table, made from row `index`, to the record.
    void MakeCell(const RecordCells<Info>& cells, CMessageRecord* record, int cell, int index) const
    {
        const int position = m_values && cells.MadeFromMember(cell) ? ValuePosition(cells, cell) : -1;
        if (position < 0 || index < 0) {
            cells.MakeCell(record, cell, Row(index));
            return;
        }
        // From the one member it shows: a sort or filter over a column makes no whole rows. The
        // row the member is read into is reused, and the member set back as constructed.
        const RowMember<Info>& member = *cells.MemberOf(cell);
        m_values->ReadAt(static_cast<size_t>(index), position, member, &m_one);
        cells.MakeCell(record, cell, m_one);
        std::visit([this](auto p) { m_one.*p = Constructed().*p; }, member);
    }
    // The value of cell `cell` of the table for row `index` when it is a plain text cell; false
    // otherwise.
    bool PlainText(const RecordCells<Info>& cells, int cell, int index, QString* text) const
    {
        QString Info::*member = cells.PlainMember(cell);
        if (!member)
            return false;
        if (!m_values)
            *text = Row(index).*member;
        else if (const int position = ValuePosition(cells, cell); position >= 0 && index >= 0)
            *text = m_values->TextAt(static_cast<size_t>(index), position);
        else
            *text = Row(index).*member;
        return true;
    }

    // The value of cell `cell` of the table for row `index` when it is a number cell of its one
    // member (RecordCells::IsNumberOfMember), read as MakeCell reads it; false otherwise.
    bool PlainNumber(const RecordCells<Info>& cells, int cell, int index, double* value) const
    {
        if (!cells.IsNumberOfMember(cell))
            return false;
        const RowMember<Info>& member = *cells.MemberOf(cell);
        auto number = [&member](const Info& row, double* out) {
            return std::visit(
                [&](auto p) {
                    using T = std::decay_t<decltype(row.*p)>;
                    if constexpr (std::is_arithmetic_v<T>) {
                        *out = static_cast<double>(row.*p);
                        return true;
                    } else {
                        return false;
                    }
                },
                member);
        };
        const int position = m_values && cells.MadeFromMember(cell) ? ValuePosition(cells, cell) : -1;
        if (position < 0 || index < 0)
            return number(Row(index), value);
        m_values->ReadAt(static_cast<size_t>(index), position, member, &m_one);
        const bool read = number(m_one, value);
        std::visit([this](auto p) { m_one.*p = Constructed().*p; }, member);
        return read;
    }

    // At least the length of that plain text, told without making it (a text's UTF-8 bytes are
    // at least its characters); false when the cell is no plain text cell.
    bool PlainTextBound(const RecordCells<Info>& cells, int cell, int index, qsizetype* bound) const
    {
        QString Info::*member = cells.PlainMember(cell);
        if (!member)
            return false;
        const int position = m_values ? ValuePosition(cells, cell) : -1;
        if (position < 0 || index < 0) {
            *bound = (Row(index).*member).size();
            return true;
        }
        const SqliteCell value = m_values->CellAt(static_cast<size_t>(index), position);
        // A number's text: at most twenty digits and a sign, or fifteen digits, a point and an
        // exponent.
        *bound =
            value.type == SqliteType::Integer || value.type == SqliteType::Float ? 24 : value.bytes.size();
        return true;
    }

    // The UTF-8 bytes of that plain text, when the rows keep it so (a text or NULL value kept
    // as the engine gave it); false otherwise.
    bool PlainUtf8(const RecordCells<Info>& cells, int cell, int index, QByteArrayView* bytes) const
    {
        if (!m_values || !cells.PlainMember(cell) || index < 0)
            return false;
        const int position = ValuePosition(cells, cell);
        if (position < 0)
            return false;
        const SqliteCell value = m_values->CellAt(static_cast<size_t>(index), position);
        if (value.type != SqliteType::Text && value.type != SqliteType::Null)
            return false;
        *bytes = value.bytes;
        return true;
    }

private:
    std::vector<Info> m_own;
    const std::vector<Info>* m_rows = nullptr;
    EngineRowList<Info> m_ownValues;
    const EngineRowList<Info>* m_values = nullptr;
    static const Info& Constructed()
    {
        static const Info constructed;
        return constructed;
    }
    // The column of the values that cell `cell` of the table shows (-1: none), looked up once
    // per cell of the table last asked.
    int ValuePosition(const RecordCells<Info>& cells, int cell) const
    {
        if (&cells != m_positionsOf || m_values->Changes() != m_positionsChanges) {
            m_positions.assign(static_cast<size_t>(cells.Count()), kNotLookedUp);
            m_positionsOf = &cells;
            m_positionsChanges = m_values->Changes();
        }
        int& position = m_positions[static_cast<size_t>(cell)];
        if (position == kNotLookedUp) {
            const RowMember<Info>* member = cells.MemberOf(cell);
            position = member ? m_values->PositionOf(*member) : -1;
        }
        return position;
    }

    // The row Row() made last from values kept as the engine gave them.
    mutable Info m_made;
    mutable int m_madeIndex = -1;
    mutable quint64 m_madeChanges = 0;
    // The row a cell made from one member reads it into.
    mutable Info m_one;
    static constexpr int kNotLookedUp = -2;
    mutable std::vector<int> m_positions;
    mutable const RecordCells<Info>* m_positionsOf = nullptr;
    mutable quint64 m_positionsChanges = 0;
};

// A record of one row of a store whose cells, one per entry of a cell table, are made from the
// row when first needed; plain text cells are read from the row without being made.
template <class Info> class CStoredRowRecord : public CMessageRecord
{
public:
    using Store = RecordRowStore<Info>;

    // A row written after the list was filled: the record shows `info` (the row as stored now)
    // from here on, every cell made from it again when next needed, by the same cell table as a
    // load makes them, so a row shown after a write looks as the next load will show it.
    void ShowRow(Info info)
    {
        if (!m_cells)
            return; // a record without a cell table shows no row
        m_store = std::make_shared<const Store>(std::vector<Info>{std::move(info)});
        m_row = 0;
        RowChanged();
    }
    // The row the record shows changed where it is kept: its cells are made from it again.
    void RowChanged()
    {
        for (int i = 0; i < GetItemCount(); ++i)
            ForgetItem(i);
    }
    // Whether the record shows a row of `store`, and which (in *row).
    bool ShowsRowOf(const Store* store, int* row) const
    {
        if (!m_store || m_store.get() != store)
            return false;
        *row = m_row;
        return true;
    }

protected:
    CStoredRowRecord() = default;
    CStoredRowRecord(const RecordCells<Info>& cells, std::shared_ptr<const Store> store, int row)
        : m_cells(&cells), m_store(std::move(store)), m_row(row)
    {
        SetItemsOnDemand(cells.Count());
    }
    // A record of its own copy of the row.
    CStoredRowRecord(const RecordCells<Info>& cells, Info info)
        : CStoredRowRecord(cells, std::make_shared<const Store>(std::vector<Info>{std::move(info)}), 0)
    {
    }
    // From here on the record makes its cells by `cells`, another form of its table (the same
    // cells shown otherwise); the cells made so far are made again when next needed.
    void MakeCellsBy(const RecordCells<Info>& cells)
    {
        if (!m_cells || m_cells == &cells)
            return;
        m_cells = &cells;
        RowChanged();
    }

    // The row the cells are made from (an empty row for a record without a store).
    const Info& StoredRow() const
    {
        static const Info none;
        return m_store ? m_store->Row(m_row) : none;
    }

    void MakeItem(int index) override
    {
        if (m_store)
            m_store->MakeCell(*m_cells, this, index, m_row);
    }
    bool PlainItemText(int index, QString* text) const override
    {
        return m_store && m_store->PlainText(*m_cells, index, m_row, text);
    }
    bool IsPlainItem(int index) const override { return m_store && m_cells->IsPlain(index); }
    bool PlainItemTextBound(int index, qsizetype* bound) const override
    {
        return m_store && m_store->PlainTextBound(*m_cells, index, m_row, bound);
    }
    bool PlainItemUtf8(int index, QByteArrayView* bytes) const override
    {
        return m_store && m_store->PlainUtf8(*m_cells, index, m_row, bytes);
    }
    bool IsUncheckableItem(int index) const override { return m_store && !m_cells->MayCheck(index); }
    bool PlainItemNumber(int index, double* value) const override
    {
        return m_store && m_store->PlainNumber(*m_cells, index, m_row, value);
    }

private:
    const RecordCells<Info>* m_cells = nullptr;
    std::shared_ptr<const Store> m_store;
    int m_row = 0;
};
