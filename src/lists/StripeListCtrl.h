#pragma once

#include "lists/ListViewCtrl.h"

#include <QColor>

#include <vector>

// One cell's text colour in a row's colour list. `reserved` and `row` are kept for the owner
// (the dashboard stores 0 and the row number); the list reads `column` and `color`.
struct CellColorEntry
{
    int reserved = 0;
    int row = 0;
    int column = 0;
    QColor color;
};

// A row's own background: used when `useColor` is set.
struct RowBackColorEntry
{
    bool useColor = false;
    int reserved1 = 0;
    int reserved2 = 0;
    QColor color;
};

// The plain striped list of the forms: rows on alternating white and light-grey backgrounds,
// optional per-cell text colours keyed by the row's item data (k + 1 = entry k of the colour
// table, 0 = none), and a sort mark in the header that a header click moves.
class CStripeListCtrl : public CListViewCtrl
{
    Q_OBJECT

public:
    explicit CStripeListCtrl(QWidget* parent = nullptr);
    ~CStripeListCtrl() override;

    void ClearRowColors();
    // Appends one row's colour list; the caller then gives the row the item data
    // GetRowColorCount(), the 1-based number of its entry.
    void SetRowColors(std::vector<CellColorEntry> colors);
    int GetRowColorCount() const { return int(m_cellColors.size()); }
    // Appends one row's background override, numbered like the colour lists.
    void AddRowBackColor(const RowBackColorEntry& entry);

    // The colours a cell is drawn with.
    QColor CellTextColor(int row, int column) const;
    QColor CellBackColor(int row, int column) const;

    QColor EvenRowColor() const { return m_evenColor; }
    QColor OddRowColor() const { return m_oddColor; }

    // The sort mark of the header (column -1 = none). A click on a header item moves the mark
    // before columnClick is emitted: ascending for a new column, reversed for the same one. The
    // rows themselves are sorted by the owner, if at all.
    void SetSortMark(int column, bool ascending);
    int GetSortColumn() const { return m_sortColumn; }
    bool IsSortAscending() const { return m_sortAscending; }

Q_SIGNALS:
    void columnClick(int column);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnHeaderClicked(int column);

    QColor m_evenColor{0xFF, 0xFF, 0xFF};
    QColor m_oddColor{0xF0, 0xF0, 0xF0};
    std::vector<std::vector<CellColorEntry>> m_cellColors;
    std::vector<RowBackColorEntry> m_rowBackColors;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
};
