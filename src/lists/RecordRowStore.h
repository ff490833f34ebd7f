#pragma once

#include "lists/MessageRecord.h"

#include <memory>
#include <utility>
#include <vector>

// The rows records show their cells from when they make them on demand: rows a list keeps (the
// records hold an index into them, not a copy), or rows of the store's own. A big list so holds
// every text once, and cells only where they were drawn, edited or asked for.
template <class Info> class RecordRowStore
{
public:
    // Rows the owner keeps: they must stay as they are while records show them, except for
    // rows added at the end or a row rewritten together with its record (SetInfo); before they
    // change otherwise, the owner hands them over with Keep.
    explicit RecordRowStore(const std::vector<Info>* rows) : m_rows(rows) {}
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
    }
    // The row at `index`; an empty row outside the rows.
    const Info& Row(int index) const
    {
        static const Info none;
        if (!m_rows || index < 0 || index >= static_cast<int>(m_rows->size()))
            return none;
        return (*m_rows)[static_cast<size_t>(index)];
    }

private:
    std::vector<Info> m_own;
    const std::vector<Info>* m_rows;
};

// A record of one row of a store whose cells, one per entry of a cell table, are made from the
// row when first needed; plain text cells are read from the row without being made.
template <class Info> class CStoredRowRecord : public CMessageRecord
{
public:
    using Store = RecordRowStore<Info>;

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

    // The row the cells are made from (an empty row for a record without a store).
    const Info& StoredRow() const
    {
        static const Info none;
        return m_store ? m_store->Row(m_row) : none;
    }

    void MakeItem(int index) override
    {
        if (m_store)
            m_cells->MakeCell(this, index, m_store->Row(m_row));
    }
    bool PlainItemText(int index, QString* text) const override
    {
        return m_store && m_cells->PlainText(index, m_store->Row(m_row), text);
    }
    bool IsPlainItem(int index) const override { return m_store && m_cells->IsPlain(index); }

private:
    const RecordCells<Info>* m_cells = nullptr;
    std::shared_ptr<const Store> m_store;
    int m_row = 0;
};
