/*
 * Stores the series and points of a chart and keeps their extents, along with colour and rounding
 * helpers. A series owns its points and updates its own extent as they come and go; the set merges
 * those extents into one after each change made through it. A point removed directly from a series
 * does not reach the set's extent until RecomputeExtent runs. In the time kinds a window size
 * limits each series, so that adding a point can push out the oldest.
 */
#include "stats/chart/ChartData.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

ChartColour ChartDarken(ChartColour colour)
{
    auto channel = [colour](int shift) -> ChartColour {
        // Signed arithmetic lets the result fall below 0 and be caught by the clamp. 0x0A6428
        // becomes 0x00460A: 40 to 10, 100 to 70, and 10 to 0.
        const int v = int((colour >> shift) & 0xFF) - 30;
        return ChartColour(std::max(v, 0)) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

ChartColour ChartHalve(ChartColour colour)
{
    // The shift moves each channel's lowest bit into the top of the channel below; the mask
    // removes it. Without it 0x000100 would turn into 0x000080 instead of 0.
    return (colour >> 1) & 0x7F7F7F;
}

ChartColour ChartPaletteColour(int i)
{
    // As 0xRRGGBB; ordered so that the colours that follow each other differ the most.
    static constexpr uint32_t kRgb[kChartPaletteSize] = {
        0x4E79A7, 0xDCD300, 0xD62728, 0x008856, 0xE377C2, 0x8C564B, 0xF38400, 0xC2B280,
        0x17BECF, 0xF99379, 0x2CA02C, 0x604E97, 0xA1CAF1, 0x848482, 0xB3446C, 0x8DB600};
    // The remainder of a negative number is negative in C++, so the size is added and the
    // remainder taken again: -1 gives 15, the last colour.
    const uint32_t rgb = kRgb[((i % kChartPaletteSize) + kChartPaletteSize) % kChartPaletteSize];
    // Swaps red and blue to get from 0xRRGGBB to COLORREF: 0x4E79A7 becomes 0xA7794E.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

double ChartRoundNice(double x, int down)
{
    if (std::fabs(x) + kChartEpsilon == 0)
        return 0;
    // Ten candidates, 1 to 10, are scaled by tens until they span the magnitude, then the interval
    // around it is looked up. For 23 they are 10 to 100 and the interval is 20 to 30: up gives 30,
    // down 20. For -23 the ends change roles: up gives -20, down -30.
    const double g = std::fabs(x);
    double c[10];
    for (int i = 0; i < 10; ++i)
        c[i] = i + 1;
    while (c[0] > g)
        for (double& v : c)
            v *= 0.1;
    while (c[9] < g)
        for (double& v : c)
            v *= 10;
    int i = 0;
    // Stopping at 8 keeps c[i + 1] inside the array.
    while (i < 8 && !(c[i] <= g && g <= c[i + 1]))
        ++i;
    if (down)
        return x > 0 ? c[i] : -c[i + 1];
    return x > 0 ? c[i + 1] : -c[i];
}

void ChartExtent::Reset()
{
    xMin = yMin = 1.7976931348623157e308;
    // The maxima start just above 0, so values that are all negative do not pull them down:
    // Extend(-5, -3) after a reset leaves both at practically 0. Until a point arrives the minima
    // lie above the maxima, which AutoRange uses to detect an empty chart.
    xMax = yMax = 2.2250738585072014e-308;
}

void ChartExtent::Extend(double x, double y)
{
    if (x < xMin + kChartEpsilon)
        xMin = x;
    if (x > xMax - kChartEpsilon)
        xMax = x;
    if (y < yMin + kChartEpsilon)
        yMin = y;
    if (y > yMax - kChartEpsilon)
        yMax = y;
}

bool CChartSeries::AddPoint(const CChartPoint& point)
{
    bool dropped = false;
    // The test comes before the new point is added, so a series holds up to one point more than
    // its window: with 16, the 18th point is the first to push one out. A window of 0 means no
    // limit.
    if (m_windowSize != 0 && m_points.size() > m_windowSize) {
        RemovePoint(0);
        dropped = true;
    }
    // The series keeps its own copy, without the regions and label rectangle, which belong to
    // drawing.
    auto copy = std::make_unique<CChartPoint>();
    copy->x = point.x;
    copy->y = point.y;
    copy->colour = point.colour;
    copy->label = point.label;
    copy->icon = point.icon;
    copy->series = point.series;
    m_extent.Extend(copy->x, copy->y);
    // Numbers run on after points are dropped, so an index is not a position in m_points.
    copy->index = ++m_lastIndex;
    m_points.push_back(std::move(copy));
    return dropped;
}

int CChartSeries::RemovePoint(int index)
{
    if (index < 0)
        throw std::out_of_range("CChartSeries::RemovePoint");
    if (size_t(index) >= m_points.size())
        return 1;
    m_points.erase(m_points.begin() + index);
    // Later points move one to the left to close the gap: x values 0, 1, 2, 3 without the second
    // point become 0, 1, 2.
    for (size_t i = size_t(index); i < m_points.size(); ++i)
        m_points[i]->x -= 1.0;
    // The removed point may have been an extreme, so the extent is built again from the points
    // that remain.
    Recompute();
    return 0;
}

void CChartSeries::RemoveAll()
{
    m_points.clear();
    m_lastIndex = -1;
    m_extent.Reset();
}

void CChartSeries::Recompute()
{
    m_extent.Reset();
    for (const auto& p : m_points)
        m_extent.Extend(p->x, p->y);
}

int CChartSeriesSet::AddSeries(const QString& name, ChartColour colour)
{
    auto series = std::make_unique<CChartSeries>(name, colour);
    if (m_kind == 256 || m_kind == 512) {
        series->setWindowSize(m_windowSize);
        const int n = m_windowSize;
        if (n > 0) {
            const double t = double(Now().toSecsSinceEpoch());
            // A new time series starts with a full window of zero values one second apart, ending
            // now: a window of 31 covers t - 30 to t. The series is not yet in the set, so the
            // current count is the index it will get.
            for (int i = n - 1; i >= 0; --i) {
                CChartPoint p;
                p.x = t - i;
                p.series = int(m_series.size());
                series->AddPoint(p);
            }
        }
    }
    m_series.push_back(std::move(series));
    RecomputeExtent();
    return int(m_series.size()) - 1;
}

bool CChartSeriesSet::AddPoint(CChartPoint& point, int series)
{
    if (series < 0 || size_t(series) >= m_series.size())
        return false;
    // The caller's point is changed too, so that it names its series. A missing series returns
    // before this and leaves lastAddDropped as it was.
    point.series = series;
    const bool dropped = m_series[size_t(series)]->AddPoint(point);
    lastAddDropped = dropped ? 1 : 0;
    RecomputeExtent();
    return dropped;
}

void CChartSeriesSet::RemoveAll()
{
    m_series.clear();
    m_extent.Reset();
}

int CChartSeriesSet::GetPointCount(int index) const
{
    if (index < 0 || size_t(index) >= m_series.size())
        return 0;
    return m_series[size_t(index)]->GetPointCount();
}

int CChartSeriesSet::GetMaxPointCount() const
{
    int m = 0;
    for (const auto& s : m_series)
        m = std::max(m, s->GetPointCount());
    return m;
}

// Only preset numbers set a window. A bare 256 or 512 falls through to the last branch, where the
// window is 0 and AddSeries fills in no points.
int CChartSeriesSet::SetKind(int kind)
{
    static const int lines[] = {16, 31, 61, 121, 301, 601};
    static const int areas[] = {17, 32, 62, 122, 302, 602};
    if (std::find(std::begin(lines), std::end(lines), kind) != std::end(lines)) {
        m_kind = 256;
        m_windowSize = uint16_t(kind);
        for (auto& s : m_series)
            s->setWindowSize(uint16_t(kind));
    } else if (std::find(std::begin(areas), std::end(areas), kind) != std::end(areas)) {
        m_kind = 512;
        m_windowSize = uint16_t(kind - 1);
        for (auto& s : m_series)
            s->setWindowSize(uint16_t(kind));
    } else {
        m_kind = kind;
        m_windowSize = 0;
    }
    return m_kind;
}

namespace {

// The pie settings are clamped, never refused.
double ClampPieSetting(double value, double lowest, double highest)
{
    if (value + kChartEpsilon > highest)
        return highest;
    if (value + kChartEpsilon < lowest)
        return lowest;
    return value;
}

} // namespace

void CChartSeriesSet::SetPieDepth(double depth)
{
    m_pieDepth = ClampPieSetting(depth, 0, 100);
}

void CChartSeriesSet::SetPieTilt(double tilt)
{
    // 60 becomes 49.5 and 0 becomes 5.
    m_pieTilt = ClampPieSetting(tilt, 5, 49.5);
}

void CChartSeriesSet::RecomputeExtent()
{
    m_extent.Reset();
    for (const auto& s : m_series) {
        const ChartExtent& e = s->extent();
        // An empty series is skipped because its minimum is the largest double, which would become
        // the maximum of the whole set.
        if (s->GetPointCount() == 0)
            continue;
        // The two opposite corners of a series' extent are enough to cover all its points.
        m_extent.Extend(e.xMin, e.yMin);
        m_extent.Extend(e.xMax, e.yMax);
    }
}
