/*
 * Draws one template control at a time into a rectangle given in device units, scaling the
 * control's millimetre lengths by the pxPerMmX and pxPerMmY of the paint data. Lines and shapes
 * are finished in an early switch; the other kinds go through background, clipped content and
 * border, in that order. Charts have their own routine, which works out a value scale before it
 * draws and leaves its pen, brush and font changes for the caller's restore to undo. Font and
 * alignment flags are derived by separate functions, and the font drawn with is the one supplied
 * in the paint data.
 */
#include "platform/reporting/TemplatePainter.h"

#include "platform/reporting/TemplateValues.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

const QColor kSeriesColor(0x44, 0x72, 0xc4);
const QColor kGridColor(0xd9, 0xd9, 0xd9);

// A step of 1, 2 or 5 times a power of ten that splits the range into about five parts.
double NiceStep(double range)
{
    // Values that are all zero, or none at all, give a range of 0, whose logarithm is not finite;
    // a step of 1 keeps the divisions by the step valid.
    if (range <= 0 || !std::isfinite(range))
        return 1.0;
    const double rough = range / 5.0;
    // For a range of 37, rough is 7.4 and power is 1; 1, 2 and 5 are all too small, so the step
    // becomes 10. A range of 15 gives rough 3 and step 5.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * power >= rough)
            return m * power;
    }
    return 10.0 * power;
}

void PaintChart(QPainter& painter, const TemplateControl& c, const QRectF& rect, const ControlPaintData& d)
{
    const QRectF area = rect.adjusted(c.padding * d.pxPerMmX, c.padding * d.pxPerMmY, -c.padding * d.pxPerMmX,
                                      -c.padding * d.pxPerMmY);
    if (!area.isValid())
        return;
    painter.setFont(d.font);
    const QFontMetricsF fm(d.font, painter.device());
    const double lineHeight = fm.height();
    QRectF body = area;
    if (!c.text.isEmpty()) {
        painter.setPen(c.textColor);
        painter.drawText(QRectF(area.left(), area.top(), area.width(), lineHeight), Qt::AlignCenter, c.text);
        body.setTop(area.top() + lineHeight * 1.2);
    }

    // Starting both ends at 0 keeps zero on the scale, which the bars and the horizontal axis rely
    // on.
    double low = 0.0, high = 0.0;
    for (const double v : d.values) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    const double step = NiceStep(high - low);
    // Widens the ends to whole steps: values from -3 to 12 have step 5 and give a scale from -5 to
    // 15.
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;
    // With no values, or only zeros, both ends are 0; the scale then runs from 0 to 1, so that yOf
    // does not divide by zero.
    if (high <= low)
        high = low + step;
    QStringList labels;
    double labelWidth = 0.0;
    // The extra half step keeps the top label when repeated addition lands slightly above high.
    // The same rounding can leave a tiny remainder where zero belongs, which is labelled as
    // exactly 0.
    for (double v = low; v <= high + step / 2; v += step) {
        labels.append(FormatTemplateNumber(std::abs(v) < step / 1e6 ? 0.0 : v, QString()));
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(labels.last()));
    }
    // Leaves room for the widest value label on the left, half a line above for the topmost label,
    // which is centred on its grid line, and a line below for the categories.
    const QRectF plot =
        body.adjusted(labelWidth + lineHeight * 0.4, lineHeight * 0.5, -lineHeight * 0.3, -lineHeight * 1.2);
    if (plot.width() <= 1 || plot.height() <= 1)
        return;
    // Device y grows downwards, so low maps to the bottom and high to the top; on a scale from -5
    // to 15 the value 5 lies halfway up.
    auto yOf = [&](double v) { return plot.bottom() - (v - low) / (high - low) * plot.height(); };

    // The value scale with its grid lines, then the axes.
    const double pen = std::max(0.2 * d.pxPerMmX, 1.0);
    for (int i = 0; i < labels.size(); ++i) {
        const double y = yOf(low + i * step);
        painter.setPen(QPen(kGridColor, pen));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(c.textColor);
        painter.drawText(QRectF(body.left(), y - lineHeight / 2, labelWidth, lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, labels[i]);
    }
    painter.setPen(QPen(c.textColor, pen));
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawLine(QPointF(plot.left(), yOf(0.0)), QPointF(plot.right(), yOf(0.0)));

    // An empty chart still shows its title, scale and axes; returning here also avoids dividing
    // the width by zero.
    const int n = static_cast<int>(d.values.size());
    if (n == 0)
        return;
    const double slot = plot.width() / n;
    QPolygonF points;
    for (int i = 0; i < n; ++i) {
        const double centre = plot.left() + slot * (i + 0.5);
        const double y = yOf(d.values[static_cast<size_t>(i)]);
        if (c.chart == TemplateChartKind::Bar) {
            const double w = slot * 0.6;
            // A bar spans from the zero line to its value; taking min and max keeps the
            // rectangle's height positive for negative values, which hang below the line.
            painter.fillRect(QRectF(QPointF(centre - w / 2, std::min(y, yOf(0.0))),
                                    QPointF(centre + w / 2, std::max(y, yOf(0.0)))),
                             kSeriesColor);
        }
        points.append(QPointF(centre, y));
        // There may be fewer categories than values; the remaining slots get an empty label.
        const QString category = i < d.categories.size() ? d.categories[i] : QString();
        painter.setPen(c.textColor);
        painter.drawText(QRectF(centre - slot / 2, plot.bottom() + lineHeight * 0.1, slot, lineHeight),
                         Qt::AlignHCenter | Qt::AlignTop, fm.elidedText(category, Qt::ElideRight, slot));
    }
    if (c.chart == TemplateChartKind::Line) {
        painter.setPen(QPen(kSeriesColor, std::max(0.5 * d.pxPerMmX, 1.5)));
        painter.drawPolyline(points);
        painter.setBrush(kSeriesColor);
        const double r = std::max(0.8 * d.pxPerMmX, 2.0);
        for (const QPointF& p : points)
            painter.drawEllipse(p, r, r);
    }
}

} // namespace

QFont TemplateControlFont(const ReportTemplate& report, const TemplateControl& c)
{
    QFont font(c.font.family.isEmpty() ? report.font.family : c.font.family);
    // The first positive size wins: the control's, then the report's, then 10 points. Bold, italic
    // and underline come from the control alone and are not inherited from the report.
    const double size = c.font.size > 0 ? c.font.size : (report.font.size > 0 ? report.font.size : 10.0);
    font.setPointSizeF(size);
    font.setBold(c.font.bold);
    font.setItalic(c.font.italic);
    font.setUnderline(c.font.underline);
    return font;
}

bool IsTemplateTextKind(TemplateControlKind kind)
{
    switch (kind) {
    case TemplateControlKind::StaticBox:
    case TemplateControlKind::MemoBox:
    case TemplateControlKind::FieldBox:
    case TemplateControlKind::SummaryBox:
    case TemplateControlKind::SystemVarBox:
        return true;
    default:
        return false;
    }
}

int TemplateTextFlags(const TemplateControl& c)
{
    int flags = 0;
    switch (c.hAlign) {
    case TemplateHAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case TemplateHAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case TemplateHAlign::Right:
        flags |= Qt::AlignRight;
        break;
    }
    switch (c.vAlign) {
    case TemplateVAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case TemplateVAlign::Middle:
        flags |= Qt::AlignVCenter;
        break;
    case TemplateVAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    // Without word wrap, Qt treats line breaks in the text as spaces and draws a single line.
    return flags | (c.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

void PaintTemplateControl(QPainter& painter, const TemplateControl& c, const QRectF& rect,
                          const ControlPaintData& d)
{
    // At least one device unit, so a thin border stays visible at low resolution: 0.1 mm at 4
    // units per mm would be 0.4 and becomes 1. A width of 0 or less means no pen.
    const double penWidth = std::max(c.border.width * d.pxPerMmX, 1.0);
    QPen pen(c.border.color, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    if (c.border.width <= 0)
        pen = Qt::NoPen;

    painter.save();
    switch (c.kind) {
    case TemplateControlKind::Line:
        painter.setPen(pen);
        // The end point comes from the control's own width and height, not from the rectangle's
        // size, so a rectangle of another size does not change the slope.
        painter.drawLine(rect.topLeft(),
                         QPointF(rect.left() + c.width * d.pxPerMmX, rect.top() + c.height * d.pxPerMmY));
        painter.restore();
        return;
    case TemplateControlKind::ShapeBox: {
        painter.setPen(pen);
        painter.setBrush(c.backColor.isValid() ? QBrush(c.backColor) : QBrush(Qt::NoBrush));
        if (c.shape == TemplateShape::Ellipse)
            painter.drawEllipse(rect);
        else if (c.shape == TemplateShape::RoundRect)
            painter.drawRoundedRect(rect, 2.0 * d.pxPerMmX, 2.0 * d.pxPerMmY);
        else
            painter.drawRect(rect);
        painter.restore();
        return;
    }
    default:
        break;
    }

    if (c.backColor.isValid())
        painter.fillRect(rect, c.backColor);
    // Padding wider than half the control makes this rectangle invalid, which the picture branch
    // checks before scaling.
    const QRectF inner = rect.adjusted(c.padding * d.pxPerMmX, c.padding * d.pxPerMmY,
                                       -c.padding * d.pxPerMmX, -c.padding * d.pxPerMmY);
    // Intersecting keeps a clip the caller has already set, so a control nested in a sub-report
    // cannot draw outside the enclosing one.
    painter.setClipRect(rect, Qt::IntersectClip);
    switch (c.kind) {
    case TemplateControlKind::PictureBox: {
        QImage image;
        if (!c.picture.isEmpty() && image.loadFromData(c.picture) && inner.isValid()) {
            // Fits the picture without distortion: 400 x 200 in a 100 x 100 space becomes 100 x
            // 50. It is centred, and only the horizontal alignment can move it.
            const QSizeF size = QSizeF(image.size()).scaled(inner.size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(0, 0), size);
            target.moveCenter(inner.center());
            if (c.hAlign == TemplateHAlign::Left)
                target.moveLeft(inner.left());
            else if (c.hAlign == TemplateHAlign::Right)
                target.moveRight(inner.right());
            painter.drawImage(target, image);
        }
        break;
    }
    case TemplateControlKind::RichTextBox: {
        QTextDocument doc;
        // The layout needs the target device before it measures, so that point sizes are resolved
        // at that device's resolution.
        doc.documentLayout()->setPaintDevice(painter.device());
        doc.setDefaultFont(d.font);
        doc.setHtml(c.text);
        doc.setTextWidth(inner.width());
        painter.translate(inner.topLeft());
        doc.drawContents(&painter, QRectF(QPointF(0, 0), inner.size()));
        painter.translate(-inner.topLeft());
        break;
    }
    case TemplateControlKind::Chart:
        PaintChart(painter, c, rect, d);
        break;
    case TemplateControlKind::SubReport:
        if (d.subReport) {
            // The callback draws with the control's top left corner as its origin, still under the
            // clip set above.
            painter.translate(rect.topLeft());
            d.subReport(painter, rect.size());
        }
        break;
    default:
        // Text kinds draw the text from the paint data, whereas rich text and chart titles are
        // taken from the control itself.
        if (!d.text.isEmpty()) {
            painter.setFont(d.font);
            painter.setPen(c.textColor);
            painter.drawText(inner, TemplateTextFlags(c), d.text);
        }
        break;
    }
    // Must come before the border: the clip would cut off the outer half of lines centred on the
    // rectangle's edges. Drawing the border last also keeps content from covering it.
    painter.restore();

    if (c.border.Any() && c.border.width > 0) {
        painter.save();
        painter.setPen(pen);
        if (c.border.top)
            painter.drawLine(rect.topLeft(), rect.topRight());
        if (c.border.bottom)
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        if (c.border.left)
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
        if (c.border.right)
            painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.restore();
    }
}
