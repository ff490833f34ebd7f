/*
 * Finds the report column under a point, remembers the column a left press landed on, and lets a
 * subclass take over the left release. The press is recorded before Qt handles it. On release the
 * OnLButtonUp hook is asked first, and an unhandled release gets Qt's usual click, drag or resize
 * handling.
 */
#include "platform/report/ReportHeader.h"

#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportControl.h"

#include <QMouseEvent>

ReportHeader::ReportHeader(ReportControl* control) : QHeaderView(Qt::Horizontal, control), m_control(control)
{
    setSectionsMovable(true);
    setSectionsClickable(true);
    setSortIndicatorShown(true);
    // Section -1 shows no sort mark at all.
    setSortIndicator(-1, Qt::AscendingOrder);
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setFirstSectionMovable(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

ReportColumn* ReportHeader::HitTest(const QPoint& point) const
{
    const int logical = logicalIndexAt(point);
    return logical < 0 ? nullptr : m_control->GetColumns()->GetAt(logical);
}

int ReportHeader::GetColumnRight(const ReportColumn* column) const
{
    if (!column)
        return -1;
    // One past the column's last pixel, with scrolling counted in: a section at 50 that is 100
    // wide gives 150.
    return sectionViewportPosition(column->GetIndex()) + sectionSize(column->GetIndex());
}

bool ReportHeader::OnLButtonUp(const QPoint&)
{
    return false;
}

void ReportHeader::mousePressEvent(QMouseEvent* event)
{
    // Presses of other buttons leave the remembered column as it was.
    if (event->button() == Qt::LeftButton)
        m_pressedColumn = HitTest(event->position().toPoint());
    QHeaderView::mousePressEvent(event);
}

void ReportHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnLButtonUp(event->position().toPoint())) {
        // Handled: end the press-and-drag state without the click that would sort.
        const bool clickable = sectionsClickable();
        setSectionsClickable(false);
        QHeaderView::mouseReleaseEvent(event);
        setSectionsClickable(clickable);
        viewport()->update();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}
