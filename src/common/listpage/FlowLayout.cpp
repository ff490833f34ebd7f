/*
 * Places items left to right in lines, starting a new line when the next item would pass the right
 * edge. Arrange serves both steps of Qt's layout pass: heightForWidth runs it without placing to
 * learn the height, and setGeometry runs it again to move the items. Both need the same line
 * breaks, or the height reserved would not fit the lines drawn. The layout owns its items, while
 * the widgets in them belong to their parent widget.
 */
#include "common/listpage/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace {

// A stretching item starts from its hint held between these two: a hint of 30 asks for 60, one of
// 500 for 240.
constexpr int kStretchMinimum = 60;
constexpr int kStretchBase = 240;

} // namespace

CFlowLayout::CFlowLayout(QWidget* parent, int spacing) : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

CFlowLayout::~CFlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void CFlowLayout::addItem(QLayoutItem* item)
{
    m_entries.append({item, Plain});
}

void CFlowLayout::AddWidget(QWidget* widget, int flags)
{
    // Makes the widget a child of the widget this layout serves; wrapping it in a QWidgetItem
    // alone would not.
    addChildWidget(widget);
    m_entries.append({new QWidgetItem(widget), flags});
    invalidate();
}

int CFlowLayout::count() const
{
    return static_cast<int>(m_entries.size());
}

QLayoutItem* CFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].item : nullptr;
}

QLayoutItem* CFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    // The caller owns the item from here on. The destructor deletes what it gets and ends on the
    // null for an empty list.
    return m_entries.takeAt(index).item;
}

Qt::Orientations CFlowLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool CFlowLayout::hasHeightForWidth() const
{
    return true;
}

int CFlowLayout::heightForWidth(int width) const
{
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize CFlowLayout::minimumSize() const
{
    // As narrow as the widest item: everything else wraps.
    QSize size;
    for (const Entry& e : m_entries)
        if (!e.item->isEmpty())
            size = size.expandedTo(e.item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize CFlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const Entry& e : m_entries) {
        if (e.item->isEmpty())
            continue;
        // Measures one unbroken line: BreakBefore is ignored and the last item adds a gap too.
        width += e.item->sizeHint().width() + spacing();
        height = std::max(height, e.item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void CFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

// Only the position and width of rect count, so heightForWidth can pass a height of 0. With width
// 400 and gap 6, an item of 100 and a stretching one of 240 use 346; a third of 80 would need 432
// and wraps. The 54 left over widen the stretching item to 294.
int CFlowLayout::Arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();
    const int width = std::max(1, area.width());

    // The width an item takes before the stretch is shared out: a stretching item (a wrapping
    // text) asks for its text's width up to kStretchBase, so a short text never forces a break.
    auto baseWidth = [width](const Entry& e) {
        const QSize hint = e.item->sizeHint();
        const int w =
            (e.flags & Stretch) ? std::clamp(hint.width(), kStretchMinimum, kStretchBase) : hint.width();
        return std::min(w, width);
    };

    // Break the visible items into lines.
    std::vector<std::vector<const Entry*>> lines(1);
    int used = 0;
    for (const Entry& e : m_entries) {
        if (e.item->isEmpty())
            continue;
        const int w = baseWidth(e);
        // A break asked for by the first item of a line is already met, so no empty line arises.
        const bool forced = (e.flags & BreakBefore) && !lines.back().empty();
        if (forced || (!lines.back().empty() && used + gap + w > width)) {
            lines.emplace_back();
            used = 0;
        }
        used += (lines.back().empty() ? 0 : gap) + w;
        lines.back().push_back(&e);
    }

    int y = area.y();
    for (const std::vector<const Entry*>& line : lines) {
        if (line.empty())
            continue;
        std::vector<int> widths;
        int taken = 0;
        int stretched = 0;
        for (const Entry* e : line) {
            widths.push_back(baseWidth(*e));
            taken += widths.back();
            if (e->flags & Stretch)
                ++stretched;
        }
        taken += gap * static_cast<int>(line.size() - 1);
        int spare = std::max(0, width - taken);
        for (size_t i = 0; i < line.size() && stretched > 0; ++i) {
            if (line[i]->flags & Stretch) {
                // Dividing by the stretching items still to come loses no pixel: 55 between two
                // gives 27, then 28.
                const int share = spare / stretched--;
                widths[i] += share;
                spare -= share;
            }
        }
        int height = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            const QLayoutItem* item = line[i]->item;
            const int h =
                item->hasHeightForWidth() ? item->heightForWidth(widths[i]) : item->sizeHint().height();
            height = std::max(height, h);
        }
        if (place) {
            int x = area.x();
            for (size_t i = 0; i < line.size(); ++i) {
                QLayoutItem* item = line[i]->item;
                int h =
                    item->hasHeightForWidth() ? item->heightForWidth(widths[i]) : item->sizeHint().height();
                h = std::min(h, height);
                item->setGeometry(QRect(x, y + (height - h) / 2, widths[i], h));
                x += widths[i] + gap;
            }
        }
        y += height + gap;
    }
    // Takes off the gap added after the last line; with nothing visible that would be negative,
    // hence the 0.
    return std::max(0, y - gap - area.y()) + contentsMargins().top() + contentsMargins().bottom();
}
