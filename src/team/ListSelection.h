#pragma once

#include "lists/ListViewCtrl.h"

#include <cstddef>

// The row a one-row command acts on, asked of the list itself (a refill or a sort leaves
// nothing selected, so no stale row number survives them): the focused row when it is
// selected, else the first selected row; -1 when no row is selected or the list shows more
// rows than the owner holds.
inline int SelectedRowOf(const CListViewCtrl* list, std::size_t rowCount)
{
    int row = list->GetFocusedRow();
    if (!list->IsRowSelected(row)) {
        const std::vector<int> rows = list->GetSelectedRows();
        row = rows.empty() ? -1 : rows.front();
    }
    return row >= 0 && static_cast<std::size_t>(row) < rowCount ? row : -1;
}
