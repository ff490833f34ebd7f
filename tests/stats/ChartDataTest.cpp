/*
 * Checks the numbers beneath the charts without drawing anything: rounding and colour helpers,
 * axis ranges and flags, and series with their points. The tests build their own axes and series,
 * so they do not need a fixed order among themselves. The exception in shared state is the fixed
 * clock, which the time series test sets and releases itself. Within a test, ranges, windows and
 * point numbers carry over from step to step.
 */
#include "stats/chart/ChartData.h"
#include "platform/Clock.h"
#include "stats/chart/ChartAxes.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>

TEST(ChartData, RoundNiceTable)
{
    struct Case
    {
        double x;
        // Nonzero rounds towards minus infinity, 0 towards plus infinity, to one leading digit: 37
        // gives 30 or 40, but -37 gives -40 or -30.
        int down;
        double expected;
    } cases[] = {
        {37, 0, 40}, {37, 1, 30}, {-37, 1, -40}, {-37, 0, -30},   {0.0042, 0, 0.005},
        {0, 0, 0},   {0, 1, 0},   {5, 0, 5},     {1234, 0, 2000},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ChartRoundNice(c.x, c.down), c.expected, 1e-12) << c.x << " down " << c.down;
}

TEST(ChartData, ColourHelpers)
{
    EXPECT_EQ(ChartDarken(0xC0C0C0), 0xA2A2A2u);
    EXPECT_EQ(ChartDarken(0x10FF05), 0x00E100u); // channels stop at 0
    EXPECT_EQ(ChartHalve(0xFFFFFF), 0x7F7F7Fu);
    // Shifting the whole value at once would give 0x00807F here.
    EXPECT_EQ(ChartHalve(0x0100FF), 0x00007Fu); // no bit runs into the next channel
}

TEST(ChartData, SetRangeShiftsToZero)
{
    CChartAxes axes;
    // SetRange rewrites both bounds through references, so they must be assigned again before the
    // next call. Here -3 to 7 becomes 0 to 10 with a shift of 3.
    double lo = -3, hi = 7;
    axes.SetRange(kChartAxisX, lo, hi);
    EXPECT_EQ(axes.xMin, 0);
    EXPECT_EQ(axes.xMax, 10);
    EXPECT_EQ(axes.xShift, 3);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 10);

    lo = 2, hi = 7;
    axes.SetRange(kChartAxisX, lo, hi);
    EXPECT_EQ(axes.xMin, 2);
    EXPECT_EQ(axes.xMax, 7);
    EXPECT_EQ(axes.xShift, 0);

    // An empty range is widened by kChartEpsilon on both sides and then moved up to start at 0,
    // hence the doubled maximum and the shift of one epsilon.
    lo = 0, hi = 0;
    axes.SetRange(kChartAxisY, lo, hi);
    EXPECT_EQ(axes.yMin, 0);
    EXPECT_DOUBLE_EQ(axes.yMax, 2 * kChartEpsilon);
    EXPECT_EQ(axes.yShift, kChartEpsilon);
    // Away from 0 the tolerance vanishes in the value (5 - epsilon is 5): the range still opens,
    // so that the mapping never divides by a zero span.
    lo = 5, hi = 5;
    axes.SetRange(kChartAxisY, lo, hi);
    EXPECT_GT(axes.yMax, 0);
    EXPECT_LT(axes.yMax, 1e-14);
    EXPECT_NEAR(axes.yShift, -5, 1e-14);
    EXPECT_EQ(axes.prevYMax, 2 * kChartEpsilon); // the range before the call is kept
}

TEST(ChartData, WindowedSeriesDropsItsOldestPoint)
{
    CChartSeries series(QStringLiteral("s"), 0);
    series.setWindowSize(16);
    // A window of 16 holds 17 points, so these fit and AddPoint returns false; the eighteenth
    // pushes out the oldest and returns true.
    for (int i = 0; i < 17; ++i) {
        CChartPoint p;
        p.x = i;
        p.y = i;
        EXPECT_FALSE(series.AddPoint(p));
    }
    CChartPoint next;
    next.x = 17;
    EXPECT_TRUE(series.AddPoint(next));
    ASSERT_EQ(series.GetPointCount(), 17);
    EXPECT_EQ(series.GetPoint(0)->x, 0); // was 1, shifted down by one
    EXPECT_EQ(series.GetPoint(0)->index, 1);
    EXPECT_EQ(series.GetPoint(16)->index, 17); // numbers keep rising after a drop
    EXPECT_EQ(series.GetPoint(16)->x, 17);
    // The last valid position is 16: a position past the end returns 1, while a negative one
    // throws.
    EXPECT_EQ(series.RemovePoint(17), 1);
    EXPECT_THROW(series.RemovePoint(-1), std::out_of_range);
}

TEST(ChartData, SetExtentAndKinds)
{
    CChartSeriesSet set;
    EXPECT_EQ(set.GetMaxPointCount(), 0);
    const int s = set.AddSeries(QStringLiteral("a"), 0xFF);
    CChartPoint p;
    p.y = -4;
    set.AddPoint(p, s);
    p.y = -2;
    set.AddPoint(p, s);
    EXPECT_EQ(p.series, 0);
    EXPECT_FALSE(set.AddPoint(p, 3)); // no such series: nothing added
    EXPECT_EQ(set.GetPointCount(0), 2);
    EXPECT_EQ(set.GetPointCount(5), 0);
    // All values negative: the recomputed maximum is the tiny positive reset value.
    EXPECT_EQ(set.extent().yMax, DBL_MIN);
    EXPECT_EQ(set.extent().yMin, -4);

    EXPECT_EQ(set.SetKind(31), 256);
    EXPECT_EQ(set.windowSize(), 31);
    EXPECT_EQ(set.GetSeries(0)->windowSize(), 31);
    // The set and its existing series differ here: the set stores 16, the series takes 17.
    EXPECT_EQ(set.SetKind(17), 512);
    EXPECT_EQ(set.windowSize(), 16);
    EXPECT_EQ(set.GetSeries(0)->windowSize(), 17);
    EXPECT_EQ(set.SetKind(2), 2);
    EXPECT_EQ(set.windowSize(), 0);
    EXPECT_EQ(set.GetSeries(0)->windowSize(), 17); // existing series keep theirs
}

TEST(ChartData, TimeSeriesArePrefilled)
{
    SetFixedNow(QDateTime(QDate(2013, 9, 1), QTime(12, 0), QTimeZone::systemTimeZone()));
    CChartSeriesSet set;
    set.SetKind(16);
    set.AddSeries(QStringLiteral("t"), 0);
    // Read while the clock is still fixed, so it matches the time used for the prefill. The clock
    // is released before the first ASSERT, whose early return would otherwise leave it fixed for
    // later tests.
    const double t = double(Now().toSecsSinceEpoch());
    ClearFixedNow();
    CChartSeries* s = set.GetSeries(0);
    ASSERT_EQ(s->GetPointCount(), 16);
    EXPECT_EQ(s->GetPoint(0)->x, t - 15);
    EXPECT_EQ(s->GetPoint(15)->x, t);
    EXPECT_EQ(s->GetPoint(15)->y, 0);
}

TEST(ChartData, PieSettingsAreClamped)
{
    CChartSeriesSet set;
    struct Case
    {
        // Tilt is held within 5 to 49.5, depth within 0 to 100.
        double tilt, tiltStored, depth, depthStored;
    } cases[] = {{60, 49.5, 120, 100}, {1, 5, -3, 0}, {20, 20, 45, 45}};
    for (const Case& c : cases) {
        set.SetPieTilt(c.tilt);
        set.SetPieDepth(c.depth);
        EXPECT_EQ(set.pieTilt(), c.tiltStored);
        EXPECT_EQ(set.pieDepth(), c.depthStored);
    }
}

TEST(ChartData, FlagsAndLabelFormats)
{
    CChartAxes axes;
    EXPECT_EQ(axes.GetFlags(kChartAxisX), 0xB9);
    EXPECT_EQ(axes.GetFlags(kChartAxisY), 0x4B9);
    // The new flags replace the old ones: 0x18, part of 0xB9, is gone afterwards.
    axes.SetFlags(kChartAxisX | 0x1E3);
    EXPECT_EQ(axes.GetFlags(kChartAxisX), 0x1E3);
    EXPECT_EQ(axes.GetFlags(kChartAxisY), 0x4B9);
    axes.SetFlags(kChartFlagsChart | 0x101);
    EXPECT_EQ(axes.GetFlags(kChartFlagsChart), 0x101);
    EXPECT_EQ(axes.xLabelFormat, QStringLiteral("%H:%M:%S"));
    EXPECT_EQ(ChartFormatValue(QStringLiteral("%.2f"), 1234.5), QStringLiteral("1234.50"));
    // A format that is not one double prints the plain value instead of reading past it.
    EXPECT_EQ(ChartFormatValue(QStringLiteral("%s%s"), 3), QStringLiteral("3"));
}
