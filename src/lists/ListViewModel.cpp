/*
 * Keeps list rows whose texts are either their own or fetched on demand from the function given to
 * ShowRows. Text looks in a row's own cells first and asks the function for columns past them, so
 * one row can mix both. A shown row remembers its number in the function's order, which is why it
 * can be moved or outlive the removal of others. A column change first turns shown rows into rows
 * with their own texts, since the function knows only the old column numbers.
 */
#include "lists/ListViewModel.h"

#include <algorithm>

CListViewModel::CListViewModel(QObject* parent) : QAbstractTableModel(parent) {}

int CListViewModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a cell has no rows or columns beneath it.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CListViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant CListViewModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole)
        return Text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Format(index.column()) | Qt::AlignVCenter);
    return {};
}

QVariant CListViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].heading;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[size_t(section)].format | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags CListViewModel::flags(const QModelIndex& index) const
{
    // An invalid index stands for the space outside the rows, so a draggable list takes drops
    // there too.
    if (!index.isValid())
        return m_draggable ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_draggable)
        f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return f;
}

Qt::DropActions CListViewModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

QStringList CListViewModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

void CListViewModel::OwnTexts(Row& row) const
{
    if (row.shown < 0)
        return;
    // Cells already set are kept and the rest fetched: with 4 columns and 2 own cells, the
    // function is asked for columns 2 and 3. It needs the old column count and the row's shown
    // number, so that number is cleared last.
    for (int c = int(row.cells.size()); c < columnCount(); ++c)
        row.cells.append(m_shownText(row.shown, c));
    row.shown = -1;
}

int CListViewModel::InsertColumn(int column, const QString& heading, Qt::Alignment format)
{
    column = std::clamp(column, 0, columnCount());
    beginInsertColumns({}, column, column);
    // Has to run before m_columns grows, or the function would be asked for a column it does not
    // know.
    for (Row& r : m_rows)
        OwnTexts(r);
    m_columns.insert(m_columns.begin() + column, Column{heading, format});
    // A row with fewer cells than the new position is left short, as missing cells read as empty:
    // with 2 cells, an insert at 2 adds a blank and one at 3 adds nothing.
    for (Row& r : m_rows)
        if (column <= r.cells.size())
            r.cells.insert(column, QString());
    endInsertColumns();
    return column;
}

bool CListViewModel::RemoveColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return false;
    beginRemoveColumns({}, column, column);
    for (Row& r : m_rows)
        OwnTexts(r);
    m_columns.erase(m_columns.begin() + column);
    for (Row& r : m_rows)
        if (column < r.cells.size())
            r.cells.removeAt(column);
    endRemoveColumns();
    return true;
}

QString CListViewModel::Heading(int column) const
{
    return column >= 0 && column < columnCount() ? m_columns[size_t(column)].heading : QString();
}

Qt::Alignment CListViewModel::Format(int column) const
{
    return column >= 0 && column < columnCount() ? m_columns[size_t(column)].format : Qt::AlignLeft;
}

int CListViewModel::InsertRow(int row, const QString& text)
{
    row = std::clamp(row, 0, rowCount());
    beginInsertRows({}, row, row);
    Row r;
    // The row is not a shown one, so its other cells read as empty until set, even in a list
    // filled by ShowRows.
    r.cells.append(text);
    m_rows.insert(m_rows.begin() + row, r);
    endInsertRows();
    return row;
}

bool CListViewModel::RemoveRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

void CListViewModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    // With the rows gone nothing asks the function any more, so it is let go along with what it
    // captured.
    m_shownText = nullptr;
    endResetModel();
}

void CListViewModel::ShowRows(int count, std::function<QString(int row, int column)> text)
{
    beginResetModel();
    m_rows.clear();
    m_shownText = std::move(text);
    // The rows start afresh, without own cells and with item data 0; a count below 0 gives an
    // empty list.
    m_rows.resize(size_t(std::max(count, 0)));
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].shown = int(i);
    endResetModel();
}

bool CListViewModel::SetText(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    Row& r = m_rows[size_t(row)];
    QStringList& cells = r.cells;
    // Own cells run from column 0 without gaps. Setting column 3 of an untouched shown row fetches
    // columns 0 to 3 and then overwrites the last, while columns from 4 on still come from the
    // function.
    while (cells.size() <= column)
        cells.append(r.shown >= 0 ? m_shownText(r.shown, int(cells.size())) : QString());
    cells[column] = text;
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i);
    return true;
}

QString CListViewModel::Text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    const Row& r = m_rows[size_t(row)];
    if (column < r.cells.size())
        return r.cells[column];
    return r.shown >= 0 && column < columnCount() ? m_shownText(r.shown, column) : QString();
}

bool CListViewModel::SetItemData(int row, qint64 data)
{
    if (row < 0 || row >= rowCount())
        return false;
    // No dataChanged here, because data() does not return the item data under any role.
    m_rows[size_t(row)].data = data;
    return true;
}

qint64 CListViewModel::ItemData(int row) const
{
    return row >= 0 && row < rowCount() ? m_rows[size_t(row)].data : 0;
}

void CListViewModel::Reorder(const std::vector<int>& newOrder)
{
    // Only the length is tested; the values must name each old row exactly once, as they are used
    // as indexes below.
    if (newOrder.size() != m_rows.size())
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(m_rows.size());
    // Inverts the order to find where each old row goes: for {2, 0, 1}, old row 2 goes to 0, old
    // row 0 to 1 and old row 1 to 2.
    for (size_t i = 0; i < newOrder.size(); ++i)
        newRowOf[size_t(newOrder[i])] = int(i);
    // Read after layoutAboutToBeChanged, since a selection model makes persistent indexes of its
    // selection on that signal, and they must be moved too.
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& p : persistent)
        moved.append(index(newRowOf[size_t(p.row())], p.column()));
    std::vector<Row> rows;
    rows.reserve(m_rows.size());
    // Whole rows move, so the item data and the shown number travel with the texts.
    for (int old : newOrder)
        rows.push_back(std::move(m_rows[size_t(old)]));
    m_rows = std::move(rows);
    // Must come before layoutChanged, when the selection is rebuilt from the persistent indexes.
    changePersistentIndexList(persistent, moved);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
