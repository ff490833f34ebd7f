/*
 * Keeps the list of selected rectangles and does the geometry for hit testing, resizing, aligning
 * and painting them. HandleBox places the eight handles for both HitTestRect and DrawFrame, so
 * what is painted is what can be hit. Add and HitTest set the current index, which ReduceToCurrent
 * then relies on; Align instead looks for the entry flagged as anchor. ResizeByHandle only
 * computes a rectangle and leaves the selection alone, so storing the result is up to the caller.
 */
#include "common/MultiRectTracker.h"

#include <QPainter>

namespace {
// Handle boxes lie outside the rectangle, at the corners and the middles of the edges.
QRect HandleBox(const QRect& r, int hit)
{
    const int s = CMultiRectTracker::handleSize;
    const int l = r.x() - s, t = r.y() - s;
    // These edges are x + width and y + height, because QRect::right() and bottom() lie one pixel
    // short of them. A rectangle at (10, 10) of 20 by 20 has handle 0 on pixels 5 to 9 and handle
    // 2 on pixels 30 to 34, both just outside it.
    const int right = r.x() + r.width(), bottom = r.y() + r.height();
    const int cx = r.x() + (r.width() - s) / 2, cy = r.y() + (r.height() - s) / 2;
    switch (hit) {
    case 0:
        return QRect(l, t, s, s);
    case 1:
        return QRect(right, t, s, s);
    case 2:
        return QRect(right, bottom, s, s);
    case 3:
        return QRect(l, bottom, s, s);
    case 4:
        return QRect(cx, t, s, s);
    case 5:
        return QRect(right, cy, s, s);
    case 6:
        return QRect(cx, bottom, s, s);
    case 7:
        return QRect(l, cy, s, s);
    default:
        return {};
    }
}
} // namespace

void CMultiRectTracker::Add(const QRect& rect, int controlId)
{
    TrackedRect e;
    e.rect = rect;
    e.controlId = controlId;
    // Only an entry added to an empty list becomes the anchor, and the style follows that flag.
    e.anchor = m_selection.empty();
    e.style = e.anchor ? TrackedRect::anchorStyle : TrackedRect::memberStyle;
    m_selection.push_back(e);
    m_current = static_cast<int>(m_selection.size()) - 1;
}

void CMultiRectTracker::ClearSelection()
{
    m_selection.clear();
    m_current = -1;
}

bool CMultiRectTracker::IsSelected(int controlId) const
{
    for (const TrackedRect& e : m_selection)
        if (e.controlId == controlId)
            return true;
    return false;
}

int CMultiRectTracker::HitTestRect(const QRect& rect, const QPoint& point)
{
    // Handles are tried before the inside, and the first box containing the point wins: on a very
    // small rectangle, where neighbouring boxes overlap, the lower code is returned.
    for (int hit = 0; hit < 8; ++hit)
        if (HandleBox(rect, hit).contains(point))
            return hit;
    return rect.contains(point) ? hitMiddle : -1;
}

int CMultiRectTracker::HitTest(const QPoint& point)
{
    for (size_t i = 0; i < m_selection.size(); ++i) {
        const int hit = HitTestRect(m_selection[i].rect, point);
        if (hit != -1) {
            m_current = static_cast<int>(i);
            return hit;
        }
    }
    // A miss leaves m_current as it was.
    return -1;
}

QRect CMultiRectTracker::ResizeByHandle(const QRect& rect, int hit, const QPoint& d)
{
    int left = rect.x(), top = rect.y();
    int right = rect.x() + rect.width(), bottom = rect.y() + rect.height();
    // A corner code appears in one horizontal and one vertical flag, an edge code in just one, so
    // dragging an edge ignores the other axis of the movement.
    const bool moveLeft = hit == 0 || hit == 3 || hit == 7;
    const bool moveRight = hit == 1 || hit == 2 || hit == 5;
    const bool moveTop = hit == 0 || hit == 1 || hit == 4;
    const bool moveBottom = hit == 2 || hit == 3 || hit == 6;
    if (hit == hitMiddle)
        return rect.translated(d);
    if (moveLeft)
        left += d.x();
    if (moveRight)
        right += d.x();
    if (moveTop)
        top += d.y();
    if (moveBottom)
        bottom += d.y();
    // dragging a handle across the opposite edge turns the rectangle the right way round
    if (left > right)
        std::swap(left, right);
    // With x 10 and width 20, dragging handle 7 by 25 gives left 35 and right 30; swapped, the
    // result is x 30 and width 5.
    if (top > bottom)
        std::swap(top, bottom);
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

void CMultiRectTracker::ReduceToCurrent()
{
    if (m_current < 0 || m_current >= static_cast<int>(m_selection.size()))
        return;
    // A copy, not a reference: assign replaces the elements, and its value must not refer into the
    // vector itself.
    const TrackedRect keep = m_selection[static_cast<size_t>(m_current)];
    m_selection.assign(1, keep);
    m_current = 0;
}

void CMultiRectTracker::Offset(int dx, int dy)
{
    for (TrackedRect& e : m_selection)
        e.rect.translate(dx, dy);
}

void CMultiRectTracker::Align(AlignMode mode)
{
    const TrackedRect* ref = nullptr;
    for (const TrackedRect& e : m_selection)
        if (e.anchor)
            ref = &e; // the last anchor counts when several carry the flag
    // Without an anchor nothing changes.
    if (!ref)
        return;
    // Copied because the loop below also passes over the anchor, which comes out unchanged.
    const QRect r = ref->rect;
    for (TrackedRect& e : m_selection) {
        QRect& q = e.rect;
        switch (mode) {
        case alignLeft:
            q.moveLeft(r.left());
            break;
        case alignRight:
            // moveLeft and moveTop keep the size. With the anchor at x 10, width 20, an entry 8
            // wide moves to x 22, so both end at 30.
            q.moveLeft(r.x() + r.width() - q.width());
            break;
        case alignTop:
            q.moveTop(r.top());
            break;
        case alignBottom:
            q.moveTop(r.y() + r.height() - q.height());
            break;
        case sameWidth:
            // The size modes keep the top-left corner and move the right and bottom edges.
            q.setWidth(r.width());
            break;
        case sameHeight:
            q.setHeight(r.height());
            break;
        case sameSize:
            q.setSize(r.size());
            break;
        }
    }
}

void CMultiRectTracker::DrawFrame(QPainter& painter, const QRect& rect, int style)
{
    painter.save();
    // hatched border just outside the rectangle
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::gray, Qt::BDiagPattern));
    const int s = handleSize;
    const QRect outer = rect.adjusted(-s, -s, s, s);
    // The top and bottom strips take in the corners, the side strips only the rectangle's own
    // height, so no part is hatched twice.
    painter.drawRect(QRect(outer.left(), outer.top(), outer.width(), s));
    painter.drawRect(QRect(outer.left(), rect.y() + rect.height(), outer.width(), s));
    painter.drawRect(QRect(outer.left(), rect.top(), s, rect.height()));
    painter.drawRect(QRect(rect.x() + rect.width(), rect.top(), s, rect.height()));
    if (style == TrackedRect::anchorStyle) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the given width and height; the shrinking keeps
        // the dotted line inside the rectangle.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int hit = 0; hit < 8; ++hit)
        painter.drawRect(HandleBox(rect, hit));
    painter.restore();
}

void CMultiRectTracker::Draw(QPainter& painter) const
{
    for (const TrackedRect& e : m_selection)
        DrawFrame(painter, e.rect, e.style);
}
