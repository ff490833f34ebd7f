/*
 * Draws one control of the template as a scene item and finds the resize handle under a point. The
 * item works on copies taken when it is built, so a change to the template needs a new item. Rect
 * is the centre of it: painting, bounds, hit shape and handles start from it, and SetPreview
 * replaces it while a handle is dragged. Selection is set from outside, and HandleAt finds a
 * handle only while it is on.
 */
#pragma once

// The canvas's picture of one control, and the handle geometry the canvas shares with it. Only
// the canvas's own source files include this.

#include "platform/reporting/TemplateEditing.h"
#include "platform/reporting/TemplatePainter.h"

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace template_canvas {

inline constexpr double kHandle = 6.0; // px, a resize handle's side
inline const QColor kSelectionColor(0x1f, 0x5f, 0xbf);

// Handles: 0 top-left, 1 top, 2 top-right, 3 right, 4 bottom-right, 5 bottom, 6 bottom-left, 7 left.
inline QPointF HandleCentre(const QRectF& r, int h)
{
    // The rectangle may have a negative size during a drag. The corner is taken from it as it
    // stands, so a handle keeps its number after it crosses the opposite side.
    switch (h) {
    case 0:
        return r.topLeft();
    case 1:
        return {r.center().x(), r.top()};
    case 2:
        return r.topRight();
    case 3:
        return {r.right(), r.center().y()};
    case 4:
        return r.bottomRight();
    case 5:
        return {r.center().x(), r.bottom()};
    case 6:
        return r.bottomLeft();
    default:
        return {r.left(), r.center().y()};
    }
}

inline Qt::CursorShape HandleCursor(int h)
{
    // Opposite handles share a cursor, since they pull along the same line.
    switch (h) {
    case 0:
    case 4:
        return Qt::SizeFDiagCursor;
    case 2:
    case 6:
        return Qt::SizeBDiagCursor;
    case 1:
    case 5:
        return Qt::SizeVerCursor;
    default:
        return Qt::SizeHorCursor;
    }
}

} // namespace template_canvas

// One control on the canvas. Its position is the scene point of its box's top-left corner.
class TemplateControlItem final : public QGraphicsItem
{
public:
    TemplateControlItem(const ControlRef& place, const TemplateControl& control, const QFont& font,
                        const QString& text, double scale)
        : ref(place), m_control(control), m_font(font), m_text(text), m_scale(scale)
    {
        const QRectF box = ControlBox(control);
        m_size = QSizeF(box.width() * scale, box.height() * scale);
        // Within a band a later control lies over an earlier one.
        setZValue(ref.index);
    }

    const ControlRef ref;

    void SetSelected(bool selected, bool reference)
    {
        if (selected == m_selected && reference == m_reference)
            return;
        m_selected = selected;
        m_reference = reference;
        update();
    }
    bool Selected() const { return m_selected; }

    // While a handle is dragged: the box in item coordinates.
    void SetPreview(const QRectF& rect)
    {
        // Must come before m_preview changes, because boundingRect depends on it and the scene has
        // to note the old bounds.
        prepareGeometryChange();
        // Stays until the item is deleted; no method clears it, so a drag that changes nothing
        // needs a Rebuild.
        m_preview = rect;
    }

    // The width or height can be negative here, so users that need a plain box call normalized.
    QRectF Rect() const { return m_preview.isNull() ? QRectF(QPointF(0, 0), m_size) : m_preview; }

    QRectF boundingRect() const final
    {
        // The 6 pixel margin covers the handles, which stick out 3, and the pen lines around them.
        return Rect().normalized().adjusted(-template_canvas::kHandle, -template_canvas::kHandle,
                                            template_canvas::kHandle, template_canvas::kHandle);
    }

    QPainterPath shape() const final
    {
        QPainterPath path;
        // Lines and flat boxes stay easy to hit.
        path.addRect(Rect().normalized().adjusted(-3, -3, 3, 3));
        return path;
    }

    int HandleAt(QPointF scene) const
    {
        if (!m_selected)
            return -1;
        const QPointF p = mapFromScene(scene);
        // The reach is 4 pixels each way, and the lowest number wins where handles meet. A level
        // line has 0, 6 and 7 together at its left end and 2, 3 and 4 at its right, so it answers
        // 0 or 2 there.
        for (int h = 0; h < 8; ++h) {
            const QPointF c = template_canvas::HandleCentre(Rect(), h);
            if (std::abs(p.x() - c.x()) <= template_canvas::kHandle / 2 + 1 &&
                std::abs(p.y() - c.y()) <= template_canvas::kHandle / 2 + 1)
                return h;
        }
        return -1;
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) final
    {
        const QRectF r = Rect();
        ControlPaintData data;
        data.pxPerMmX = data.pxPerMmY = m_scale;
        data.font = m_font;
        data.text = m_text;
        if (m_control.kind == TemplateControlKind::Chart) {
            // Sample data gives the chart something to draw, since the item holds no records.
            data.categories = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                               QStringLiteral("4")};
            data.values = {3, 5, 2, 4};
        }
        if (m_control.kind == TemplateControlKind::SubReport) {
            const QString text = m_text;
            // The text is captured by value, so the callback does not depend on the item.
            data.subReport = [text](QPainter& p, const QSizeF& size) {
                p.setPen(Qt::darkGray);
                p.drawText(QRectF(QPointF(4, 2), size - QSizeF(8, 4)),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            };
        }
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setRenderHint(QPainter::TextAntialiasing, true);
        TemplateControl drawn = m_control;
        QRectF target = r;
        if (drawn.kind == TemplateControlKind::Line) {
            // The line runs from its start point; the box may have been turned by a drag.
            const QRectF box = ControlBox(m_control);
            // The factors follow the drag: with a box 160 pixels wide previewed at 240, sx is 1.5
            // and a 40 mm line is drawn 60 mm long. A side without length cannot be divided by, so
            // its factor stays 1. A negative factor turns the line around.
            const double sx = m_size.width() > 0 ? r.width() / m_size.width() : 1.0;
            const double sy = m_size.height() > 0 ? r.height() / m_size.height() : 1.0;
            target.moveTopLeft(QPointF(r.left() + (m_control.x - box.left()) * m_scale * sx,
                                       r.top() + (m_control.y - box.top()) * m_scale * sy));
            drawn.width = m_control.width * (m_size.width() > 0 ? sx : 1.0);
            drawn.height = m_control.height * (m_size.height() > 0 ? sy : 1.0);
        }
        PaintTemplateControl(*painter, drawn, target, data);

        // An invisible box (no border, no background) gets a faint outline, so it can be found.
        const bool framed = m_control.border.Any() || m_control.backColor.isValid() ||
                            m_control.kind == TemplateControlKind::Line ||
                            m_control.kind == TemplateControlKind::ShapeBox;
        if (!framed || m_control.kind == TemplateControlKind::SubReport) {
            painter->setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 0, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r.normalized());
        }
        if (m_selected) {
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setPen(QPen(template_canvas::kSelectionColor, 0, Qt::DashLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r.normalized());
            painter->setPen(QPen(template_canvas::kSelectionColor, 0));
            painter->setBrush(m_reference ? QBrush(template_canvas::kSelectionColor) : QBrush(Qt::white));
            for (int h = 0; h < 8; ++h) {
                const QPointF c = template_canvas::HandleCentre(r, h);
                painter->drawRect(QRectF(c.x() - template_canvas::kHandle / 2,
                                         c.y() - template_canvas::kHandle / 2, template_canvas::kHandle,
                                         template_canvas::kHandle));
            }
        }
    }

private:
    TemplateControl m_control;
    QFont m_font;
    QString m_text;
    double m_scale;
    QSizeF m_size;
    // Null except during a resize drag.
    QRectF m_preview;
    bool m_selected = false;
    bool m_reference = false;
};
