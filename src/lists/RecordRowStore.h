#pragma once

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
