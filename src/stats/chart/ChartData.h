#pragma once

#include <QPixmap>
#include <QPolygon>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CChartAxes;
class CChartMemDC;

// Colours of the chart are COLORREF numbers (0x00BBGGRR); 0x1000000 as a wall colour means "no
// walls filled".
using ChartColour = uint32_t;
inline constexpr ChartColour kChartNoWalls = 0x1000000;
inline constexpr double kChartEpsilon = 2.220446049250313e-16;

// Axis selectors of the axis calls; chart flags are passed with the sign bit.
inline constexpr int kChartAxisX = 0x10000000;
inline constexpr int kChartAxisY = 0x20000000;
inline constexpr int kChartFlagsChart = int(0x80000000u);

// Each channel less 30, stopping at 0.
ChartColour ChartDarken(ChartColour colour);
// Each channel halved.
ChartColour ChartHalve(ChartColour colour);
// x rounded to a "nice" number (1, 2, ... 10 times a power of ten): towards minus infinity when
// down, else towards plus infinity; 0 stays 0.
double ChartRoundNice(double x, int down);
// Colour i of the chart palette (COLORREF): sixteen colours, each clearly apart from every other
// and most of all from its neighbours (the palette's last and first are neighbours too), neither
// so light that a bar vanishes on white nor so dark that its shaded faces turn black. Past the
// sixteenth the palette starts again; a negative i counts from the end.
ChartColour ChartPaletteColour(int i);
inline constexpr int kChartPaletteSize = 16;

// One value of a series.
struct CChartPoint
{
    double x = 0;
    double y = 0;
    ChartColour colour = 0;
    QString label;
    int index = -1;       // sequence number given by the series
    int series = 0;       // index of the series that holds it
    QPixmap icon;         // drawn at the point when not null
    QRegion hitRegion;    // built by drawing: what the mouse must be in
    QRegion anchorRegion; // built by drawing: what the tooltip is placed against
    QRect labelRect;      // built by drawing: where its label was written (empty: left out)
};

// The running extent of a series or a set.
struct ChartExtent
{
    double xMin = 1.7976931348623157e308;
    double xMax = -1.7976931348623157e308;
    double yMin = 1.7976931348623157e308;
    double yMax = -1.7976931348623157e308;

    // Cleared or recomputed extents start their maxima at the smallest positive normal double.
    void Reset();
    void Extend(double x, double y);
};

class CChartSeries
{
public:
    CChartSeries(const QString& name, ChartColour colour) : m_colour(colour), m_name(name) {}
    virtual ~CChartSeries() = default;

    // True when the oldest point was dropped first (window size exceeded).
    bool AddPoint(const CChartPoint& point);
    // 1 when index is past the last point (nothing changes), 0 when removed; a negative index
    // throws std::out_of_range.
    int RemovePoint(int index);
    void RemoveAll();

    int GetPointCount() const { return int(m_points.size()); }
    CChartPoint* GetPoint(int index) const { return m_points.at(size_t(index)).get(); }

    uint16_t windowSize() const { return m_windowSize; }
    void setWindowSize(uint16_t size) { m_windowSize = size; }
    ChartColour colour() const { return m_colour; }
    void setColour(ChartColour colour) { m_colour = colour; }
    const QString& name() const { return m_name; }
    int lastIndex() const { return m_lastIndex; }
    const ChartExtent& extent() const { return m_extent; }

private:
    void Recompute();

    std::vector<std::unique_ptr<CChartPoint>> m_points;
    uint16_t m_windowSize = 0;
    ChartColour m_colour = 0;
    QString m_name;
    int m_lastIndex = -1;
    ChartExtent m_extent;
};

// All series of one chart, with the chart kind: 1 lines, 2 3-D bars, 3 dots, 4 dots and lines,
// 5 pie, 6 3-D pie, 7 smooth line, 8 ring, 256 scrolling time lines, 512 scrolling time areas,
// 513 areas.
class CChartSeriesSet
{
public:
    CChartSeriesSet() = default;
    virtual ~CChartSeriesSet() = default;
    CChartSeriesSet(const CChartSeriesSet&) = delete;
    CChartSeriesSet& operator=(const CChartSeriesSet&) = delete;

    int AddSeries(const QString& name, ChartColour colour);
    // The series' AddPoint result; a negative or missing series adds nothing and returns false.
    bool AddPoint(CChartPoint& point, int series);
    void RemoveAll();
    // Throws std::out_of_range past the end.
    CChartSeries* GetSeries(int index) const { return m_series.at(size_t(index)).get(); }
    int GetSeriesCount() const { return int(m_series.size()); }
    int GetPointCount(int index) const;
    int GetMaxPointCount() const;

    // The kind in effect after the time presets (16, 31, ... select 256 with a window;
    // 17, 32, ... select 512).
    int SetKind(int kind);
    int kind() const { return m_kind; }
    uint16_t windowSize() const { return m_windowSize; }

    void SetPieDepth(double depth);
    void SetPieTilt(double tilt);
    double pieDepth() const { return m_pieDepth; }
    double pieTilt() const { return m_pieTilt; }

    const ChartExtent& extent() const { return m_extent; }
    void RecomputeExtent();

    int flags = 0;            // 0x1000: labels under the bars (kind 2)
    bool pointLabels = false; // each point's label is written at the point
    double ringHole = 0.6;    // kind 8: the hole's share of the radius
    double ringStart = 20.0;  // kind 8: where the first sector starts, degrees clockwise from 12
    double xOffset = 0;       // copies of the axes' shifts
    double yOffset = 0;
    int lastAddDropped = 0;
    // Scroll state of kind 512, owned by the plot window.
    int* scrollReady = nullptr;
    int* scrollPending = nullptr;
    QImage* scrollImage = nullptr;
    // Draw count of kind 512/513 outlines; each chart keeps its own.
    int scrollCounter = 2;

    // The painter of the kind (ChartPainters.cpp).
    void Draw(CChartMemDC* target, CChartAxes* axes);
    void DrawIcons(CChartMemDC* target, CChartAxes* axes);

private:
    void DrawLines();
    void DrawBars();
    void DrawDots();
    void DrawPie();
    void DrawPie3D();
    void DrawAreas();
    void DrawSpline();
    void DrawRing();
    // Writes the labels planned while drawing (ChartLabels.cpp).
    void DrawPointLabels();

    // Where a point's label may be written, best place first. A place on the point's own shape
    // (a slice) must lie wholly on it; any other place must stay clear of every point's shape.
    // A leader joins a label written away from its point to the point.
    struct LabelPlace
    {
        QRect rect;
        bool onShape = false;
        QPolygon leader;
    };
    struct LabelPlan
    {
        CChartPoint* point = nullptr;
        std::vector<LabelPlace> places;
    };
    // The places above or below a point's shape, over it: its own row first, then rows further
    // out. Below first for negative values.
    void PlanAboveAndBelow(CChartPoint* point);
    // The places of a slice's label: on the slice at the given distances from the centre, then
    // outside the rim along the slice's middle, with a leader.
    void PlanSlice(CChartPoint* point, const QPointF& centre, double radius, double middle,
                   const std::vector<double>& onSliceRadii);

    std::vector<LabelPlan> m_labelPlans;
    // Points of lines drawn between the points (the smooth line): labels keep off them too.
    std::vector<QPoint> m_labelObstacles;

    std::vector<std::unique_ptr<CChartSeries>> m_series;
    uint16_t m_windowSize = 0;
    int m_kind = 1;
    ChartExtent m_extent;
    CChartMemDC* m_target = nullptr;
    CChartAxes* m_axes = nullptr;
    double m_pieDepth = 100.0;
    double m_pieTilt = 5.0;
};
