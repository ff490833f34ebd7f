// Where the labels of the points are written: inside the plot, apart from each other and off the
// other points; on a slice of a pie or ring, or outside its rim with a leader.
#include "platform/ColorRef.h"
#include "stats/chart/ChartAxes.h"
#include "stats/chart/ChartData.h"
#include "stats/chart/ChartMemDC.h"
#include "stats/chart/ChartPieGeometry.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

// How many rows above (or below) its point a label may move to find a free place: further out it
// would be read as another point's.
constexpr int kLabelRows = 3;

// Calls f with points every two pixels along the leader, from `skip` pixels after its start.
template <class F> bool AllAlong(const QPolygon& leader, double skip, F f)
{
    for (int i = 0; i + 1 < leader.size(); ++i) {
        const QPointF a = leader[i], b = leader[i + 1];
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        for (double d = i == 0 ? skip : 0; d <= length; d += 2)
            if (!f((a + (b - a) * (length > 0 ? d / length : 0)).toPoint()))
                return false;
    }
    return true;
}

// Whether a leader stays clear of the labels written and of the shapes of other points: its
// first pixels, where it leaves its own point, are not looked at.
bool LeaderClear(const QPolygon& leader, const std::vector<QRect>& written,
                 const std::vector<const QRegion*>& others)
{
    return AllAlong(leader, 3, [&](const QPoint& at) {
        return std::none_of(written.begin(), written.end(), [&](const QRect& r) { return r.contains(at); }) &&
               std::none_of(others.begin(), others.end(), [&](const QRegion* r) { return r->contains(at); });
    });
}

bool CrossesLeaders(const QRect& box, const std::vector<QPolygon>& leaders)
{
    return std::any_of(leaders.begin(), leaders.end(), [&](const QPolygon& leader) {
        return !AllAlong(leader, 0, [&](const QPoint& at) { return !box.contains(at); });
    });
}

// The colour that most of the box shows: what a label written there stands on (a wall, the
// window's background).
QColor GroundUnder(const QImage& image, const QRect& box)
{
    QHash<QRgb, int> counts;
    const QRect inside = box & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = qRgb(255, 255, 255);
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    return QColor::fromRgb(ground);
}

// Black or white, whichever reads better on the colour.
QColor InkOn(ChartColour fill)
{
    const QColor c = ColorFromRef(fill);
    return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue() < 140 ? QColor(Qt::white)
                                                                        : QColor(Qt::black);
}

} // namespace

void CChartSeriesSet::PlanAboveAndBelow(CChartPoint* point)
{
    const QRect box = point->hitRegion.boundingRect();
    if (box.isEmpty() || point->label.isEmpty())
        return;
    const QFontMetrics fm(m_target->painter()->font());
    const int w = fm.horizontalAdvance(point->label), h = fm.height();
    const int cx = box.center().x();
    // Rows above (or below) the point, nearest first; in each the label stands centred on its
    // point or moved aside, but always over it, so that a label wider than its bar can pass a
    // taller neighbour. A label further out than its own row gets a leader down (or up) to it.
    const int shifts[] = {0, -w / 4, w / 4, -(w / 2 - 4), w / 2 - 4};
    auto above = [&](int row, int shift) {
        const QRect r(cx - w / 2 + shift, box.top() - 3 - row * (h + 1) - h, w, h);
        return LabelPlace{
            r, false, row ? QPolygon({QPoint(cx, r.bottom() + 1), QPoint(cx, box.top() - 2)}) : QPolygon()};
    };
    auto below = [&](int row, int shift) {
        const QRect r(cx - w / 2 + shift, box.bottom() + 4 + row * (h + 1), w, h);
        return LabelPlace{
            r, false, row ? QPolygon({QPoint(cx, r.top() - 1), QPoint(cx, box.bottom() + 2)}) : QPolygon()};
    };
    const bool up = point->y >= 0;
    LabelPlan plan{point, {}};
    for (int row = 0; row <= kLabelRows; ++row) {
        for (int shift : shifts)
            plan.places.push_back(up ? above(row, shift) : below(row, shift));
        // the other side of the point, next to it, comes before rows further out
        if (row == 0)
            for (int shift : shifts)
                plan.places.push_back(up ? below(0, shift) : above(0, shift));
    }
    m_labelPlans.push_back(std::move(plan));
}

void CChartSeriesSet::PlanSlice(CChartPoint* point, const QPointF& centre, double radius, double middle,
                                const std::vector<double>& onSliceRadii)
{
    // a slice of nothing has no place of its own to point at: the legend names it
    if (point->label.isEmpty() || point->y == 0)
        return;
    const QFontMetrics fm(m_target->painter()->font());
    const QSize size(fm.horizontalAdvance(point->label), fm.height());
    const int w = size.width(), h = size.height();
    const QPointF u = Towards(middle);
    LabelPlan plan{point, {}};
    for (double r : onSliceRadii)
        plan.places.push_back({LabelBox(centre + u * r, size), true, {}});
    // Outside the rim: on the right the label starts beside the leader's end, on the left it
    // ends there, at the top and the bottom it stands above or below it.
    const QPointF rim = centre + u * radius;
    const bool beside = std::fabs(u.x()) > 0.3;
    auto outside = [&](double out, int shift) {
        const QPointF end = rim + u * out;
        const int ex = int(std::lround(end.x())), ey = int(std::lround(end.y()));
        QRect box;
        if (u.x() > 0.3)
            box = QRect(ex + 3, ey - h / 2 + shift, w, h);
        else if (u.x() < -0.3)
            box = QRect(ex - 3 - w, ey - h / 2 + shift, w, h);
        else if (u.y() < 0)
            box = QRect(ex - w / 2 + shift, ey - 2 - h, w, h);
        else
            box = QRect(ex - w / 2 + shift, ey + 2, w, h);
        QPolygon leader({rim.toPoint(), QPoint(ex, ey)});
        if (shift != 0 && beside)
            leader << QPoint(u.x() > 0 ? box.left() - 1 : box.right() + 1, box.center().y());
        else if (shift != 0)
            leader << QPoint(box.center().x(), u.y() < 0 ? box.bottom() + 1 : box.top() - 1);
        plan.places.push_back({box, false, leader});
    };
    for (int k = 0; k < 6; ++k)
        outside(10 + k * h * 0.75, 0);
    // A crowded label may also move along the rim, its leader bent towards it: up or down beside
    // the pie, sideways above and below it, each step sideways a little further out so that no
    // two leaders run together.
    for (int step = 1; step <= 4; ++step)
        for (int sign : {1, -1})
            outside(beside ? 10 : 10 + (step - 1) * h * 0.6, sign * step * (beside ? h + 2 : w + 10));
    m_labelPlans.push_back(std::move(plan));
}

void CChartSeriesSet::DrawPointLabels()
{
    QPainter* p = m_target->painter();
    std::vector<std::pair<CChartPoint*, const QRegion*>> shapes;
    for (const auto& s : m_series)
        for (int j = 0; j < s->GetPointCount(); ++j) {
            CChartPoint* pt = s->GetPoint(j);
            pt->labelRect = QRect();
            if (!pt->hitRegion.isEmpty())
                shapes.emplace_back(pt, &pt->hitRegion);
            // Pies and rings plan their labels while they draw; every other kind writes a label
            // above or below its point.
            if (m_kind != 5 && m_kind != 8)
                PlanAboveAndBelow(pt);
        }
    // Labels stay inside the plot window; with axes also right of the value axis and above the
    // floor.
    QRect area = QRect(QPoint(0, 0), m_target->rect().size()).adjusted(2, 2, -2, -2);
    if (m_axes->chartFlags & 0x1) {
        area.setLeft(std::max(area.left(), m_axes->plotRect.left()));
        area.setBottom(std::min(area.bottom(), m_axes->plotRect.bottom()));
    }
    // The largest values choose first: their labels matter most and have the room kept for them
    // above the plot. A label that finds no free place is left out; hovering still tells its
    // point's text.
    std::stable_sort(m_labelPlans.begin(), m_labelPlans.end(), [](const LabelPlan& a, const LabelPlan& b) {
        return std::fabs(a.point->y) > std::fabs(b.point->y);
    });
    std::vector<QRect> written;
    std::vector<QPolygon> leaders;
    for (const LabelPlan& plan : m_labelPlans) {
        std::vector<const QRegion*> others;
        for (const auto& [owner, shape] : shapes)
            if (owner != plan.point)
                others.push_back(shape);
        for (const LabelPlace& place : plan.places) {
            QRect box = place.rect;
            // A label near the side moves in rather than leave its edge point unlabelled.
            if (place.leader.isEmpty() && !place.onShape && box.width() <= area.width())
                box.moveLeft(std::clamp(box.left(), area.left(), area.right() - box.width() + 1));
            if (!area.contains(box))
                continue;
            const QRect room = box.adjusted(-3, -1, 3, 1);
            if (std::any_of(written.begin(), written.end(),
                            [&](const QRect& r) { return r.intersects(room); }) ||
                CrossesLeaders(room, leaders))
                continue;
            if (place.onShape ? !QRegion(box).subtracted(plan.point->hitRegion).isEmpty()
                              : std::any_of(shapes.begin(), shapes.end(),
                                            [&](const auto& s) { return s.second->intersects(box); }) ||
                                    std::any_of(m_labelObstacles.begin(), m_labelObstacles.end(),
                                                [&](const QPoint& at) { return box.contains(at); }))
                continue;
            if (!place.leader.isEmpty() && !LeaderClear(place.leader, written, others))
                continue;
            if (!place.leader.isEmpty()) {
                p->setPen(QPen(m_target->textColour, 1));
                p->drawPolyline(place.leader);
                leaders.push_back(place.leader);
            }
            // A label beside its point stands on a plate of its ground: the grid lines and wall
            // edges behind it stop at its edges instead of running through its letters.
            if (!place.onShape)
                p->fillRect(box, GroundUnder(m_target->image(), box));
            p->setPen(place.onShape ? InkOn(plan.point->colour) : m_target->textColour);
            p->drawText(box, Qt::AlignCenter, plan.point->label);
            plan.point->labelRect = box;
            written.push_back(box);
            break;
        }
    }
}
