#pragma once

#include "lists/ListViewCtrl.h"

#include <cstddef>

// The row a one-row command acts on, asked of the list itself, so no stale row number survives
// a change of the rows: a refill leaves nothing selected, a sort keeps the selected rows
// selected on their new rows. The list's chosen row (the focused row when it is selected, else
// the first selected row); -1 when no row is selected or the list shows more rows than the
// owner holds.
inline int SelectedRowOf(const CListViewCtrl* list, std::size_t rowCount)
{
    const int row = list->GetChosenRow();
    return row >= 0 && static_cast<std::size_t>(row) < rowCount ? row : -1;
}
