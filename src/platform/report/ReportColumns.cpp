/*
 * Holds the columns in creation order, where a column's place in the vector is also its logical
 * section number in the Qt header. The order the user sees is not stored here: it is read from the
 * header and written back to it. That exchange needs a header with as many sections as there are
 * columns; when the counts differ, reading falls back to creation order and writing is refused.
 * Changes to the set reach the list through ColumnsChanged, and a change to one column through
 * ColumnChanged.
 */
#include "platform/report/ReportColumns.h"

#include "platform/report/ReportColumn.h"
#include "platform/report/ReportControl.h"

#include <QHeaderView>

#include <set>

ReportColumns::ReportColumns(ReportControl* control) : m_control(control) {}

ReportColumns::~ReportColumns() = default;

ReportColumn* ReportColumns::Add(ReportColumn* column)
{
    column->m_columns = this;
    // Taken before the column is stored, so the count is its own position: the third column gets
    // 2.
    column->m_index = GetCount();
    m_columns.emplace_back(column);
    if (m_control)
        m_control->ColumnsChanged();
    return column;
}

void ReportColumns::RemoveAll()
{
    if (m_columns.empty())
        return;
    // The columns stay alive until the list has dropped every reference to them.
    std::vector<std::unique_ptr<ReportColumn>> old;
    // The vector is emptied before the list is told, so the list finds no columns and drops its
    // sort and group pointers while the old objects still exist.
    old.swap(m_columns);
    if (m_control)
        m_control->ColumnsChanged();
}

void ReportColumns::Replace(const std::vector<ReportColumn*>& columns)
{
    // As RemoveAll: the old columns stay alive until the list has dropped them.
    std::vector<std::unique_ptr<ReportColumn>> old;
    old.swap(m_columns);
    for (ReportColumn* column : columns) {
        column->m_columns = this;
        column->m_index = GetCount();
        m_columns.emplace_back(column);
    }
    // Replacing nothing with nothing leaves the list alone.
    if (m_control && (!old.empty() || !m_columns.empty()))
        m_control->ColumnsChanged();
}

ReportColumn* ReportColumns::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_columns[static_cast<size_t>(index)].get();
}

ReportColumn* ReportColumns::Find(int itemIndex) const
{
    for (const auto& c : m_columns)
        if (c->GetItemIndex() == itemIndex)
            return c.get();
    return nullptr;
}

std::vector<ReportColumn*> ReportColumns::GetDisplayOrder() const
{
    std::vector<ReportColumn*> order;
    order.reserve(m_columns.size());
    const QHeaderView* header = m_control ? m_control->header() : nullptr;
    if (header && header->count() == GetCount()) {
        for (int v = 0; v < GetCount(); ++v)
            order.push_back(GetAt(header->logicalIndex(v)));
    } else {
        for (const auto& c : m_columns)
            order.push_back(c.get());
    }
    return order;
}

bool ReportColumns::SetDisplayOrder(const std::vector<ReportColumn*>& order)
{
    if (static_cast<int>(order.size()) != GetCount())
        return false;
    // With the size already equal to the count, refusing null, foreign and repeated columns proves
    // that each column is there once. For three columns, A B B fails at the second B.
    std::set<const ReportColumn*> seen;
    for (const ReportColumn* c : order)
        if (!c || c->m_columns != this || !seen.insert(c).second)
            return false;
    QHeaderView* header = m_control ? m_control->header() : nullptr;
    if (!header || header->count() != GetCount())
        return false;
    // Filled from the left, so a move to v shifts sections at v and after it, not those already
    // placed. From A B C to C A B, v = 0 moves C from 2 to 0 and the rest already fit.
    for (int v = 0; v < GetCount(); ++v) {
        const int from = header->visualIndex(order[static_cast<size_t>(v)]->GetIndex());
        if (from != v)
            header->moveSection(from, v);
    }
    return true;
}

int ReportColumns::GetDisplayPosition(const ReportColumn* column) const
{
    if (!column || column->m_columns != this)
        return -1;
    const QHeaderView* header = m_control ? m_control->header() : nullptr;
    if (header && header->count() == GetCount())
        return header->visualIndex(column->GetIndex());
    return column->GetIndex();
}

void ReportColumns::ColumnChanged(ReportColumn* column)
{
    if (m_control)
        m_control->ColumnChanged(column);
}
