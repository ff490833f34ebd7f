// The grid list's clipboard, menus and row moves.
#include "lists/SheetListCtrl.h"

#include "lists/ListViewModel.h"
#include "lists/SheetColumnStyle.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace {
// Commands of the header menu; a column's item is kColumnCommand + its index.
constexpr int kColumnEditorCommand = 1;
constexpr int kColumnPickerCommand = 2;
// Column 3 carries 7 and comes back as 7 - 4 = 3, clear of the fixed commands. An action without
// data reads as 0 and runs nothing.
constexpr int kColumnCommand = 4;
} // namespace

// One selected row with a focus cell gives just that cell, without a heading even when
// withHeadings is set. Otherwise each row is a line, with CRLF between lines and none added at the
// end. An empty selection returns false and leaves text alone.
bool CSheetListCtrl::GetSelectionText(QString& text, bool withHeadings) const
{
    const std::vector<int> rows = GetSelectedRows();
    if (rows.size() == 1 && m_focusColumn >= 0) {
        QString cell;
        GetCellText(rows.front(), m_focusColumn, cell);
        text = cell;
        return true;
    }
    if (rows.empty())
        return false;
    QStringList lines;
    if (withHeadings) {
        QString headings;
        GetRowLine(-1, headings);
        lines.append(headings);
    }
    for (int row : rows) {
        QString line;
        GetRowLine(row, line);
        lines.append(line);
    }
    text = lines.join(QStringLiteral("\r\n"));
    return true;
}

bool CSheetListCtrl::GetDragText(QString& text) const
{
    return GetSelectionText(text, false);
}

void CSheetListCtrl::CopySelectionToClipboard()
{
    QString text;
    if (!GetSelectionText(text, true))
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

std::unique_ptr<QMenu> CSheetListCtrl::CreateHeaderMenu(int column)
{
    auto menu = std::make_unique<QMenu>(this);
    QString text;
    if (GetColumnEditorItem(column, text))
        menu->addAction(text)->setData(kColumnEditorCommand);
    // A picker item takes the place of the per-column items, so the menu ends here.
    if (GetColumnPickerItem(text)) {
        menu->addAction(text)->setData(kColumnPickerCommand);
        return menu;
    }
    if (!menu->isEmpty())
        menu->addSeparator();
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (IsColumnFixedHidden(c))
            continue;
        QAction* action = menu->addAction(GetColumnHeading(c));
        // The data holds the real column index, as skipped columns make the position in the menu
        // differ from it.
        action->setData(kColumnCommand + c);
        action->setCheckable(true);
        action->setChecked(IsColumnShown(c));
        action->setEnabled(!IsColumnFixedShown(c));
    }
    return menu;
}

void CSheetListCtrl::RunHeaderMenuCommand(int command, int column)
{
    if (command == kColumnEditorCommand)
        OnColumnEditorItem(column);
    else if (command == kColumnPickerCommand)
        OnColumnPickerItem();
    else if (command >= kColumnCommand && command - kColumnCommand < GetColumnCount())
        ShowColumn(command - kColumnCommand, !IsColumnShown(command - kColumnCommand));
}

void CSheetListCtrl::OnHeaderContextMenu(const QPoint& globalPos, int column)
{
    std::unique_ptr<QMenu> menu = CreateHeaderMenu(column);
    if (menu->isEmpty())
        return;
    // The chosen action belongs to the menu, which must live until the action's data is read.
    if (QAction* chosen = ExecMenu(menu.get(), globalPos))
        RunHeaderMenuCommand(chosen->data().toInt(), column);
}

void CSheetListCtrl::OnKeyboardContextMenu()
{
    const int row = GetFocusedRow();
    if (row < 0) {
        OnBodyContextMenu(viewport()->mapToGlobal(QPoint(0, 0)));
        return;
    }
    QRect r = m_focusColumn >= 0 ? GetCellRect(row, m_focusColumn)
                                 : QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
    // Keeps the point inside the cell: for one 80 wide and 20 high at (100, 40) the offset is
    // min(10, 40), so the menu opens at (110, 50).
    const QPoint point(r.left() + std::min(r.height() / 2, r.width() / 2), r.top() + r.height() / 2);
    OnCellContextMenu(viewport()->mapToGlobal(point), row, m_focusColumn);
}

void CSheetListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Keyboard) {
        OnKeyboardContextMenu();
        return;
    }
    SetFocusColumn(m_focusColumn, true);
    const QModelIndex hit = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (hit.isValid())
        OnCellContextMenu(event->globalPos(), hit.row(), hit.column());
    else
        OnBodyContextMenu(event->globalPos());
}

// Builds the new order as a list of old row numbers, each row once, and hands it to the model. Of
// rows 0 to 4, moving row 1 to target 3 gives 0 2 3 1 4; moving row 3 to target 1 gives 0 3 1 2 4;
// moving rows 0 and 4 to target 2 gives 1 2 0 4 3. The selected rows must come in ascending order,
// since front() is taken as the topmost and isSelected uses a binary search.
bool CSheetListCtrl::MoveSelectedRowsTo(int targetRow)
{
    const std::vector<int> selected = GetSelectedRows();
    const int rows = GetItemCount();
    if (selected.empty() || (selected.size() == 1 && selected.front() == targetRow))
        return false;
    if (targetRow < 0 || targetRow >= rows)
        targetRow = -1;
    // The selected rows go behind the target when they came from above it or when they span it
    // (some above, some below); otherwise in front of it. Every other row keeps its place.
    bool behindTarget = targetRow < 0;
    if (targetRow >= 0)
        behindTarget = selected.front() < targetRow;
    std::vector<int> order;
    order.reserve(size_t(rows));
    auto isSelected = [&](int row) { return std::binary_search(selected.begin(), selected.end(), row); };
    auto placeSelected = [&] { order.insert(order.end(), selected.begin(), selected.end()); };
    for (int row = 0; row < rows; ++row) {
        if (row == targetRow && !behindTarget)
            placeSelected();
        if (!isSelected(row))
            order.push_back(row);
        if (row == targetRow && behindTarget)
            placeSelected();
    }
    // With no target the loop never places the selection, so it goes to the end here.
    if (targetRow < 0)
        placeSelected();
    m_model->Reorder(order);
    return true;
}

// Reports true even when nothing moved, so dropEvent treats the drop as handled. After a move the
// target's row number shows a moved row: row 1 dropped on row 3 is now at 3.
bool CSheetListCtrl::OnDropFromSelf(const QPoint& point)
{
    const QModelIndex hit = indexAt(point);
    const int target = hit.isValid() ? hit.row() : -1;
    if (MoveSelectedRowsTo(target)) {
        const int focus = target >= 0 ? target : GetItemCount() - 1;
        scrollTo(m_model->index(focus, 0));
        SetFocusedRow(focus);
    }
    return true;
}

void CSheetListCtrl::SetDropTargetRow(int row)
{
    m_dropTargetRow = row;
    viewport()->update();
}

void CSheetListCtrl::startDrag(Qt::DropActions supportedActions)
{
    SetFocusColumn(m_focusColumn, true);
    const int focusedRow = GetFocusedRow();
    // Cleared before GetDragText, because with a focus cell a single selected row would yield only
    // that cell's text and not its whole line.
    m_focusColumn = -1;
    QString text;
    Qt::DropAction result = Qt::IgnoreAction;
    if (GetSelectedCount() > 0 && GetDragText(text)) {
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setText(text);
        drag->setMimeData(mime);
        result = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
    }
    SetDropTargetRow(-1);
    // exec returns after the drop, so a focus set by OnDropFromSelf stays; only a drag that came
    // to nothing restores the old row.
    if (result == Qt::IgnoreAction)
        SetFocusedRow(focusedRow);
}

void CSheetListCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CSheetListCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    // The view's own handling scrolls by one row when the point nears the top or bottom edge.
    CListViewCtrl::dragMoveEvent(event);
    const QModelIndex hit = indexAt(event->position().toPoint());
    SetDropTargetRow(hit.isValid() ? hit.row() : -1);
    // Set after the base class has run, whose own verdict on the event would otherwise stand.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CSheetListCtrl::dragLeaveEvent(QDragLeaveEvent* event)
{
    CListViewCtrl::dragLeaveEvent(event);
    SetDropTargetRow(-1);
}

void CSheetListCtrl::dropEvent(QDropEvent* event)
{
    const QPoint point = event->position().toPoint();
    // startDrag makes this list the drag's source, which tells a row move from a foreign drop.
    const bool done = event->source() == this ? OnDropFromSelf(point) : OnDropFromOutside(point);
    SetDropTargetRow(-1);
    if (done) {
        // The rows were moved here already; the source must not remove anything.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
