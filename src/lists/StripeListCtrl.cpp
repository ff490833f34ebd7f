/*
 * Paints a list in even and odd stripes and lets colour tables override single cells and rows. The
 * delegate asks the list for both colours of a cell as it is prepared for drawing. The tables are
 * indexed by item data less one, so their colours follow a row's data and not its place. A header
 * click updates the sort mark and emits columnClick; no rows are sorted here.
 */
#include "lists/StripeListCtrl.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class CStripeCellDelegate final : public QStyledItemDelegate
{
public:
    explicit CStripeCellDelegate(CStripeListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = m_list->CellBackColor(index.row(), index.column());
        option->palette.setColor(QPalette::Text, m_list->CellTextColor(index.row(), index.column()));
    }

private:
    CStripeListCtrl* m_list;
};

} // namespace

CStripeListCtrl::CStripeListCtrl(QWidget* parent) : CListViewCtrl(parent)
{
    setItemDelegate(new CStripeCellDelegate(this));
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, &CStripeListCtrl::OnHeaderClicked);
}

CStripeListCtrl::~CStripeListCtrl() = default;

void CStripeListCtrl::ClearRowColors()
{
    m_cellColors.clear();
    viewport()->update();
}

// Appends, so the first call after ClearRowColors serves item data 1 and the second serves 2.
void CStripeListCtrl::SetRowColors(std::vector<CellColorEntry> colors)
{
    m_cellColors.push_back(std::move(colors));
}

void CStripeListCtrl::AddRowBackColor(const RowBackColorEntry& entry)
{
    m_rowBackColors.push_back(entry);
}

QColor CStripeListCtrl::CellTextColor(int row, int column) const
{
    QColor color(Qt::black);
    const qint64 key = GetItemData(row);
    if (key <= 0 || key > qint64(m_cellColors.size()))
        return color;
    // The last entry for the column wins.
    for (const CellColorEntry& entry : m_cellColors[size_t(key - 1)])
        if (entry.column == column && entry.color.isValid())
            color = entry.color;
    return color;
}

QColor CStripeListCtrl::CellBackColor(int row, int column) const
{
    QColor color = row % 2 == 0 ? m_evenColor : m_oddColor;
    const qint64 key = GetItemData(row);
    // Item data 3 reads entry 2; 0 or a number past the table keeps the stripe.
    if (key > 0 && key <= qint64(m_rowBackColors.size())) {
        const RowBackColorEntry& entry = m_rowBackColors[size_t(key - 1)];
        if (entry.useColor && entry.color.isValid())
            color = entry.color;
    }
    return color;
}

// The inner block ends its painter before the base class paints on the same viewport.
void CStripeListCtrl::paintEvent(QPaintEvent* event)
{
    {
        // The stripes run across the whole width, also right of the last column and below the
        // last row; the cells are painted over them.
        QPainter painter(viewport());
        const QRect client = viewport()->rect();
        painter.fillRect(client, m_oddColor);
        // At least 1, or the loop below would never advance.
        const int height = std::max(1, verticalHeader()->defaultSectionSize());
        const int first = GetItemCount() > 0 ? std::max(0, rowAt(0)) : 0;
        int y = GetItemCount() > 0 ? rowViewportPosition(first) : 0;
        // Counting from the first visible row keeps the stripes in step with CellBackColor when
        // scrolled: a first row of 3 starts odd.
        for (int index = first; y < client.height(); y += height, ++index)
            painter.fillRect(QRect(0, y, client.width(), height), index % 2 == 0 ? m_evenColor : m_oddColor);
    }
    CListViewCtrl::paintEvent(event);
}

void CStripeListCtrl::SetSortMark(int column, bool ascending)
{
    m_sortColumn = column;
    m_sortAscending = ascending;
    QHeaderView* header = horizontalHeader();
    header->setSortIndicatorShown(column >= 0);
    header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CStripeListCtrl::OnHeaderClicked(int column)
{
    // A second click on the marked column flips the direction, another column starts ascending.
    // The mark is set before the signal, so it is current when slots run.
    SetSortMark(column, column == m_sortColumn ? !m_sortAscending : true);
    Q_EMIT columnClick(column);
}
