// The canvas's mouse and keyboard: choosing, moving and sizing controls, band edges and inserts.
#include "printing/TemplateCanvas.h"

#include "platform/reporting/TemplateDocument.h"
#include "printing/TemplateControlItem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using template_canvas::HandleCursor;

namespace {

// The names of the undo steps.
QString MoveStep()
{
    return QStringLiteral("移动");
}
QString ResizeStep()
{
    return QStringLiteral("调整大小");
}

} // namespace

// Tries the targets in a fixed order: a pending insert, the handles of the selection, a control, a
// band edge, empty paper. What is found is stored in m_drag, and the move and release handlers go
// by that. Handles come before controls because they reach 4 pixels around a corner, past the 3
// pixel margin of a control's shape; tested later, a press there could start a move or select a
// neighbour.
void TemplateCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    const QPointF scene = mapToScene(event->position().toPoint());
    m_pressScene = scene;
    m_pressViewport = event->position().toPoint();
    m_drag = Drag::None;

    if (m_pendingInsert) {
        const int band = BandAtScene(scene);
        if (band < 0)
            return;
        m_dragBand = band;
        m_drag = Drag::Insert;
        m_rubberBand->setGeometry(QRect(m_pressViewport, QSize()));
        m_rubberBand->show();
        return;
    }
    for (const ControlRef& ref : m_document->Selection()) {
        if (TemplateControlItem* item = ItemOf(ref)) {
            const int handle = item->HandleAt(scene);
            if (handle >= 0) {
                m_drag = Drag::Resize;
                m_resizeRef = ref;
                m_handle = handle;
                return;
            }
        }
    }
    const bool adding = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (TemplateControlItem* item = ItemAt(scene)) {
        ControlRefs selection = m_document->Selection();
        const auto it = std::find(selection.begin(), selection.end(), item->ref);
        // Adding toggles the control and leaves m_drag at None, so a press on a control with Ctrl
        // or Shift starts no move.
        if (adding) {
            if (it != selection.end())
                selection.erase(it);
            else
                selection.push_back(item->ref);
            m_document->SetSelection(selection);
            return;
        }
        // A press on an already selected control keeps the whole selection, so it can be dragged
        // as a group; any other control replaces the selection first.
        if (it == selection.end())
            m_document->SetSelection({item->ref});
        m_drag = Drag::Pending;
        return;
    }
    const int edge = BandEdgeAt(scene);
    if (edge >= 0) {
        m_drag = Drag::BandHeight;
        m_dragBand = edge;
        return;
    }
    if (!adding)
        m_document->SetSelection({}, BandAtScene(scene));
    m_drag = Drag::RubberBand;
    m_rubberBand->setGeometry(QRect(m_pressViewport, QSize()));
    m_rubberBand->show();
}

// Nothing here touches the document. Each move applies the full distance from the press to the
// stored boxes, so rounding does not add up over a long drag.
void TemplateCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF scene = mapToScene(event->position().toPoint());
    const QPointF delta = scene - m_pressScene;
    switch (m_drag) {
    case Drag::None:
        UpdateCursor(scene);
        QGraphicsView::mouseMoveEvent(event);
        return;
    case Drag::Pending:
        // Counts a small jitter as a click: 1 pixel right and 1 down make 2 and stay pending, 2
        // and 1 make 3 and start the move.
        if ((event->position().toPoint() - m_pressViewport).manhattanLength() < 3)
            return;
        m_drag = Drag::Move;
        [[fallthrough]];
    case Drag::Move:
        for (const ControlRef& ref : m_document->Selection()) {
            if (TemplateControlItem* item = ItemOf(ref))
                item->setPos(SceneBox(ref).topLeft() + delta);
        }
        return;
    case Drag::Resize:
        if (TemplateControlItem* item = ItemOf(m_resizeRef)) {
            // In the item's coordinates, whose origin is the stored top-left corner. A corner
            // handle moves two sides: handle 4 dragged by (10, 5) turns 100 by 40 into 110 by 45.
            // Dragging past the opposite side gives a negative size, which SetPreview accepts and
            // boundingRect normalises.
            QRectF r(QPointF(0, 0), SceneBox(m_resizeRef).size());
            const int h = m_handle;
            if (h == 0 || h == 6 || h == 7)
                r.setLeft(r.left() + delta.x());
            if (h == 2 || h == 3 || h == 4)
                r.setRight(r.right() + delta.x());
            if (h == 0 || h == 1 || h == 2)
                r.setTop(r.top() + delta.y());
            if (h == 4 || h == 5 || h == 6)
                r.setBottom(r.bottom() + delta.y());
            item->SetPreview(r);
        }
        return;
    case Drag::BandHeight: {
        // Shown by moving the band's lower edge line; the bands are rebuilt on release.
        const QRectF area = BandArea(m_dragBand);
        m_rubberBand->setGeometry(
            QRect(mapFromScene(QPointF(area.left(), std::max(area.top(), scene.y()))),
                  QSize(mapFromScene(area.topRight()).x() - mapFromScene(area.topLeft()).x(), 2)));
        m_rubberBand->show();
        return;
    }
    case Drag::RubberBand:
    case Drag::Insert:
        m_rubberBand->setGeometry(QRect(m_pressViewport, event->position().toPoint()).normalized());
        return;
    }
}

void TemplateCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    const QPointF scene = mapToScene(event->position().toPoint());
    // Cleared before the cases run, so the canvas is idle by the time an edit makes the document
    // signal a rebuild.
    const Drag drag = m_drag;
    m_drag = Drag::None;
    m_rubberBand->hide();
    switch (drag) {
    case Drag::None:
        break;
    case Drag::Pending: {
        // A click on a control of the selection makes it the reference of align and same size.
        ControlRefs selection = m_document->Selection();
        if (TemplateControlItem* item = ItemAt(m_pressScene)) {
            const auto it = std::find(selection.begin(), selection.end(), item->ref);
            if (it != selection.end() && it != selection.begin()) {
                // Moves the clicked control to the front and keeps the order of the rest: with a,
                // b, c and a click on c the result is c, a, b.
                std::rotate(selection.begin(), it, it + 1);
                m_document->SetSelection(selection);
            }
        }
        break;
    }
    case Drag::Move:
        FinishMove(scene);
        break;
    case Drag::Resize:
        FinishResize(scene);
        break;
    case Drag::BandHeight: {
        // Pixels below the band's top become grid millimetres. At 96 dpi, 80 pixels are 21.17 mm
        // and give 21; a release above the top gives 0.
        const double height =
            SnapToGrid(std::max(0.0, scene.y() - BandArea(m_dragBand).top()) / m_scale, kGrid);
        const int band = m_dragBand;
        if (!m_document->Edit(QStringLiteral("调整节高度"),
                              [&](ReportTemplate& t, ControlRefs& selection, int& current) {
                                  selection.clear();
                                  current = band;
                                  return SetBandHeight(t, band, height);
                              }))
            Rebuild();
        break;
    }
    case Drag::RubberBand: {
        const QRectF area = QRectF(m_pressScene, scene).normalized();
        // Both sides under 2 pixels mean a click, and the press has already set the selection for
        // that.
        if (area.width() < 2 && area.height() < 2)
            break;
        ControlRefs selection;
        // Read at release: a modifier let go during the drag means the controls caught replace the
        // selection kept at the press.
        if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
            selection = m_document->Selection();
        for (TemplateControlItem* item : m_items) {
            const QRectF box = item->mapRectToScene(item->Rect().normalized());
            // QRectF::intersects is false for a rectangle without area, so a level or upright line
            // is caught by its top-left corner instead.
            if (area.intersects(box) || (box.isEmpty() && area.contains(box.topLeft())))
                if (std::find(selection.begin(), selection.end(), item->ref) == selection.end())
                    selection.push_back(item->ref);
        }
        // Sorted by band, then index, so the first control of the earliest band becomes the
        // reference, even over an earlier reference kept by a modifier.
        std::stable_sort(selection.begin(), selection.end());
        m_document->SetSelection(selection, selection.empty() ? m_document->CurrentBand() : -1);
        break;
    }
    case Drag::Insert: {
        if (!m_pendingInsert)
            break; // Escape was pressed while dragging
        const TemplateControlKind kind = *m_pendingInsert;
        m_pendingInsert.reset();
        viewport()->unsetCursor();
        // Both points are measured from the band where the press was, so the control goes there
        // even when the drag ends in another band.
        const QPointF origin = BandArea(m_dragBand).topLeft();
        QRectF box = QRectF(m_pressScene - origin, scene - origin).normalized();
        box = QRectF(box.topLeft() / m_scale, box.size() / m_scale);
        const QPointF topLeft(SnapToGrid(box.left(), kGrid), SnapToGrid(box.top(), kGrid));
        // Here the limit is in millimetres. A smaller drag passes a box without a valid size, and
        // InsertControl fills in the default for the kind; otherwise each corner snaps on its own,
        // so (10.3, 4.2) to (40.4, 12.1) becomes (10, 4) to (40, 12).
        if (box.width() < 2 && box.height() < 2)
            box = QRectF(topLeft, QSizeF());
        else
            box = QRectF(topLeft, QPointF(SnapToGrid(box.right(), kGrid), SnapToGrid(box.bottom(), kGrid)));
        InsertControl(kind, m_dragBand, box);
        break;
    }
    }
}

void TemplateCanvas::FinishMove(QPointF scene)
{
    const ControlRefs selection = m_document->Selection();
    if (selection.empty())
        return;
    QPointF delta = scene - m_pressScene;
    // The reference control lands on the grid of the band it lands in; the others keep their
    // places relative to it.
    const QRectF refBox = SceneBox(selection.front()).translated(delta);
    // One pixel down, so a top edge exactly on a border, or a hair above it through rounding,
    // counts for the lower band.
    int refBand = BandAtScene(refBox.topLeft() + QPointF(0, 1));
    // Between or outside the bands the control stays with the band it came from.
    if (refBand < 0)
        refBand = selection.front().band;
    const QPointF origin = BandArea(refBand).topLeft();
    const QPointF mm = (refBox.topLeft() - origin) / m_scale;
    const QPointF snapped(SnapToGrid(mm.x(), kGrid), SnapToGrid(mm.y(), kGrid));
    // The same correction goes to the whole selection: a reference dropped at 12.4 mm moves back
    // 0.4 to 12, and a neighbour 5.3 mm to its right stays 5.3 mm away.
    delta += (snapped - mm) * m_scale;

    std::vector<ControlPlacement> places;
    for (const ControlRef& ref : selection) {
        const QRectF box = SceneBox(ref).translated(delta);
        int band = BandAtScene(box.topLeft() + QPointF(0, 1));
        if (band < 0)
            band = ref.band;
        const QPointF bandOrigin = BandArea(band).topLeft();
        QPointF topLeft = (box.topLeft() - bandOrigin) / m_scale;
        // Rounding to a thousandth of a millimetre drops the noise of the pixel conversion;
        // otherwise a control put back in its place could differ from before and count as a move.
        topLeft = QPointF(std::round(topLeft.x() * 1000) / 1000, std::round(topLeft.y() * 1000) / 1000);
        places.push_back({band, QRectF(topLeft, box.size() / m_scale)});
        // Sizes come back from pixels: keep the stored ones exactly.
        places.back().box.setSize(ControlBox(*FindControl(m_document->Template(), ref)).size());
    }
    if (!m_document->Edit(MoveStep(), [&](ReportTemplate& t, ControlRefs& sel, int&) {
            const ReportTemplate before = t;
            sel = PlaceControls(t, sel, places);
            FitBandsToControls(t, sel);
            return !(t == before);
        }))
        Rebuild(); // nothing moved: put the items back
}

void TemplateCanvas::FinishResize(QPointF scene)
{
    const TemplateControl* c = FindControl(m_document->Template(), m_resizeRef);
    if (!c)
        return;
    const QPointF d = (scene - m_pressScene) / m_scale;
    const QRectF box = ControlBox(*c);
    double left = box.left(), top = box.top(), right = box.right(), bottom = box.bottom();
    const int h = m_handle;
    // Only the dragged sides snap. With left 10.3 and right 40.3, handle 3 pulled by 4.9 puts the
    // right side at 45 and leaves the left at 10.3.
    if (h == 0 || h == 6 || h == 7)
        left = SnapToGrid(left + d.x(), kGrid);
    if (h == 2 || h == 3 || h == 4)
        right = SnapToGrid(right + d.x(), kGrid);
    if (h == 0 || h == 1 || h == 2)
        top = SnapToGrid(top + d.y(), kGrid);
    if (h == 4 || h == 5 || h == 6)
        bottom = SnapToGrid(bottom + d.y(), kGrid);
    // A side dragged past its opposite swaps with it: left 10 pulled to 60 across a right side at
    // 40 gives 40 to 60.
    QRectF r = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    const bool line = c->kind == TemplateControlKind::Line;
    // Other kinds keep at least one grid step each way; a line may be flat, as that is how it lies
    // level or upright.
    if (!line) {
        r.setWidth(std::max(r.width(), kGrid));
        r.setHeight(std::max(r.height(), kGrid));
    }
    const ControlRef ref = m_resizeRef;
    if (!m_document->Edit(ResizeStep(), [&](ReportTemplate& t, ControlRefs&, int&) {
            TemplateControl& control = *FindControl(t, ref);
            const QRectF old = ControlBox(control);
            SetControlBox(control, r);
            FitBandsToControls(t, {ref});
            return old != ControlBox(control);
        }))
        Rebuild();
}

// Follows the order of mousePressEvent, so the cursor shows what a press would do; change the two
// together.
void TemplateCanvas::UpdateCursor(QPointF scene)
{
    if (m_pendingInsert) {
        viewport()->setCursor(Qt::CrossCursor);
        return;
    }
    for (const ControlRef& ref : m_document->Selection()) {
        if (TemplateControlItem* item = ItemOf(ref)) {
            const int handle = item->HandleAt(scene);
            if (handle >= 0) {
                viewport()->setCursor(HandleCursor(handle));
                return;
            }
        }
    }
    if (ItemAt(scene))
        viewport()->setCursor(Qt::SizeAllCursor);
    else if (BandEdgeAt(scene) >= 0)
        viewport()->setCursor(Qt::SplitVCursor);
    else
        viewport()->unsetCursor();
}

void TemplateCanvas::keyPressEvent(QKeyEvent* event)
{
    // Escape ends an insert, then drops the selection; with neither it goes on to the window,
    // which it closes.
    if (event->key() == Qt::Key_Escape) {
        if (m_pendingInsert) {
            m_pendingInsert.reset();
            viewport()->unsetCursor();
        } else if (!m_document->Selection().empty()) {
            m_document->SetSelection({});
        } else {
            event->ignore();
        }
        return;
    }
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // Without a selection the base class gets the arrows and scrolls the view.
    if (m_document->Selection().empty()) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    const double step = (event->modifiers() & Qt::ControlModifier) ? 0.1 : kGrid;
    if (event->modifiers() & Qt::ShiftModifier) {
        m_document->Edit(
            ResizeStep(),
            [&](ReportTemplate& t, ControlRefs& selection, int&) {
                const bool changed = ResizeControls(t, selection, dx * step, dy * step, 0.1);
                FitBandsToControls(t, selection);
                return changed;
            },
            2);
    } else {
        // No Rebuild follows a refused edit here, unlike after a drag, because no item has been
        // moved ahead of the document.
        m_document->Edit(
            MoveStep(),
            [&](ReportTemplate& t, ControlRefs& selection, int&) {
                const bool changed = MoveControls(t, selection, dx * step, dy * step);
                FitBandsToControls(t, selection);
                return changed;
            },
            1);
    }
}
