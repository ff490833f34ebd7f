/*
 * Runs a grid list whose columns carry style objects that govern visibility, width, sorting and
 * cell drawing. m_columnStyles runs parallel to the columns by logical index, so inserting and
 * deleting must change both together, while dragging a column changes just the visual order.
 * Header signals lead to the sort, resize and move handlers, and m_adjustingHeader tells the last
 * two that the list itself is changing the header. A cell's look passes from the delegate through
 * the row style to the column style, and the focus frame and drop target are painted on top.
 * ShowLines keeps line numbers as item data, so rows can be traced back to lines after a sort.
 */
#include "lists/SheetListCtrl.h"

#include "lists/ListViewModel.h"
#include "lists/SheetColumnStyle.h"
#include "lists/SheetRowStyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <numeric>

namespace {

// Longest cell tip shown.
constexpr int kMaxTipLength = 79;

// Lets the row style, then the column style, colour each cell.
class CSheetCellDelegate final : public QStyledItemDelegate
{
public:
    explicit CSheetCellDelegate(CSheetListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base fills the option from the model first; done later, it would overwrite what the
        // styles set. The column style runs last, so it wins where both styles set the same
        // colour. Either style may be null.
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row();
        const int column = index.column();
        if (CSheetRowStyle* rowStyle = m_list->GetRowStyle())
            rowStyle->DrawRow(m_list, *option, row, column);
        if (CSheetColumnStyle* style = m_list->GetCellStyle(row, column))
            style->DrawCell(m_list, *option, row, column);
    }

private:
    CSheetListCtrl* m_list;
};

} // namespace

CSheetListCtrl::CSheetListCtrl(QWidget* parent)
    : CListViewCtrl(parent), m_rowStyle(std::make_unique<CSheetDefaultRowStyle>()),
      m_emptyText(QStringLiteral("请添加信息."))
{
    // The list is the delegate's parent and so frees it; setItemDelegate itself takes no
    // ownership.
    setItemDelegate(new CSheetCellDelegate(this));
    // ScrollColumnIntoView adds pixel distances to the scroll bar's value, which is right only
    // while the bar counts pixels.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    // Without this policy the header would not emit customContextMenuRequested, connected below.
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::sectionClicked, this, &CSheetListCtrl::OnColumnClick);
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int column) {
        setFocus();
        FitColumnWidth(column, false);
    });
    connect(header, &QHeaderView::sectionResized, this, &CSheetListCtrl::OnSectionResized);
    connect(header, &QHeaderView::sectionMoved, this, &CSheetListCtrl::OnSectionMoved);
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& pos) {
        OnHeaderContextMenu(header->mapToGlobal(pos), header->logicalIndexAt(pos));
    });
    // Editors post this to continue in the next row once they have closed.
    connect(this, &CSheetListCtrl::sheetEditNextRow, this, &CSheetListCtrl::OnSheetEditNextRow,
            Qt::QueuedConnection);
    ApplyControlStyles();
}

CSheetListCtrl::~CSheetListCtrl()
{
    // Styles go last first, as they were stacked.
    while (!m_columnStyles.empty())
        m_columnStyles.pop_back();
}

void CSheetListCtrl::ApplyControlStyles()
{
    // Adds to the flags already set instead of replacing them. DrawFocusRect reads
    // LVS_EX_GRIDLINES back to decide on a whole-row frame.
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES |
                     LVS_EX_SUBITEMIMAGES);
    m_model->SetRowsDraggable(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Qt's own indicator is off because paintEvent frames m_dropTargetRow itself.
    setDropIndicatorShown(false);
    setAutoScroll(true);
}

QFont CSheetListCtrl::GetTextFont() const
{
    return m_hasTextFont ? m_textFont : font();
}

// Changes the row height, not the text size: the scaled font is measured and dropped. A factor of
// 0 or less is ignored and leaves the earlier setting in force.
void CSheetListCtrl::SetRowHeightFactor(double factor)
{
    if (factor <= 0)
        return;
    m_textFont = font();
    m_hasTextFont = true;
    QFont cellFont = m_textFont;
    // A font set in pixels has a point size of -1, so its pixel size is scaled instead, rounded
    // and kept at 1 or more: 13 pixels by 1.5 gives 19.5, then 20.
    if (cellFont.pointSizeF() > 0)
        cellFont.setPointSizeF(cellFont.pointSizeF() * factor);
    else if (cellFont.pixelSize() > 0)
        cellFont.setPixelSize(std::max(1, int(cellFont.pixelSize() * factor + 0.5)));
    // While this is negative, changeEvent does not call back into this method; the factor is
    // stored again once the row height is set.
    m_rowHeightFactor = -1;
    // Rows take the height of the scaled font; text keeps the list's own font.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(cellFont).height() + 6);
    m_rowHeightFactor = factor;
    horizontalHeader()->setFont(m_textFont);
    viewport()->update();
}

// Null is allowed: the delegate then skips the row step. The previous style is destroyed here, so
// pointers from GetRowStyle must not be kept across the call.
void CSheetListCtrl::SetRowStyle(std::unique_ptr<CSheetRowStyle> style)
{
    m_rowStyle = std::move(style);
    viewport()->update();
}

// Takes the logical column number, not the place on screen. The list keeps ownership, and the
// pointer dies with the column. Out of range gives null, which callers have to handle.
CSheetColumnStyle* CSheetListCtrl::GetColumnStyle(int column) const
{
    return column >= 0 && column < int(m_columnStyles.size()) ? m_columnStyles[size_t(column)].get()
                                                              : nullptr;
}

int CSheetListCtrl::InsertColumn(int column, const QString& heading, Qt::Alignment format, int width)
{
    const int index = CListViewCtrl::InsertColumn(column, heading, format, width);
    // The new column gets a plain text style at the index the base reports. InsertStyledColumn has
    // already stored its style and sets m_insertingStyled, so no second one is added. With 3
    // columns and 3 styles, inserting at 1 makes 4 columns, and the missing style goes in at 1.
    if (index >= 0 && !m_insertingStyled && int(m_columnStyles.size()) < GetColumnCount())
        m_columnStyles.insert(m_columnStyles.begin() + index, std::make_unique<CSheetTextColumnStyle>());
    return index;
}

int CSheetListCtrl::InsertStyledColumn(int column, const QString& heading, Qt::Alignment format, int width,
                                       std::unique_ptr<CSheetColumnStyle> style)
{
    if (!style)
        return InsertColumn(column, heading, format, width);
    // A fixed hidden column starts at width 0 whatever the caller passed, such as the -1 from
    // AddHiddenLeadColumn.
    if (style->fixedHidden) {
        style->shown = false;
        width = 0;
    }
    // The same position indexes the style vector, so it is brought into range before either
    // insertion.
    column = std::clamp(column, 0, GetColumnCount());
    CSheetColumnStyle* inserted = style.get();
    // The style goes in before the column, so that lookups made while the base inserts already
    // find it. If the insertion fails it is taken out again, which keeps styles and columns
    // matched.
    m_columnStyles.insert(m_columnStyles.begin() + column, std::move(style));
    m_insertingStyled = true;
    const int index = InsertColumn(column, heading, format, width);
    m_insertingStyled = false;
    if (index < 0) {
        RemoveColumnStyle(column);
        return -1;
    }
    if (!inserted->shown)
        horizontalHeader()->hideSection(index);
    ApplySizable(index);
    // Called last, when the column exists, is hidden if need be and has its resize mode.
    inserted->OnColumnInserted(this, index);
    return index;
}

int CSheetListCtrl::AddHiddenLeadColumn()
{
    auto style = std::make_unique<CSheetColumnStyle>();
    style->fixedHidden = true;
    return InsertStyledColumn(0, QString(), Qt::AlignLeft, -1, std::move(style));
}

bool CSheetListCtrl::DeleteColumn(int column)
{
    // The base goes first: if it refuses, styles and remembered columns stay untouched.
    if (!CListViewCtrl::DeleteColumn(column))
        return false;
    RemoveColumnStyle(column);
    // Remembered logical numbers behind the deleted column move down by one: with sorting on
    // column 4, deleting column 2 leaves it on 3. Deleting the remembered column itself resets it
    // to -1.
    if (m_focusColumn == column)
        m_focusColumn = -1;
    else if (m_focusColumn > column)
        --m_focusColumn;
    if (m_sortColumn == column)
        m_sortColumn = -1;
    else if (m_sortColumn > column)
        --m_sortColumn;
    return true;
}

void CSheetListCtrl::RemoveColumnStyle(int column)
{
    if (column >= 0 && column < int(m_columnStyles.size()))
        m_columnStyles.erase(m_columnStyles.begin() + column);
}

// Refuses a column that is not sizable, and a non-zero width for a hidden one. The refusal covers
// calls from code as well, FitColumnWidth included.
bool CSheetListCtrl::SetColumnWidth(int column, int width)
{
    if (const CSheetColumnStyle* style = GetColumnStyle(column)) {
        if (!style->sizable || (!style->shown && width != 0))
            return false;
        if (!style->shown)
            return true; // a hidden column keeps width 0
    }
    return CListViewCtrl::SetColumnWidth(column, width);
}

bool CSheetListCtrl::SetColumnOrderArray(const std::vector<int>& order)
{
    // A written order is taken as it stands; only the user's drags are checked.
    const bool adjusting = m_adjustingHeader;
    m_adjustingHeader = true;
    const bool ok = CListViewCtrl::SetColumnOrderArray(order);
    m_adjustingHeader = adjusting;
    return ok;
}

// A column without a style counts as shown as long as it exists.
bool CSheetListCtrl::IsColumnShown(int column) const
{
    const CSheetColumnStyle* s = GetColumnStyle(column);
    return s ? s->shown : (column >= 0 && column < GetColumnCount());
}

bool CSheetListCtrl::IsColumnSizable(int column) const
{
    const CSheetColumnStyle* s = GetColumnStyle(column);
    return s ? s->sizable : true;
}

bool CSheetListCtrl::IsColumnFixedShown(int column) const
{
    const CSheetColumnStyle* s = GetColumnStyle(column);
    return s && s->fixedShown;
}

bool CSheetListCtrl::IsColumnFixedHidden(int column) const
{
    const CSheetColumnStyle* s = GetColumnStyle(column);
    return s && s->fixedHidden;
}

// Walks the visual order, so the result is the leftmost shown column on screen, not the one with
// the lowest number.
int CSheetListCtrl::GetFirstShownColumn() const
{
    for (int column : GetColumnOrderArray())
        if (IsColumnShown(column))
            return column;
    return -1;
}

void CSheetListCtrl::ApplySizable(int column)
{
    horizontalHeader()->setSectionResizeMode(column, IsColumnSizable(column) ? QHeaderView::Interactive
                                                                             : QHeaderView::Fixed);
}

// Hiding notes the column's place and width and moves it to the front; showing brings it back from
// there. So hidden columns gather at the left, which OnSectionMoved relies on. Returns false for a
// column without a style or one fixed in the other state, and true when nothing has to change.
bool CSheetListCtrl::ShowColumn(int column, bool show)
{
    CSheetColumnStyle* style = GetColumnStyle(column);
    if (!style || (show && style->fixedHidden) || (!show && style->fixedShown))
        return false;
    if (style->shown == show)
        return true;
    std::vector<int> order = GetColumnOrderArray();
    const int n = int(order.size());
    int pos = int(std::find(order.begin(), order.end(), column) - order.begin());
    QHeaderView* header = horizontalHeader();
    if (!show) {
        style->savedPosition = pos;
        // Read before hideSection, since a hidden section reports size 0.
        style->savedWidth = header->sectionSize(column);
        order.erase(order.begin() + pos);
        order.insert(order.begin(), column);
        // Cleared before hideSection, whose resize to 0 reaches OnSectionResized; were the column
        // still marked shown, a minimum width would be applied to it.
        style->shown = false;
        SetColumnOrderArray(order);
        header->hideSection(column);
        if (m_focusColumn == column)
            m_focusColumn = -1;
        viewport()->update();
        return true;
    }
    // Without a saved place the column aims for its own number, plus one for each higher-numbered
    // column already in front of it.
    int target = column;
    const bool fromSaved = style->savedPosition >= 0;
    if (fromSaved) {
        // Hidden columns in front of this one give up their saved places to it.
        int count = 0;
        for (int p = 0; p < pos; ++p) {
            CSheetColumnStyle* other = GetColumnStyle(order[size_t(p)]);
            if (!other || other->savedPosition < 0)
                continue;
            // Hiding 2 and then 1 from 0,1,2,3 saves place 2 for both and gives 1,2,0,3. Showing 2
            // lowers the saved place of 1 to 1, so that 1 later lands in front of 2 again.
            if (other->savedPosition <= style->savedPosition)
                --other->savedPosition;
            // Hidden columns that belong further right still stand in front and push the target
            // along. Hiding 1 and then 3 from 0,1,2,3 gives 3,1,0,2; showing 1 has saved place 1
            // and count 1, so target 2, giving 3,0,1,2.
            if (other->savedPosition >= style->savedPosition)
                ++count;
        }
        target = style->savedPosition + count;
    } else {
        for (int p = 0; p < pos; ++p)
            if (order[size_t(p)] > column)
                ++target;
    }
    while (pos < n - 1) {
        // Reaching the target is not enough: the column goes on while its right neighbour is
        // hidden, or it would end up among the hidden columns.
        if (pos >= target && IsColumnShown(order[size_t(pos) + 1]))
            break;
        const int next = order[size_t(pos) + 1];
        if (!fromSaved && !IsColumnShown(next) && next > column)
            ++target;
        std::swap(order[size_t(pos)], order[size_t(pos) + 1]);
        ++pos;
    }
    // Set before resizeSection, so that OnSectionResized applies the width limits to the restored
    // width.
    style->shown = true;
    style->savedPosition = -1;
    SetColumnOrderArray(order);
    header->showSection(column);
    header->resizeSection(column, style->savedWidth);
    viewport()->update();
    return true;
}

void CSheetListCtrl::OnSectionResized(int column, int oldSize, int newSize)
{
    const CSheetColumnStyle* style = GetColumnStyle(column);
    // The flag also stops the correction below from being handled as a new resize. Hidden columns
    // are left out, as their width of 0 must not be raised to a minimum.
    if (m_adjustingHeader || !style || !style->shown)
        return;
    int width = newSize;
    // The user drags only the dividers of sizable columns.
    if (!style->sizable && (QApplication::mouseButtons() & Qt::LeftButton))
        width = oldSize;
    // Limits hold for resizes from code as well as drags: with a minimum of 40, a width of 25
    // becomes 40. A negative limit is none.
    if (style->minimumWidth >= 0 && width < style->minimumWidth)
        width = style->minimumWidth;
    else if (style->maximumWidth >= 0 && width > style->maximumWidth)
        width = style->maximumWidth;
    if (width != newSize) {
        m_adjustingHeader = true;
        horizontalHeader()->resizeSection(column, width);
        m_adjustingHeader = false;
    }
}

void CSheetListCtrl::OnSectionMoved(int column, int oldPosition, int newPosition)
{
    if (m_adjustingHeader || !IsColumnShown(column))
        return;
    // No column goes in front of the hidden leading columns.
    int hidden = 0;
    for (int c = 0; c < GetColumnCount(); ++c)
        if (!IsColumnShown(c))
            ++hidden;
    // The hidden columns fill places 0 to hidden - 1. With two of them, a column dropped at 1 is
    // moved on to 2, which lets the displaced hidden column slip back to 1.
    if (newPosition < hidden) {
        m_adjustingHeader = true;
        horizontalHeader()->moveSection(newPosition, hidden);
        m_adjustingHeader = false;
    }
}

// A negative column fits them all and returns false if one of them could not be set. Cell widths
// are measured over all rows with GetTextFont, not with fonts a style may give a cell.
bool CSheetListCtrl::FitColumnWidth(int column, bool includeHeading)
{
    if (column < 0) {
        bool ok = true;
        for (int c = 0; c < GetColumnCount(); ++c)
            ok = FitColumnWidth(c, includeHeading) && ok;
        return ok;
    }
    if (column >= GetColumnCount())
        return false;
    const QFontMetrics fm(GetTextFont());
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    int width = 0;
    for (int row = 0; row < GetItemCount(); ++row)
        width = std::max(width, fm.horizontalAdvance(GetItemText(row, column)) + margin);
    if (includeHeading)
        width =
            std::max(width, horizontalHeader()->fontMetrics().horizontalAdvance(GetColumnHeading(column)) +
                                2 * margin);
    return SetColumnWidth(column, width);
}

bool CSheetListCtrl::ScrollColumnIntoView(int column, bool partialAllowed)
{
    if (column < 0 || column >= GetColumnCount() || !IsColumnShown(column))
        return false;
    const int left = columnViewportPosition(column);
    const int right = left + columnWidth(column);
    const int client = viewport()->width();
    if (partialAllowed && left < client && right > 0)
        return true;
    int distance = 0;
    // A column that fits and is cut off at the right is scrolled just far enough: at 280 to 360 in
    // a 300 wide view, by 60. One that starts left of the view, or is wider than it, gets its left
    // edge aligned instead.
    if (client >= right - left && left >= 0) {
        if (client >= right)
            return true;
        distance = right - client;
    } else {
        distance = left;
    }
    if (distance == 0)
        return true;
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() + distance);
    return true;
}

// Works for text styles and those derived from them; others give false. It changes later
// comparisons and does not sort the rows again.
bool CSheetListCtrl::SetColumnCompare(int column, SheetCellOrder order)
{
    auto* style = dynamic_cast<CSheetTextColumnStyle*>(GetColumnStyle(column));
    if (!style)
        return false;
    style->compareAs = order;
    return true;
}

void CSheetListCtrl::ShowLines(int count, const std::function<void(int row, int line)>& cells)
{
    DeleteAllItems();
    for (int line = 0; line < count; ++line) {
        const int row = InsertItem(line, QString());
        // The line number goes into the item data, where LineOfRow and RowOfLine look it up.
        SetItemData(row, line);
        if (cells)
            cells(row, line);
    }
    // Sorting waits until the rows are filled, because it compares their cells. The last chosen
    // column and direction carry over to the new content.
    if (m_sortColumn >= 0)
        SortByColumn(m_sortColumn, m_sortAscending);
}

int CSheetListCtrl::LineOfRow(int row) const
{
    return row >= 0 && row < GetItemCount() ? static_cast<int>(GetItemData(row)) : -1;
}

// Searches row by row, so the cost grows with the list; mind this when calling it in a loop.
int CSheetListCtrl::RowOfLine(int line) const
{
    if (line < 0)
        return -1;
    for (int row = 0; row < GetItemCount(); ++row)
        if (GetItemData(row) == line)
            return row;
    return -1;
}

int CSheetListCtrl::GetChosenLine() const
{
    return LineOfRow(GetChosenRow());
}

// -1 stands for no single cell: DrawFocusRect then frames the whole row if grid lines are on.
void CSheetListCtrl::SetFocusColumn(int column, bool redraw)
{
    m_focusColumn = column;
    if (redraw)
        viewport()->update();
}

void CSheetListCtrl::MoveFocusColumn(bool toRight)
{
    if (GetItemCount() == 0) {
        m_focusColumn = -1;
        return;
    }
    int focus = m_focusColumn;
    if (focus >= 0) {
        const QHeaderView* header = horizontalHeader();
        // Neighbours are taken by place on screen, as columns may have been dragged. Going left
        // from the first shown column returns to -1, going right from the last one stays there,
        // and going right from -1 enters the first shown column.
        const int pos = header->visualIndex(focus) + (toRight ? 1 : -1);
        if (pos >= 0 && pos < header->count() && IsColumnShown(header->logicalIndex(pos)))
            focus = header->logicalIndex(pos);
        else if (!toRight)
            focus = -1;
    } else if (toRight) {
        focus = GetFirstShownColumn();
    }
    if (focus >= 0)
        ScrollColumnIntoView(focus, false);
    SetFocusColumn(focus, true);
}

QRect CSheetListCtrl::GetCellRect(int row, int column) const
{
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount())
        return {};
    return visualRect(m_model->index(row, column));
}

void CSheetListCtrl::OnColumnClick(int column)
{
    setFocus();
    const CSheetColumnStyle* style = GetColumnStyle(column);
    if (!style || !style->sortable)
        return;
    const bool ascending = column == m_sortColumn ? !m_sortAscending : true;
    // Remembered before sorting and even when the list is empty, so a later ShowLines sorts by
    // this choice.
    m_sortColumn = column;
    m_sortAscending = ascending;
    if (SortByColumn(column, ascending))
        MarkSortColumn(column, ascending);
}

// Sorts old row numbers and hands the finished sequence to the model in one go: cells 3, 1, 2
// ascending give 1, 2, 0. The direction is left to CompareItems, so equal rows keep their order
// when descending too, which reversing an ascending result would not do.
bool CSheetListCtrl::SortByColumn(int column, bool ascending)
{
    const int rows = GetItemCount();
    if (rows == 0)
        return true;
    const CSheetColumnStyle* style = GetColumnStyle(column);
    if (!style)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<int> order(size_t(rows), 0);
    std::iota(order.begin(), order.end(), 0);
    // Equal cells keep their order, so sorting twice by one column changes nothing.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return style->CompareItems(*this, a, b, column, ascending) < 0; });
    m_model->Reorder(order);
    QApplication::restoreOverrideCursor();
    return true;
}

// Sets just the arrow in the header, not the order of the rows. A negative column hides it.
void CSheetListCtrl::MarkSortColumn(int column, bool ascending)
{
    QHeaderView* header = horizontalHeader();
    header->setSortIndicatorShown(column >= 0);
    header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// A negative row stands for the heading line, so GetRowLine with row -1 yields the headings.
bool CSheetListCtrl::GetCellText(int row, int column, QString& text) const
{
    text = row < 0 ? GetColumnHeading(column) : GetItemText(row, column);
    return true;
}

// Appends to the line without clearing it. Cells follow the order on screen, hidden columns are
// left out, and tabs separate them.
void CSheetListCtrl::GetRowLine(int row, QString& line) const
{
    QStringList cells;
    for (int column : GetColumnOrderArray()) {
        if (!IsColumnShown(column))
            continue;
        QString text;
        GetCellText(row, column, text);
        cells.append(text);
    }
    line += cells.join(u'\t');
}

bool CSheetListCtrl::GetCellTipText(int row, int column, QString& text) const
{
    if (row < 0 || column < 0)
        return false;
    return GetCellText(row, column, text);
}

void CSheetListCtrl::SetEmptyText(const QString& text)
{
    m_emptyText = text;
    viewport()->update();
}

void CSheetListCtrl::paintEvent(QPaintEvent* event)
{
    // An empty list shows its notice in place of the normal painting; with an empty notice text
    // the base paints as usual.
    if (GetItemCount() == 0 && !m_emptyText.isEmpty()) {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), palette().brush(QPalette::Base));
        painter.setFont(GetTextFont());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextSingleLine, m_emptyText);
        return;
    }
    CListViewCtrl::paintEvent(event);
    // Comes after the base so that the cells do not cover the frame. It uses a painter of its own
    // that ends on return, as a widget takes one active painter at a time.
    DrawFocusRect();
    if (m_dropTargetRow >= 0 && m_dropTargetRow < GetItemCount()) {
        // Where dragged rows would land.
        QPainter painter(viewport());
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(QRect(1, rowViewportPosition(m_dropTargetRow) + 1, viewport()->width() - 2,
                               rowHeight(m_dropTargetRow) - 2));
    }
}

void CSheetListCtrl::DrawFocusRect()
{
    // Nothing is framed without a focused row or without keyboard focus. A focus column that is
    // hidden is treated like none.
    const int row = GetFocusedRow();
    if (row < 0 || !hasFocus())
        return;
    QRect r;
    if (m_focusColumn >= 0 && IsColumnShown(m_focusColumn)) {
        r = GetCellRect(row, m_focusColumn);
    } else if (GetExtendedStyle() & LVS_EX_GRIDLINES) {
        r = QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
    }
    if (r.isEmpty())
        return;
    if (GetExtendedStyle() & LVS_EX_GRIDLINES)
        r.setBottom(r.bottom() - 1);
    QPainter painter(viewport());
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = r;
    option.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

bool CSheetListCtrl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex hit = indexAt(help->pos());
        QString text;
        // The cell's rectangle is passed along so that the tip goes away once the mouse leaves
        // that cell.
        if (hit.isValid() && WantsCellTips(help->pos()) && GetCellTipText(hit.row(), hit.column(), text) &&
            !text.isEmpty())
            QToolTip::showText(help->globalPos(), text.left(kMaxTipLength), viewport(), visualRect(hit));
        else
            QToolTip::hideText();
        // The event ends here even without a tip, so the base class does not show one of its own.
        return true;
    }
    return CListViewCtrl::viewportEvent(event);
}

void CSheetListCtrl::changeEvent(QEvent* event)
{
    CListViewCtrl::changeEvent(event);
    // Rows are measured again with the new font, using the factor last set; a negative factor
    // means there is none to apply.
    if (event->type() == QEvent::FontChange && m_rowHeightFactor >= 0)
        SetRowHeightFactor(m_rowHeightFactor);
}
