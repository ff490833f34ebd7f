// The painters of the chart kinds: each draws the series into the memory image and leaves on
// every point its hit region (what the mouse must be in) and anchor region (what the tooltip is
// placed against).
#include "platform/ColorRef.h"
#include "stats/chart/ChartAxes.h"
#include "stats/chart/ChartData.h"
#include "stats/chart/ChartMemDC.h"
#include "stats/chart/ChartPieGeometry.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

QPen SolidPen(ChartColour c)
{
    return QPen(ColorFromRef(c), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

void FillPolygon(QPainter* p, const QPolygon& poly, ChartColour outline, ChartColour fill)
{
    p->setPen(SolidPen(outline));
    p->setBrush(ColorFromRef(fill));
    p->drawPolygon(poly);
}

// The pie geometry: angles in degrees clockwise from 12 o'clock on the ellipse of the rectangle.
struct PieFrame
{
    QRect rect;

    // Half the width is added to the left edge, so a rectangle 100 wide from 0 has its centre at
    // 50, where QRect::center() would give 49.
    QPoint Centre() const { return {rect.left() + rect.width() / 2, rect.top() + rect.height() / 2}; }
    QPoint At(double a) const
    {
        // Turns the clockwise angle from 12 o'clock into the usual one from 3 o'clock: 90 becomes
        // 0, to the right, and 180 becomes -90, straight down because the sine is subtracted. The
        // casts cut towards zero, so a point is not rounded outwards past the ellipse.
        const double r = (90.0 - a) * M_PI / 180.0;
        const QPoint c = Centre();
        return {c.x() + int(std::cos(r) * rect.width() / 2), c.y() - int(std::sin(r) * rect.height() / 2)};
    }
    // The sector of the clockwise arc from angle `from` to angle `to`.
    void Sector(QPainter* p, double from, double to) const
    {
        // A full turn is drawn as an ellipse, without the radius lines of a pie. The tolerance
        // absorbs rounding in the summed angles. A lone slice arrives here as -10 to 360, which is
        // 370 degrees.
        if (to - from >= 360.0 - kChartEpsilon) {
            p->drawEllipse(rect);
            return;
        }
        // Qt counts in sixteenths of a degree, anticlockwise from 3 o'clock, so a clockwise arc
        // has a negative span: 0 to 90 becomes a start of 1440 and a span of -1440.
        p->drawPie(rect, int(std::lround((90.0 - from) * 16)), -int(std::lround((to - from) * 16)));
    }
};

QRect SquareOf(const QRect& r)
{
    QRect s = r;
    if (s.width() > s.height()) {
        const int cut = s.width() - s.height();
        // Moving the left edge leaves the right one in place, so the width is set afterwards. A
        // 300 x 200 rectangle is moved in by 50 and then made 200 wide.
        s.setLeft(s.left() + cut / 2);
        s.setWidth(s.height());
    } else {
        const int cut = s.height() - s.width();
        s.setTop(s.top() + cut / 2);
        s.setHeight(s.width());
    }
    return s;
}

// The anchor box of a pie point: the signs say on which side of the centre the point lies.
QRegion PieAnchor(const QPoint& m, const QPoint& centre)
{
    const int s = m.x() > centre.x() ? 1 : -1;
    const int t = m.y() > centre.y() ? 1 : -1;
    return QRegion(QRect(QPoint(std::min(s * m.x(), m.x() + 1), std::min(t * m.y(), m.y() + 1)),
                         QPoint(std::max(s * m.x(), m.x() + 1), std::max(t * m.y(), m.y() + 1))));
}

// The angles are degrees clockwise from 12 o'clock and do not contain the ring's start angle,
// which the users of a slice add. The point belongs to its series and has to outlive the slice.
struct PieSlice
{
    CChartPoint* point;
    double from;
    double to;
};

// The slice from `from` to `to` degrees (clockwise from 12 o'clock) of the circle in the square,
// its hole `hole` times the radius.
QPolygon SliceShape(const QRect& square, double from, double to, double hole)
{
    const QPointF centre = QRectF(square).center();
    const double radius = square.width() / 2.0;
    QPolygonF shape;
    // Steps of one degree from `from`, with the exact end added after the loop: 10 to 12.5 gives
    // 10, 11, 12 and 12.5.
    for (double a = from; a < to; a += 1)
        shape << centre + Towards(a) * radius;
    shape << centre + Towards(to) * radius;
    // The inner arc is walked backwards so that the outline does not cross itself; without a hole
    // the two radii meet in the centre.
    if (hole > 0) {
        for (double a = to; a > from; a -= 1)
            shape << centre + Towards(a) * radius * hole;
        shape << centre + Towards(from) * radius * hole;
    } else {
        shape << centre;
    }
    return shape.toPolygon();
}

// The square a pie or ring is drawn in: `squareOf` the plot while every label fits on its own
// slice (at one of the distances `onSlice`, in parts of the radius); else the plot gives up room
// on every side for the labels written outside the rim, unless that would halve the pie.
template <class SquareOf>
QRect PieSquare(const QRect& plot, const std::vector<PieSlice>& slices, const QFontMetrics& fm, bool labels,
                double start, double hole, const std::vector<double>& onSlice, SquareOf squareOf)
{
    // The fit is tested on the full square. If some label fails, the plot is narrowed by the
    // widest failing label, and the label places are planned later on whatever square is returned.
    const QRect full = squareOf(plot);
    if (!labels)
        return full;
    int widest = 0;
    for (const PieSlice& slice : slices) {
        // PlanSlice gives a slice of value zero no label, so it must not cost the pie any room.
        if (slice.point->y == 0)
            continue;
        const QSize size(fm.horizontalAdvance(slice.point->label), fm.height());
        const QRegion shape(SliceShape(full, slice.from + start, slice.to + start, hole));
        const QPointF centre = QRectF(full).center();
        const QPointF towards = Towards((slice.from + slice.to) / 2 + start);
        const bool fits = std::any_of(onSlice.begin(), onSlice.end(), [&](double r) {
            const QRect box = LabelBox(centre + towards * r * full.width() / 2.0, size);
            // The label fits when nothing of its box remains once the slice's shape is taken away.
            return QRegion(box).subtracted(shape).isEmpty();
        });
        if (!fits)
            widest = std::max(widest, size.width());
    }
    if (widest == 0)
        return full;
    // A quarter of the plot at most is given up on each side. With a plot of 400 x 300, a widest
    // label of 60 and a text height of 16, 76 goes at the sides and 42 above and below. That
    // leaves 248 x 216, a square of 216 instead of 300, which is accepted because it is at least
    // 150.
    const int across = std::min(widest + 16, plot.width() / 4);
    const int down = std::min(2 * fm.height() + 10, plot.height() / 4);
    const QRect smaller = squareOf(plot.adjusted(across, down, -across, -down));
    return smaller.width() >= std::max(60, full.width() / 2) ? smaller : full;
}

// A smooth line through the points (x rising) that keeps between each two neighbours: a
// monotone cubic (Fritsch-Carlson) whose Bezier control points lie within the two points' range,
// so that it never shows a value neither of them has (below a zero, above a peak).
QPainterPath MonotoneCurve(const std::vector<QPointF>& at)
{
    // Needs at least one point, as front() of an empty vector is undefined; DrawSpline skips empty
    // series before it calls this.
    QPainterPath path(at.front());
    const size_t n = at.size();
    if (n < 2)
        return path;
    std::vector<double> secant(n - 1), tangent(n);
    for (size_t k = 0; k + 1 < n; ++k) {
        const double h = at[k + 1].x() - at[k].x();
        // Two points on the same pixel column count as a flat segment, which avoids a division by
        // zero.
        secant[k] = h > 0 ? (at[k + 1].y() - at[k].y()) / h : 0;
    }
    tangent[0] = secant[0];
    tangent[n - 1] = secant[n - 2];
    // flat at a peak, a trough or a plateau; else the mean of the slopes on either side
    for (size_t k = 1; k + 1 < n; ++k)
        tangent[k] = secant[k - 1] * secant[k] <= 0 ? 0 : (secant[k - 1] + secant[k]) / 2;
    // tangents no steeper than three times their segment's slope keep each segment monotone
    for (size_t k = 0; k + 1 < n; ++k) {
        // A flat segment must have flat ends, or the curve would swing past the value both points
        // share. It also keeps the divisions below from dividing by zero.
        if (secant[k] == 0) {
            tangent[k] = tangent[k + 1] = 0;
            continue;
        }
        const double a = tangent[k] / secant[k], b = tangent[k + 1] / secant[k];
        // The two ratios are held within a circle of radius 3. For slopes 1 and 9 the middle
        // tangent starts at 5, so the first segment has a = 1, b = 5 and r = 26; t is about 0.59
        // and the tangents become 0.59 and 2.94. The next segment starts from the reduced value.
        // Scaling only shrinks a tangent, so segments already done stay within their limit.
        const double r = a * a + b * b;
        if (r > 9) {
            const double t = 3 / std::sqrt(r);
            tangent[k] = t * a * secant[k];
            tangent[k + 1] = t * b * secant[k];
        }
    }
    for (size_t k = 0; k + 1 < n; ++k) {
        // A Bezier curve has the wanted slope at an end when its control point lies a third of the
        // way across, on the tangent through that end.
        const double third = (at[k + 1].x() - at[k].x()) / 3;
        path.cubicTo(at[k] + QPointF(third, tangent[k] * third),
                     at[k + 1] - QPointF(third, tangent[k + 1] * third), at[k + 1]);
    }
    return path;
}

} // namespace

void CChartSeriesSet::Draw(CChartMemDC* target, CChartAxes* axes)
{
    // Kept in members because the methods below take no arguments. They use both without a test,
    // so they rely on the check that follows.
    m_target = target;
    m_axes = axes;
    if (!target || !axes || !target->painter())
        return;
    QPainter* p = target->painter();
    p->save();
    // The spline and the ring switch smoothing on for themselves; the restore at the end takes it
    // back for the caller.
    p->setRenderHint(QPainter::Antialiasing, false);
    // Label places are the painter's of this kind: none kept from a kind drawn before.
    m_labelPlans.clear();
    m_labelObstacles.clear();
    switch (m_kind) {
    case 1:
    case 256:
        DrawLines();
        break;
    case 2:
        DrawBars();
        break;
    case 3:
    case 4:
        DrawDots();
        break;
    case 5:
        DrawPie();
        break;
    case 6:
        DrawPie3D();
        break;
    case 512:
    case 513:
        DrawAreas();
        break;
    case 7:
        DrawSpline();
        break;
    case 8:
        DrawRing();
        break;
    default:
        break;
    }
    // Labels come after the shapes: their placing reads the hit regions, plans and obstacles the
    // painters left, and the plate behind a label takes its colour from the finished image.
    if (pointLabels)
        DrawPointLabels();
    p->restore();
}

void CChartSeriesSet::DrawLines()
{
    QPainter* p = m_target->painter();
    for (const auto& s : m_series) {
        if (s->GetPointCount() == 0)
            continue;
        p->setPen(SolidPen(s->colour()));
        QPolygon line;
        for (int j = 0; j < s->GetPointCount(); ++j) {
            CChartPoint* pt = s->GetPoint(j);
            // Kind 256 places a point by its x value, the others by its index, so there the x
            // values have no influence on the picture.
            const int px = m_kind == 256 ? m_axes->XPixel(pt->x + xOffset) : m_axes->XPixel(j);
            const int py = m_axes->YPixel(pt->y + yOffset);
            // Kind 1 gets a square of 11 x 11 pixels around the point, as both corners of the
            // QRect count. Kind 256 leaves the regions as they were.
            if (m_kind == 1) {
                pt->hitRegion = QRegion(QRect(QPoint(px - 5, py - 5), QPoint(px + 5, py + 5)));
                pt->anchorRegion = pt->hitRegion;
            }
            line << QPoint(px, py);
        }
        p->drawPolyline(line);
    }
}

void CChartSeriesSet::DrawBars()
{
    QPainter* p = m_target->painter();
    const int n = GetSeriesCount();
    const int m = GetMaxPointCount();
    if (n == 0 || m == 0)
        return;
    const QRect& plot = m_axes->plotRect;
    // The plot is shared out among the bars and a bar takes half its share: 400 pixels, 2 series
    // and 5 points give w = 41 and c = 20. When there are more bars than pixels c is 0 and nothing
    // is drawn.
    const int w = plot.width() / n / m + 1;
    const int c = int(w * 0.5);
    if (c == 0)
        return;
    const int dx = int(m_axes->Dx3D()), dy = int(m_axes->Dy3D());
    // Moves the group so that its middle falls on position i + 1: with positions 80 apart, c = 20
    // and n = 2 the offset is 80 - 20 = 60, and the bars fill about 60 to 100.
    const int o0 = m_axes->XPixel(1) - c * n / 2 - m_axes->XPixel(0);
    struct Label
    {
        QString text;
        int x, y, width;
    };
    std::vector<Label> labels;
    for (int i = 0; i < m; ++i) {
        int o = o0;
        for (int j = 0; j < n; ++j) {
            CChartSeries* s = m_series[size_t(j)].get();
            // A series without this point does not advance o, so the bar of the next series takes
            // the free place.
            if (i >= s->GetPointCount())
                continue;
            CChartPoint* pt = s->GetPoint(i);
            // A single series shows the colour of its points; with several, the colour tells the
            // series apart.
            const ChartColour k = n < 2 ? pt->colour : s->colour();
            int lower, upper;
            // A positive bar stands on the lower level, the others hang from the level of yShift.
            // A value of zero comes out flat, with lower equal to upper.
            if (pt->y > 0) {
                lower = m_axes->YPixel(m_axes->yShift + m_axes->yMin);
                upper = m_axes->YPixel(yOffset + pt->y);
            } else {
                lower = m_axes->YPixel(m_axes->yShift + pt->y);
                upper = m_axes->YPixel(m_axes->yShift);
            }
            const int left = m_axes->XPixel(i) + o;
            const int right = left + c;
            const QPolygon front({{left, lower}, {right, lower}, {right, upper}, {left, upper}});
            FillPolygon(p, front, ChartHalve(k), ChartDarken(k));
            // The text is taken from the first series and written once per group. With more series
            // it moves right by half the width of the remaining bars: c = 20 and n = 2 add 10.
            if (j == 0 && (flags & 0x1000)) {
                const int tw = p->fontMetrics().horizontalAdvance(pt->label);
                int x = (left + right - tw) / 2;
                if (n > 1)
                    x += int((right - left) * (n - 1) * 0.5);
                labels.push_back({pt->label, x, m_axes->YPixel(0) + 10, tw});
            }
            QPolygon anchor = front;
            // A flat bar covers no area and would leave the tooltip nothing to stand against, so
            // its two upper corners are raised until there is some. The limit keeps the loop
            // finite.
            for (int lift = 0; QRegion(anchor).boundingRect().isEmpty() && lift < 10000; ++lift) {
                anchor[2].ry() -= 1;
                anchor[3].ry() -= 1;
            }
            pt->anchorRegion = QRegion(anchor);
            // The next bar starts one pixel after this one's right edge: from 100 with c = 20, at
            // 121.
            o = o + right - left + 1;
            // The side is the darkest face, the front is darkened once and the top keeps the plain
            // colour. Bars are painted from left to right, so the next front covers the side where
            // they overlap.
            FillPolygon(
                p,
                QPolygon(
                    {{right + dx, lower - dy}, {right, lower}, {right, upper}, {right + dx, upper - dy}}),
                ChartHalve(k), ChartDarken(ChartDarken(k)));
            FillPolygon(
                p,
                QPolygon({{left + dx, upper - dy}, {left, upper}, {right, upper}, {right + dx, upper - dy}}),
                ChartHalve(k), k);
            // The outline round front, side and top together, so the mouse finds the bar on its
            // depth faces too.
            pt->hitRegion = QRegion(QPolygon({{left, upper},
                                              {left, lower},
                                              {right, lower},
                                              {right + dx, lower - dy},
                                              {right + dx, upper - dy},
                                              {left + dx, upper - dy}}));
        }
    }
    if (!labels.empty()) {
        // It is all or nothing: one label closer than 5 pixels to the one before leaves out the
        // whole row. After a label at 100 that is 40 wide, the next must start at 145 or later.
        for (size_t i = 1; i < labels.size(); ++i)
            if (labels[i].x < labels[i - 1].x + labels[i - 1].width + 5)
                return;
        p->setPen(m_target->textColour);
        for (const Label& l : labels)
            p->drawText(QPoint(l.x, l.y + p->fontMetrics().ascent()), l.text);
    }
}

void CChartSeriesSet::DrawDots()
{
    QPainter* p = m_target->painter();
    for (const auto& s : m_series) {
        if (s->GetPointCount() == 0)
            continue;
        p->setPen(SolidPen(s->colour()));
        p->setBrush(ColorFromRef(s->colour()));
        QPoint previous;
        for (int j = 0; j < s->GetPointCount(); ++j) {
            CChartPoint* pt = s->GetPoint(j);
            const int px = m_axes->XPixel(pt->x + xOffset);
            const int py = m_axes->YPixel(pt->y + yOffset);
            p->drawEllipse(QRect(QPoint(px - 2, py - 2), QPoint(px + 2, py + 2)));
            // Kind 4 joins a dot to the one before it, in the order of the series; the first dot
            // has no predecessor.
            if (m_kind == 4 && j > 0)
                p->drawLine(previous, QPoint(px, py));
            previous = QPoint(px, py);
            pt->hitRegion = QRegion(QRect(px - 2, py - 2, 5, 5));
            pt->anchorRegion = pt->hitRegion;
        }
    }
}

namespace {

// The points of series 0, smallest |y| first, with the clockwise angles their sectors end at.
std::vector<PieSlice> PieSlices(CChartSeries* s)
{
    std::vector<PieSlice> slices;
    double total = 0;
    for (int j = 0; j < s->GetPointCount(); ++j) {
        // Negative values take a share by their size, so the angles cannot run backwards.
        total += std::fabs(s->GetPoint(j)->y);
        slices.push_back({s->GetPoint(j), 0, 0});
    }
    // No shares can be formed from a total of zero; an empty result leaves the painters nothing to
    // loop over.
    if (total == 0)
        return {};
    // Equal values keep their order in the series, so slices do not change places between
    // drawings.
    std::stable_sort(slices.begin(), slices.end(), [](const PieSlice& a, const PieSlice& b) {
        return std::fabs(a.point->y) < std::fabs(b.point->y);
    });
    double cumulative = 0;
    for (PieSlice& slice : slices) {
        slice.from = cumulative;
        // For 3, -1 and 4 the total is 8 and the order is -1, 3, 4: the slices run from 0 to 45,
        // 45 to 180 and 180 to 360.
        cumulative += std::fabs(slice.point->y) / total * 360;
        slice.to = cumulative;
    }
    return slices;
}

} // namespace

void CChartSeriesSet::DrawPie()
{
    if (m_series.empty() || m_series[0]->GetPointCount() == 0)
        return;
    QPainter* p = m_target->painter();
    const std::vector<PieSlice> slices = PieSlices(m_series[0].get());
    // Distances in order of preference. PieSquare tests the same list PlanSlice gets, so room is
    // given up only for labels that have no place here.
    const std::vector<double> onSlice = {0.65, 0.5, 0.8};
    const PieFrame frame{PieSquare(m_axes->plotRect, slices, p->fontMetrics(), pointLabels, 0, 0, onSlice,
                                   [](const QRect& r) { return SquareOf(r); })};
    double start = -10; // the first sector is also painted from 10 degrees before 0
    int previous = 0;
    for (const PieSlice& slice : slices) {
        const int e = int(slice.to);
        // A sector is painted 10 degrees too far and the next one covers the excess, which leaves
        // no gap at the joint. The last one stops at its end, since it would otherwise cover the
        // first; it also hides what the first painted before 0.
        const double overlap = slice.to + kChartEpsilon < 359.9 ? 10 : 0;
        p->setPen(SolidPen(ChartHalve(slice.point->colour)));
        p->setBrush(ColorFromRef(slice.point->colour));
        frame.Sector(p, start, slice.to + overlap);
        QPolygon corners;
        // Whole degrees, starting where the slice before ended, so neighbouring hit regions share
        // their edge.
        for (int a = previous; a <= e; ++a)
            corners << frame.At(a);
        corners << frame.Centre();
        slice.point->hitRegion = QRegion(corners);
        // The middle entry is a point halfway along the arc: 45 to 180 gives 137 corners, and
        // number 68 lies at 113 degrees.
        slice.point->anchorRegion = PieAnchor(corners[corners.size() / 2], frame.Centre());
        if (pointLabels) {
            const double radius = frame.rect.width() / 2.0;
            std::vector<double> radii;
            for (double r : onSlice)
                radii.push_back(r * radius);
            PlanSlice(slice.point, frame.Centre(), radius, (slice.from + slice.to) / 2, radii);
        }
        start = slice.to;
        previous = e;
    }
}

void CChartSeriesSet::DrawPie3D()
{
    if (m_series.empty() || m_series[0]->GetPointCount() == 0)
        return;
    QPainter* p = m_target->painter();
    const std::vector<PieSlice> slices = PieSlices(m_series[0].get());
    // The faces are painted from back to front, bottom, sides, top, so that each step hides what
    // the viewer could not see. The margin of 10 keeps the body off the plot's edge.
    QRect r = SquareOf(m_axes->plotRect).adjusted(10, 10, -10, -10);
    const int w = r.width(), h = r.height();
    // The tilt is a percentage of the height taken off above and below: at 25, a height of 200
    // shrinks by 50 on both sides to 100.
    const int tilt = int(h * m_pieTilt * 0.01);
    r.adjust(0, tilt, 0, -tilt);
    // The thickness in pixels: a width of 200 and a depth of 50 give 12.5, cut to 12. The bottom
    // moves down by 6 and the top lies 12 above it, which keeps the body centred.
    const int f = int(w * m_pieDepth * 0.00125);
    r.translate(0, f / 2);
    const PieFrame bottom{r};
    const PieFrame top{r.translated(0, -f)};

    // Bottom face.
    double start = -10;
    for (const PieSlice& slice : slices) {
        const double overlap = slice.to + kChartEpsilon < 359.9 ? 10 : 0;
        p->setPen(SolidPen(ChartHalve(slice.point->colour)));
        p->setBrush(ColorFromRef(slice.point->colour));
        bottom.Sector(p, start, slice.to + overlap);
        start = slice.to;
    }
    // Sides: the front half of the rim (90 to 270 degrees) is visible.
    std::vector<QPolygon> sides(slices.size());
    for (size_t i = 0; i < slices.size(); ++i) {
        // Cuts the slice to the visible half: 45 to 180 becomes 90 to 180, while 280 to 360 ends
        // before it starts and keeps an empty entry in sides.
        const double from = std::max(slices[i].from, 90.0), to = std::min(slices[i].to, 270.0);
        if (to <= from)
            continue;
        QPolygon band;
        for (double a = from; a < to; a += 1)
            band << bottom.At(a);
        band << bottom.At(to);
        // Adds the same arc raised by the thickness, backwards, to close the wall. The start index
        // is taken before the band grows, so only the lower arc is copied.
        for (int k = band.size() - 1; k >= 0; --k)
            band << band[k] - QPoint(0, f);
        const ChartColour c = slices[i].point->colour;
        p->setPen(SolidPen(c));
        p->setBrush(ColorFromRef(c));
        p->drawPolygon(band);
        sides[i] = band;
    }
    // Top face.
    start = -10;
    for (size_t i = 0; i < slices.size(); ++i) {
        const PieSlice& slice = slices[i];
        const double overlap = slice.to + kChartEpsilon < 359.9 ? 10 : 0;
        p->setPen(SolidPen(ChartHalve(slice.point->colour)));
        p->setBrush(ColorFromRef(slice.point->colour));
        top.Sector(p, start, slice.to + overlap);
        start = slice.to;
    }
    p->setPen(SolidPen(0));
    for (size_t i = 0; i < slices.size(); ++i) {
        const double a = slices[i].from;
        // Draws the upright edge between two walls. At 90 and 270 the wall ends anyway, so these
        // angles are left out.
        if (a > 90 && a < 270) {
            const QPoint edge = top.At(a);
            p->drawLine(edge, edge + QPoint(0, f + 1));
        }
    }
    for (size_t i = 0; i < slices.size(); ++i) {
        const PieSlice& slice = slices[i];
        QPolygon corners;
        for (double a = slice.from; a < slice.to; a += 1)
            corners << top.At(a);
        corners << top.At(slice.to) << top.Centre();
        QRegion hit(corners);
        // The wall belongs to the slice for the mouse as well; slices at the back have none to
        // add.
        if (!sides[i].isEmpty())
            hit += QRegion(sides[i]);
        slice.point->hitRegion = hit;
        slice.point->anchorRegion = PieAnchor(top.At((slice.from + slice.to) / 2), top.Centre());
    }
}

void CChartSeriesSet::DrawAreas()
{
    QPainter* p = m_target->painter();
    const QRect& plot = m_axes->plotRect;
    const int base = m_axes->YPixel(0) - 1;
    auto cornersOf = [&](CChartSeries* s) {
        QPolygon data;
        for (int j = 0; j < s->GetPointCount(); ++j) {
            const CChartPoint* pt = s->GetPoint(j);
            const int px = m_kind == 512 ? m_axes->XPixel(pt->x + xOffset) : m_axes->XPixel(j);
            data << QPoint(px, m_axes->YPixel(pt->y + yOffset));
        }
        QPolygon corners;
        // One point spans no area, so it is drawn as a block from its own position to the right
        // edge of the plot.
        if (data.size() == 1) {
            const QPoint d = data[0];
            corners << QPoint(d.x() + 1, base) << QPoint(d.x() + 1, d.y()) << QPoint(plot.right(), d.y())
                    << QPoint(plot.right(), plot.bottom() + 1);
        } else {
            // The ends move in by one pixel. This changes data itself, so the line drawn over the
            // area later ends where the area does.
            data.first().rx() += 1;
            data.last().rx() -= 1;
            corners << QPoint(data.first().x(), base) << data << QPoint(data.last().x(), base);
        }
        return std::make_pair(corners, data);
    };

    const bool scrolling =
        m_kind == 512 && scrollReady && *scrollReady && scrollImage && !scrollImage->isNull();
    if (scrolling && !m_series.empty() && m_series[0]->GetPointCount() >= 2) {
        CChartSeries* s0 = m_series[0].get();
        // The distance between the last two points of series 0 is the step the picture moves by,
        // which is why two points are required.
        const int s = m_axes->XPixel(s0->GetPoint(s0->GetPointCount() - 1)->x + xOffset) -
                      m_axes->XPixel(s0->GetPoint(s0->GetPointCount() - 2)->x + xOffset);
        // The kept picture is drawn s pixels further left: with the plot at 40 and a step of 6, at
        // 34. Only the newest segment of a series then has to be painted at the right.
        p->drawImage(QPoint(plot.left() + 1 - (s + 1), plot.top()), *scrollImage);
        for (const auto& series : m_series) {
            const int n = series->GetPointCount();
            if (n < 2)
                continue;
            const CChartPoint* a = series->GetPoint(n - 2);
            const CChartPoint* b = series->GetPoint(n - 1);
            const QPoint pa(m_axes->XPixel(a->x + xOffset), m_axes->YPixel(a->y + yOffset));
            const QPoint pb(m_axes->XPixel(b->x + xOffset), m_axes->YPixel(b->y + yOffset));
            p->setPen(SolidPen(series->colour()));
            p->setBrush(ColorFromRef(series->colour()));
            p->drawPolygon(QPolygon({pa, pb, QPoint(pb.x(), base), QPoint(pa.x(), base)}));
            p->setPen(SolidPen(ChartHalve(series->colour())));
            p->drawLine(pa, pb);
        }
        return;
    }
    for (const auto& series : m_series) {
        if (series->GetPointCount() == 0)
            continue;
        const auto [corners, data] = cornersOf(series.get());
        p->setPen(SolidPen(series->colour()));
        p->setBrush(ColorFromRef(series->colour()));
        p->drawPolygon(corners, Qt::OddEvenFill);
        // For kind 513 the whole area answers to the mouse as the first point; the other points
        // get no region here.
        if (m_kind == 513) {
            CChartPoint* first = series->GetPoint(0);
            first->hitRegion = QRegion(corners, Qt::OddEvenFill);
            first->anchorRegion = first->hitRegion;
        }
        if (m_kind == 512 || scrollCounter < 2) {
            p->setPen(SolidPen(ChartHalve(series->colour())));
            p->drawPolyline(data);
        }
    }
    if (m_kind == 512) {
        // Reached only after a full drawing, since the scrolling branch returns earlier. The
        // pending flag belongs to someone else and may be absent.
        scrollCounter = 1;
        if (scrollPending)
            *scrollPending = 0;
    }
}

void CChartSeriesSet::DrawIcons(CChartMemDC* target, CChartAxes* axes)
{
    if (!target || !axes || !target->painter())
        return;
    QPainter* p = target->painter();
    const bool time = m_kind == 256 || m_kind == 512;
    for (const auto& s : m_series) {
        const int n = s->GetPointCount();
        int first = 0;
        // While scrolling, just the last two points are painted anew, so icons are limited to
        // them; max covers a series with fewer points.
        if (m_kind == 512 && scrollReady && *scrollReady)
            first = std::max(0, n - 2);
        for (int j = first; j < n; ++j) {
            const CChartPoint* pt = s->GetPoint(j);
            if (pt->icon.isNull())
                continue;
            const int px = time ? axes->XPixel(pt->x + xOffset) : axes->XPixel(j);
            p->drawPixmap(QPoint(px, axes->YPixel(pt->y + yOffset)), pt->icon);
        }
    }
}

void CChartSeriesSet::DrawSpline()
{
    QPainter* p = m_target->painter();
    p->setRenderHint(QPainter::Antialiasing, true);
    for (const auto& s : m_series) {
        const int n = s->GetPointCount();
        if (n == 0)
            continue;
        std::vector<QPointF> at;
        for (int j = 0; j < n; ++j) {
            CChartPoint* pt = s->GetPoint(j);
            // Points stand one position further right than in the line chart, on the same
            // positions the bar groups are centred on.
            const int px = m_axes->XPixel(j + 1);
            const int py = m_axes->YPixel(pt->y + yOffset);
            pt->hitRegion = QRegion(QRect(QPoint(px - 5, py - 5), QPoint(px + 5, py + 5)));
            pt->anchorRegion = pt->hitRegion;
            at.emplace_back(px, py);
        }
        const QPainterPath path = MonotoneCurve(at);
        p->setPen(QPen(ColorFromRef(s->colour()), 2));
        // Without this the path would be filled with the brush the markers of the series before
        // left behind.
        p->setBrush(Qt::NoBrush);
        p->drawPath(path);
        // Leaves a point about every two pixels along the curve, so that labels can keep off it.
        // The length is turned into a percentage by Qt because the two do not grow evenly on a
        // curve.
        if (pointLabels)
            for (double d = 0, length = path.length(); d <= length; d += 2)
                m_labelObstacles.push_back(path.pointAtPercent(path.percentAtLength(d)).toPoint());
        for (const QPointF& point : at) {
            p->setBrush(ColorFromRef(s->colour()));
            p->drawEllipse(point, 3, 3);
        }
    }
}

void CChartSeriesSet::DrawRing()
{
    if (m_series.empty() || m_series[0]->GetPointCount() == 0)
        return;
    QPainter* p = m_target->painter();
    p->setRenderHint(QPainter::Antialiasing, true);
    // The middle of the ring in parts of the radius: a hole of 0.6 gives 0.8. It serves both the
    // fit test and the label place.
    const double band = (1 + ringHole) / 2;
    const QRect outer =
        PieSquare(m_axes->plotRect, PieSlices(m_series[0].get()), p->fontMetrics(), pointLabels, ringStart,
                  ringHole, {band}, [](const QRect& r) { return SquareOf(r).adjusted(4, 4, -4, -4); });
    const double radius = outer.width() / 2.0;
    const double hole = radius * ringHole;
    const QPointF centre = QRectF(outer).center();
    auto rim = [&](double angle, double r) {
        const double a = (90.0 - angle) * M_PI / 180.0;
        return QPointF(centre.x() + std::cos(a) * r, centre.y() - std::sin(a) * r);
    };
    for (const PieSlice& slice : PieSlices(m_series[0].get())) {
        // The start angle turns the whole ring, so angles may pass 360; sine and cosine do not
        // mind.
        const double from = slice.from + ringStart, to = slice.to + ringStart;
        QPainterPath path;
        path.arcMoveTo(QRectF(outer), 90.0 - from);
        // Along the outer rim clockwise, then back along the inner one; arcTo joins them with a
        // straight line. From 0 to 90 the outer arc starts at 90 and sweeps -90, the inner starts
        // at 0 and sweeps +90.
        path.arcTo(QRectF(outer), 90.0 - from, -(to - from));
        const QRectF inner(centre.x() - hole, centre.y() - hole, 2 * hole, 2 * hole);
        path.arcTo(inner, 90.0 - to, to - from);
        path.closeSubpath();
        p->setPen(QPen(ColorFromRef(ChartHalve(slice.point->colour)), 1));
        p->setBrush(ColorFromRef(slice.point->colour));
        p->drawPath(path);
        // The region is taken from the path drawn, so the hole does not react to the mouse.
        slice.point->hitRegion = QRegion(path.toFillPolygon().toPolygon());
        const QPointF mid = rim((from + to) / 2, (radius + hole) / 2);
        slice.point->anchorRegion = PieAnchor(mid.toPoint(), centre.toPoint());
        if (pointLabels)
            PlanSlice(slice.point, centre, radius, (from + to) / 2, {band * radius});
    }
}
