/*
 * Presents a table view through list-control calls. Headings, cell texts and item data are kept by
 * the CListViewModel it creates, widths and display order by the horizontal header, and selection
 * and focus by the selection model. Row and column numbers are the model's; display positions
 * matter only in the column order array. Changes of the selection, the focus or the rows lead to
 * ReportChosenRow, which weighs the chosen row against the last one reported before it emits
 * chosenRowChanged.
 */
#include "lists/ListViewCtrl.h"

#include "lists/ListViewModel.h"

#include <QHeaderView>

CListViewCtrl::CListViewCtrl(QWidget* parent) : QTableView(parent), m_model(new CListViewModel(this))
{
    // setModel gives the view a new selection model, so the connections below have to come after
    // it; another model set later would leave them on the old objects.
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ReportChosenRow(false); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ReportChosenRow(false); });
    // A reset empties the selection without a selectionChanged signal, so a refill has to be
    // noticed from the model. As this is connected after setModel, the selection model has already
    // dealt with the reset when it runs.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { ReportChosenRow(true); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { ReportChosenRow(true); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { ReportChosenRow(false); });
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { ReportChosenRow(false); });
}

CListViewCtrl::~CListViewCtrl() = default;

int CListViewCtrl::InsertColumn(int column, const QString& heading, Qt::Alignment format, int width)
{
    const int index = m_model->InsertColumn(column, heading, format);
    // The model clamps the position, so the width goes to the index it returned: asking for column
    // 9 of a list with 2 columns sizes column 2.
    if (width >= 0)
        horizontalHeader()->resizeSection(index, width);
    return index;
}

bool CListViewCtrl::DeleteColumn(int column)
{
    return m_model->RemoveColumn(column);
}

int CListViewCtrl::GetColumnCount() const
{
    return m_model->columnCount();
}

QString CListViewCtrl::GetColumnHeading(int column) const
{
    return m_model->Heading(column);
}

bool CListViewCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= GetColumnCount() || width < 0)
        return false;
    horizontalHeader()->resizeSection(column, width);
    return true;
}

int CListViewCtrl::GetColumnWidth(int column) const
{
    if (column < 0 || column >= GetColumnCount() || horizontalHeader()->isSectionHidden(column))
        return 0;
    return horizontalHeader()->sectionSize(column);
}

std::vector<int> CListViewCtrl::GetColumnOrderArray() const
{
    std::vector<int> order;
    const QHeaderView* h = horizontalHeader();
    for (int pos = 0; pos < h->count(); ++pos)
        order.push_back(h->logicalIndex(pos));
    return order;
}

bool CListViewCtrl::SetColumnOrderArray(const std::vector<int>& order)
{
    QHeaderView* h = horizontalHeader();
    if (int(order.size()) != h->count())
        return false;
    // The whole array is checked before a section moves, so an order with a repeated or unknown
    // column is refused with the header unchanged.
    std::vector<bool> seen(order.size(), false);
    for (int c : order) {
        if (c < 0 || c >= int(order.size()) || seen[size_t(c)])
            return false;
        seen[size_t(c)] = true;
    }
    // Positions are filled from the left, and visualIndex is asked anew each time because every
    // move shifts other sections. For {2, 0, 1} on an unmoved header the first step takes column 2
    // to the front, and the other two columns are then already in place.
    for (int pos = 0; pos < int(order.size()); ++pos)
        h->moveSection(h->visualIndex(order[size_t(pos)]), pos);
    return true;
}

int CListViewCtrl::InsertItem(int row, const QString& text)
{
    return m_model->InsertRow(row, text);
}

bool CListViewCtrl::SetItemText(int row, int column, const QString& text)
{
    return m_model->SetText(row, column, text);
}

QString CListViewCtrl::GetItemText(int row, int column) const
{
    return m_model->Text(row, column);
}

bool CListViewCtrl::SetItemData(int row, qint64 value)
{
    return m_model->SetItemData(row, value);
}

qint64 CListViewCtrl::GetItemData(int row) const
{
    return m_model->ItemData(row);
}

bool CListViewCtrl::DeleteItem(int row)
{
    return m_model->RemoveRow(row);
}

void CListViewCtrl::DeleteAllItems()
{
    m_model->Clear();
}

void CListViewCtrl::ShowRows(int count, std::function<QString(int row, int column)> text)
{
    m_model->ShowRows(count, std::move(text));
}

int CListViewCtrl::GetItemCount() const
{
    return m_model->rowCount();
}

void CListViewCtrl::SetExtendedStyle(unsigned style)
{
    // The value replaces the whole style: 0x21 shows the grid and stops header dragging even if
    // 0x10 was set before.
    m_exStyle = style;
    setShowGrid(style & LVS_EX_GRIDLINES);
    horizontalHeader()->setSectionsMovable(style & LVS_EX_HEADERDRAGDROP);
    // Rows are selected as a whole either way; full-row select only changes the look of the
    // focus cell (see the row style).
    viewport()->update();
}

bool CListViewCtrl::IsSingleSelection() const
{
    return selectionMode() == QAbstractItemView::SingleSelection;
}

void CListViewCtrl::SetSingleSelection(bool single)
{
    setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

std::vector<int> CListViewCtrl::GetSelectedRows() const
{
    std::vector<int> rows;
    // Scanning upward gives the rows in ascending order, at the cost of a test for each row in the
    // list.
    for (int r = 0; r < GetItemCount(); ++r)
        if (IsRowSelected(r))
            rows.push_back(r);
    return rows;
}

int CListViewCtrl::GetSelectedCount() const
{
    return int(GetSelectedRows().size());
}

bool CListViewCtrl::IsRowSelected(int row) const
{
    // The range check lets callers pass the -1 that GetFocusedRow gives for no focus.
    return row >= 0 && row < GetItemCount() && selectionModel()->isRowSelected(row, {});
}

void CListViewCtrl::SelectRow(int row, bool select)
{
    // Without columns the model has no valid index to select by, even when it has rows.
    if (row < 0 || row >= GetItemCount() || GetColumnCount() == 0)
        return;
    selectionModel()->select(m_model->index(row, 0),
                             (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                 QItemSelectionModel::Rows);
}

void CListViewCtrl::SelectOnly(int row)
{
    // This leaves the focus where it is. ReportChosenRow(false) ignores an empty selection, so the
    // moment between the two calls is not reported; a row out of range leaves nothing selected.
    selectionModel()->clearSelection();
    SelectRow(row, true);
}

int CListViewCtrl::GetFocusedRow() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CListViewCtrl::SetFocusedRow(int row)
{
    if (row < 0 || row >= GetItemCount() || GetColumnCount() == 0) {
        // NoUpdate moves or clears the focus and leaves the selection as it is.
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        return;
    }
    // The focus stays in its column when it changes rows; with no current index the column is -1,
    // which becomes 0.
    const int column = std::max(0, selectionModel()->currentIndex().column());
    selectionModel()->setCurrentIndex(m_model->index(row, std::min(column, GetColumnCount() - 1)),
                                      QItemSelectionModel::NoUpdate);
}

int CListViewCtrl::GetChosenRow() const
{
    const int focused = GetFocusedRow();
    if (IsRowSelected(focused))
        return focused;
    // the ranges, not every row: a list of many rows answers at once
    int first = -1;
    // The ranges come in no promised row order, so the lowest top is sought: rows 5 to 7 and 2 to
    // 3 give 2. IsRowSelected drops a range that does not cover its row in full.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if ((first < 0 || range.top() < first) && IsRowSelected(range.top()))
            first = range.top();
    return first;
}

void CListViewCtrl::ReportChosenRow(bool rowsChanged)
{
    // After row 3 was reported, selecting it again is silent, but a refill that ends with row 3
    // chosen reports it again. A refill with nothing chosen reports -1 once, and further ones stay
    // silent until a row is reported.
    const int row = GetChosenRow();
    // Rows filled again or removed: the row number may name another record now, so the pane
    // shows the chosen one again, or nothing. Otherwise only a move to another row counts (rows
    // inserted before it, or a sort of the rows, move it).
    if (rowsChanged ? (row < 0 && m_reportedRow < 0) : (row < 0 || row == m_reportedRow))
        return;
    // Stored before the signal, so that a slot that changes the selection and leads back here is
    // compared with the new row.
    m_reportedRow = row;
    Q_EMIT chosenRowChanged(row);
}
