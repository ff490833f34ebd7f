/*
 * Draws charts off screen and checks the results: legend and layout arithmetic, the painted bars
 * and pie sectors, mouse handling, the saved bitmap and the axis labels. The simpler tests call
 * the layout functions or draw a series set into a CChartMemDC directly; those on ChartCtrlTest
 * run a whole CChartCtrl that is never shown. Drawing also fills the anchor and hit regions of the
 * points, so a test has to draw or refresh before it reads a region or aims the mouse at one.
 * Mouse input is synthetic and delivered synchronously, so its effects can be checked on the next
 * line.
 */
#include "platform/ColorRef.h"
#include "stats/chart/ChartAxes.h"
#include "stats/chart/ChartCtrl.h"
#include "stats/chart/ChartLegendWnd.h"
#include "stats/chart/ChartMemDC.h"
#include "stats/chart/ChartPlotWnd.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An omitted label stays an empty string, which suits the tests that look only at geometry or
// colour.
CChartPoint Point(double x, double y, ChartColour colour, const QString& label = {})
{
    CChartPoint p;
    p.x = x;
    p.y = y;
    p.colour = colour;
    p.label = label;
    return p;
}

void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    // Qt reports no causing button for a move; a button held during a drag shows only in the
    // buttons argument.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, mods);
    // sendEvent calls the handlers before it returns and does not take ownership, so the event may
    // live on the stack.
    QCoreApplication::sendEvent(w, &e);
}

// A chart of only a plot (no bands, no legend) of the given size.
void PlotOnly(CChartCtrl& chart, int w, int h)
{
    // With these parts hidden the plot fills the control, so plot coordinates equal chart
    // coordinates and tests can use fixed pixel positions.
    chart.titleVisible = chart.bottomVisible = chart.legendVisible = false;
    chart.resize(w, h);
    // Qt postpones the resize event of a widget that is not visible, so the layout has to be
    // brought up to date by hand.
    chart.RecalcLayout();
}

} // namespace

TEST(ChartLegend, NeededSizeTable)
{
    // The refused rows follow from the accepted ones. A width of 150 exceeds 30 % of 400, which is
    // 120, and a height of 40 exceeds 10 % of 300, which is 30. A refusal is the size (0, 0),
    // which the layout reads as no legend.
    struct Case
    {
        int n, a, b, w, h, position, widthShare, heightShare;
        QSize expected;
    } cases[] = {
        // Seven items in a column legend 100 high: 4 rows of 2 columns.
        {7, 60, 16, 400, 100, 4, 100, 100, QSize(150, 88)},
        // The same refused by a width share of 30 % of 400.
        {7, 60, 16, 400, 100, 4, 30, 100, QSize(0, 0)},
        // Five in a row legend 400 wide: 3 per row, 2 rows.
        {5, 60, 16, 400, 300, 1, 100, 100, QSize(240, 40)},
        // Two rows do not fit into 10 % of 300.
        {5, 60, 16, 400, 300, 1, 100, 10, QSize(0, 0)},
        {3, 40, 10, 400, 300, 2, 100, 100, QSize(40, 40)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartLegendNeededSize(c.n, c.a, c.b, c.w, c.h, c.position, c.widthShare, c.heightShare),
                  c.expected)
            << c.n << " items at position " << c.position;
}

TEST(ChartLegend, ItemsFollowTheLegendFontAndMeasureNothingWhenEmpty)
{
    CChartLegendWnd legend;
    legend.SetFont(8, QStringLiteral("Arial"), 0);
    legend.AddPointItem(QStringLiteral("张三"), 0xFF);
    EXPECT_EQ(legend.pointItems()[0]->font().pointSize(), 10); // items have at least 10 points
    EXPECT_THROW(legend.RemovePointItem(3), std::out_of_range);
    legend.RemoveAll();
    legend.SetLayoutRect(QRect(0, 0, 200, 100));
    // Filled with odd values to show that measuring an empty legend leaves the rectangle untouched
    // instead of clearing it.
    QRect needed(1, 2, 3, 4);
    legend.Measure(&needed);
    EXPECT_EQ(needed, QRect(1, 2, 3, 4));
}

TEST(ChartLayout, PartsTakeTheirShares)
{
    // The layout adds 20 pixels to the measured size in the direction it reserves: 80 becomes a
    // column 100 wide at the right, 40 becomes a strip 60 high at the bottom. The callback ignores
    // the rectangle offered to it, so the numbers depend on the layout alone.
    const QSize legend(80, 40);
    auto measure = [&](const QRect&) { return legend; };
    // Legend on the right, no bands: the rightmost 100 pixels at full height.
    ChartLayoutRects r = ComputeChartLayout(QRect(0, 0, 600, 400), false, false, true, 4, measure);
    EXPECT_EQ(r.legend, QRect(500, 0, 100, 400));
    EXPECT_EQ(r.plot, QRect(0, 0, 500, 400));
    EXPECT_TRUE(r.title.isEmpty());
    // Legend at the bottom with the title: title the top tenth, legend 60 high, plot between.
    r = ComputeChartLayout(QRect(0, 0, 600, 400), true, false, true, 1, measure);
    EXPECT_EQ(r.title, QRect(0, 0, 600, 40));
    // Worked from 400 pixels of height: the title takes 40, the legend the last 60 from 340 on,
    // and 300 remain between them.
    EXPECT_EQ(r.legend, QRect(0, 340, 600, 60));
    EXPECT_EQ(r.plot, QRect(0, 40, 600, 300));
    // A legend that does not fit measures (0, 0): the plot takes its place.
    r = ComputeChartLayout(QRect(0, 0, 600, 400), false, false, true, 4,
                           [](const QRect&) { return QSize(0, 0); });
    EXPECT_TRUE(r.legend.isEmpty());
    EXPECT_EQ(r.plot, QRect(0, 0, 600, 400));
}

TEST(ChartPainters, BarsSlotAndWidth)
{
    CChartSeriesSet set;
    set.SetKind(2);
    set.AddSeries(QStringLiteral("s"), 0xFF);
    for (int i = 0; i < 6; ++i) {
        CChartPoint p = Point(i, i + 1, 0x00FF00);
        set.AddPoint(p, 0);
    }
    CChartAxes axes;
    // The range runs to one more than the number of points, because point i is drawn at x value i
    // + 1; 0 and 7 leave a margin on both sides of the six bars.
    double lo = 0, hi = 7;
    axes.SetRange(kChartAxisX, lo, hi);
    lo = 0, hi = 10;
    axes.SetRange(kChartAxisY, lo, hi);
    axes.plotRect = QRect(0, 0, 400, 300);
    CChartMemDC dc;
    dc.Init(QRect(0, 0, 400, 300));
    set.Draw(&dc, &axes);
    // Slot 400 / 1 / 6 + 1 = 67, bar 33 wide, each centred on the x values 1 to 6.
    for (int i = 0; i < 6; ++i) {
        const QRect front = set.GetSeries(0)->GetPoint(i)->anchorRegion.boundingRect();
        EXPECT_EQ(front.width(), 33) << i;
        // Half of a 33 pixel bar is 16 in whole numbers, so the left edge lies 16 before the pixel
        // of the x value.
        EXPECT_EQ(front.left(), axes.XPixel(i + 1) - 16) << i;
    }
    // A bar of value 0 still has an anchor one pixel high.
    CChartPoint zero = Point(6, 0, 0xFF);
    set.AddPoint(zero, 0);
    // The seventh point needs the x range to grow to 8. The anchor regions belong to the last
    // drawing, so the new bar has one only after the second Draw.
    hi = 8;
    lo = 0;
    axes.SetRange(kChartAxisX, lo, hi);
    dc.Init(QRect(0, 0, 400, 300));
    set.Draw(&dc, &axes);
    EXPECT_GE(set.GetSeries(0)->GetPoint(6)->anchorRegion.boundingRect().height(), 1);
}

TEST(ChartPainters, PieSectorsSmallestFirstClockwise)
{
    CChartSeriesSet set;
    set.SetKind(5);
    set.AddSeries(QStringLiteral("s"), 0);
    // Colours hold red in the lowest byte and blue in the highest, the reverse of the usual
    // RRGGBB.
    const ChartColour red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000;
    // Sizes count without their sign: 1, 3 and 6 of a total of 10 give 36, 108 and 216 degrees.
    // The points are added out of size order and one is negative, so both the sorting and the
    // absolute value are tested.
    CChartPoint six = Point(0, 6, blue), one = Point(1, 1, red), three = Point(2, -3, green);
    set.AddPoint(six, 0);
    set.AddPoint(one, 0);
    set.AddPoint(three, 0);
    CChartAxes axes;
    axes.plotRect = QRect(0, 0, 400, 400);
    CChartMemDC dc;
    dc.Init(axes.plotRect);
    set.Draw(&dc, &axes);
    dc.Close();
    // Sectors 0-36 (1), 36-144 (3), 144-360 (6) degrees clockwise from 12 o'clock.
    struct Probe
    {
        // 130 and 160 lie on either side of the border at 144, so a sector of the wrong size or in
        // the wrong place shows up.
        double degrees;
        ChartColour colour;
    } probes[] = {{18, red}, {60, green}, {130, green}, {160, blue}, {350, blue}};
    for (const Probe& p : probes) {
        const double r = p.degrees * M_PI / 180;
        // Sine for x and minus cosine for y put 0 degrees at the top and turn clockwise, since y
        // grows downwards. For 90 degrees the point is (320, 200), 120 pixels right of the centre.
        const QPoint at(200 + int(120 * std::sin(r)), 200 - int(120 * std::cos(r)));
        EXPECT_EQ(dc.image().pixelColor(at), ColorFromRef(p.colour)) << p.degrees;
        // The hit region is checked at the same pixel as the colour, so that a sector answers the
        // mouse exactly where it is seen.
        const CChartPoint* hit = nullptr;
        for (int i = 0; i < 3; ++i)
            if (set.GetSeries(0)->GetPoint(i)->hitRegion.contains(at))
                hit = set.GetSeries(0)->GetPoint(i);
        ASSERT_NE(hit, nullptr) << p.degrees;
        EXPECT_EQ(hit->colour, p.colour) << p.degrees;
    }
}

TEST(ChartPlot, TooltipPlacement)
{
    // Expected positions come from the box and the tip size. At the bottom right inside, x is 100
    // + 50 - 40 = 110 and y is 100 + 80 - 20 = 160; centred, they are 100 + 10 / 2 = 105 and 100 +
    // 60 / 2 = 130. A tip that would leave the client area is kept 10 pixels from its edge: 300 -
    // 20 - 10 = 270.
    const QRect client(0, 0, 400, 300);
    const QSize tip(40, 20);
    struct Case
    {
        int style;
        QRect box;
        QPoint expected;
    } cases[] = {
        {0x108, QRect(100, 100, 50, 80), QPoint(110, 160)}, // inside, bottom right
        {0x109, QRect(100, 100, 50, 80), QPoint(105, 130)}, // bordered: centred
        {0x101, QRect(100, 100, 50, 80), QPoint(100, 100)},
        {0x118, QRect(100, 100, 50, 80), QPoint(110, 180)},
        {0x112, QRect(100, 250, 50, 60), QPoint(100, 270)}, // below the bottom: 10 above it
        {0x111, QRect(-30, 5, 50, 60), QPoint(10, 10)},     // off the top left
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartTipPosition(2, c.style, c.box, tip, client), c.expected) << std::hex << c.style;
}

// Supplies the same three bars to the control tests, which create their own chart so that no view
// or tooltip state carries over.
class ChartCtrlTest : public ::testing::Test
{
protected:
    // Three bars of one series, coloured one by one.
    void FillBars(CChartCtrl& chart)
    {
        chart.SetChartType(2);
        chart.SetBackColor(0xFFFFFF);
        chart.axes().SetPenColour(0);
        chart.axes().wallColour = 0xC0C0C0;
        // The present flags are read back and passed along, so the call adds to the axis style
        // instead of dropping what was set.
        chart.SetAxisStyle(chart.axes().GetFlags(kChartAxisX) | 0x10000100);
        chart.SetAxisStyle(chart.axes().GetFlags(kChartAxisY) | 0x20000100);
        chart.AddSeries(QStringLiteral("Series 1"), 0xFF);
        // The first bar has no height, which is why the tests below aim at points 1 and 2.
        const double values[] = {0, 2, 5};
        for (int i = 0; i < 3; ++i) {
            CChartPoint p = Point(i, values[i], colours[i], names[i]);
            chart.AddPoint(p, 0);
        }
    }

    const ChartColour colours[3] = {0x0000C0, 0x00C000, 0xC00000};
    const QString names[3] = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
};

TEST_F(ChartCtrlTest, BarsAreDrawnInTheirColoursAtTheirPlaces)
{
    CChartCtrl chart;
    chart.resize(600, 400);
    FillBars(chart);
    // The position is held by both the control and its legend window, so the two are set to the
    // same value.
    chart.legendPosition = 4;
    chart.legend()->position = 4;
    chart.legend()->SetMaxShare(30, 50);
    chart.titleVisible = chart.bottomVisible = false;
    chart.Redraw(true);
    chart.Refresh();
    // The y axis runs from 0 to the largest value rounded up; three legend items at the right.
    EXPECT_EQ(chart.axes().yMin, 0);
    // The largest value, 5, is already round and stays; x ends at 4, one past the three bars.
    EXPECT_EQ(chart.axes().yMax, 5);
    EXPECT_EQ(chart.axes().xMax, 4);
    EXPECT_EQ(chart.legend()->pointItems().size(), 3u);
    EXPECT_GT(chart.layout().legend.width(), 0);
    // QRect::right() is the last pixel inside, so 599 means flush with the edge of the 600 pixel
    // chart.
    EXPECT_EQ(chart.layout().legend.right(), 599);

    const QImage image = chart.plot()->windowImage();
    ASSERT_FALSE(image.isNull());
    for (int i = 1; i < 3; ++i) {
        const QRect front = chart.seriesSet().GetSeries(0)->GetPoint(i)->anchorRegion.boundingRect();
        // The front face is painted in the darkened colour, not the colour given for the point.
        EXPECT_EQ(image.pixelColor(front.center()), ColorFromRef(ChartDarken(colours[i]))) << i;
    }
    // The bars grow left to right with the values.
    const QRect b1 = chart.seriesSet().GetSeries(0)->GetPoint(1)->anchorRegion.boundingRect();
    const QRect b2 = chart.seriesSet().GetSeries(0)->GetPoint(2)->anchorRegion.boundingRect();
    EXPECT_LT(b1.left(), b2.left());
    EXPECT_GT(b2.height(), b1.height());
}

TEST_F(ChartCtrlTest, OneTextRequestPerPointEntered)
{
    CChartCtrl chart;
    FillBars(chart);
    PlotOnly(chart, 600, 400);
    chart.Refresh();
    int asked = 0;
    // The slot runs directly inside the mouse handler, and whatever it writes through the pointer
    // becomes the tip text. The default text is already there when it is called.
    QObject::connect(&chart, &CChartCtrl::getPopupText, [&](CChartPoint* p, QString* text) {
        ++asked;
        EXPECT_EQ(*text, QStringLiteral("MessageTextHere"));
        *text = QStringLiteral("%1 %2").arg(p->label).arg(p->y);
    });
    auto centre = [&](int i) {
        return chart.seriesSet().GetSeries(0)->GetPoint(i)->anchorRegion.boundingRect().center();
    };
    CChartPlotWnd* plot = chart.plot();
    Send(plot, QEvent::MouseMove, centre(1), Qt::NoButton, Qt::NoModifier);
    // Still inside the same bar: the current point is remembered, so the text is not requested
    // again.
    Send(plot, QEvent::MouseMove, centre(1) + QPoint(1, 1), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(plot->tooltip()->Text(), QStringLiteral("乙 2"));
    // isHidden() tells the widget's own state; isVisible() of a child would also depend on its
    // parents, and the chart is never shown.
    EXPECT_FALSE(plot->tooltip()->isHidden());
    Send(plot, QEvent::MouseMove, centre(2), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(asked, 2);
    // An empty spot hides the tip and also forgets the point, so entering the same bar again below
    // asks a third time.
    Send(plot, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton, Qt::NoModifier);
    EXPECT_TRUE(plot->tooltip()->isHidden());
    Send(plot, QEvent::MouseMove, centre(2), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(asked, 3);

    CChartPoint* clicked = nullptr;
    QObject::connect(&chart, &CChartCtrl::pointDoubleClicked, [&](CChartPoint* p) { clicked = p; });
    Send(plot, QEvent::MouseButtonDblClick, centre(2), Qt::LeftButton, Qt::NoModifier);
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(clicked->label, names[2]);
}

TEST_F(ChartCtrlTest, DoubleClickBesidePointsReachesTheOwner)
{
    QWidget owner;
    // The owner deletes the chart as its child.
    auto* chart = new CChartCtrl(&owner);
    chart->move(30, 20);
    FillBars(*chart);
    PlotOnly(*chart, 400, 300);
    chart->Refresh();
    struct Catcher : QObject
    {
        // Starts outside any real position, so an event that never arrives fails the comparison.
        QPoint at{-1, -1};
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonDblClick)
                at = static_cast<QMouseEvent*>(e)->position().toPoint();
            // Only watches: returning false lets the owner handle the event as usual.
            return false;
        }
    } catcher;
    owner.installEventFilter(&catcher);
    int hits = 0;
    QObject::connect(chart, &CChartCtrl::pointDoubleClicked, [&](CChartPoint*) { ++hits; });
    Send(chart->plot(), QEvent::MouseButtonDblClick, QPoint(3, 3), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(hits, 0);
    // The plot sits at the chart's origin and the chart at (30, 20), so the click at (3, 3)
    // becomes (33, 23).
    EXPECT_EQ(catcher.at, QPoint(33, 23)); // in the owner's coordinates
}

TEST_F(ChartCtrlTest, CtrlDragTurnsTheView)
{
    struct Case
    {
        int kind;
        bool turns;
    } cases[] = {{2, true}, {6, true}, {1, false}, {5, false}};
    for (const Case& c : cases) {
        // A new chart for each kind, so the angles of one case cannot satisfy the next.
        CChartCtrl chart;
        chart.SetChartType(c.kind);
        chart.AddSeries(QStringLiteral("s"), 0xFF);
        CChartPoint p = Point(0, 3, 0xFF);
        chart.AddPoint(p, 0);
        PlotOnly(chart, 400, 300);
        chart.Refresh();
        CChartPlotWnd* plot = chart.plot();
        // The expected angles rest on this size: the drag ends at (200, 150), exactly the middle.
        ASSERT_EQ(plot->size(), QSize(400, 300));
        const double angle = chart.axes().xViewAngle;
        Send(plot, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::ControlModifier);
        // The angles follow from where the pointer is, not from how far it moved. Half of the
        // width and half of the height both give 45, although the drag covers only 190 of 400
        // pixels.
        Send(plot, QEvent::MouseMove, QPoint(200, 150), Qt::LeftButton, Qt::ControlModifier);
        Send(plot, QEvent::MouseButtonRelease, QPoint(200, 150), Qt::NoButton, Qt::NoModifier);
        // On this pie the same drag sets depth and tilt instead of the view angles; 45 lies within
        // the limits of both.
        if (c.kind == 6) {
            EXPECT_DOUBLE_EQ(chart.seriesSet().pieDepth(), 45);
            EXPECT_DOUBLE_EQ(chart.seriesSet().pieTilt(), 45);
        } else if (c.turns) {
            EXPECT_DOUBLE_EQ(chart.axes().xViewAngle, 45);
            EXPECT_DOUBLE_EQ(chart.axes().yViewAngle, 45);
        } else {
            EXPECT_EQ(chart.axes().xViewAngle, angle) << c.kind;
        }
    }
}

TEST_F(ChartCtrlTest, ChartTypeSetsViewAndFlags)
{
    CChartCtrl chart;
    chart.SetChartType(5);
    chart.Set3DDepth(80); // no effect on a pie
    EXPECT_EQ(chart.axes().depth3D, 0);
    chart.SetChartType(6);
    EXPECT_EQ(chart.axes().depth3D, 50);
    // A type change replaces the chart flags: the 0x2 set here is no longer in the 0x201 that
    // follows.
    EXPECT_EQ(chart.axes().GetFlags(kChartFlagsChart), 0x2);
    chart.SetChartType(512);
    EXPECT_EQ(chart.kind(), 512);
    EXPECT_EQ(chart.seriesSet().kind(), 512);
    EXPECT_EQ(chart.seriesSet().windowSize(), 16);
    EXPECT_EQ(chart.axes().GetFlags(kChartFlagsChart), 0x201);
}

TEST_F(ChartCtrlTest, SaveBitmapWritesA24BitBmp)
{
    CChartCtrl chart;
    // An odd width makes row padding necessary: 321 * 3 = 963 bytes are filled up to 964. With 203
    // rows and 54 header bytes the file has 195746 bytes.
    chart.resize(321, 203);
    FillBars(chart);
    chart.Refresh();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart1.bmp"));
    ASSERT_EQ(chart.SaveBitmap(path), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The header fields are read at fixed offsets from here on, so a shorter file must stop the
    // test first.
    ASSERT_GE(bytes.size(), 54);
    auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(u32(2), quint32(bytes.size()));
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 321u);
    // A positive height in a BMP means that the rows are stored from the bottom up.
    EXPECT_EQ(u32(22), 203u);
    EXPECT_EQ(u16(26), 1);
    EXPECT_EQ(u16(28), 24);
    EXPECT_EQ(u32(30), 0u);
    EXPECT_EQ(quint32(bytes.size()), 54 + ((321 * 3 + 3) / 4 * 4) * 203u);

    const QImage read(path);
    ASSERT_EQ(read.size(), QSize(321, 203));
    const QImage composed = chart.Compose();
    // The corners and inner points would differ if rows were flipped or the padding were wrong.
    // pixel() includes alpha, so the composed picture has to be opaque as well.
    for (const QPoint& at : {QPoint(0, 0), QPoint(160, 100), QPoint(320, 202), QPoint(100, 150)})
        EXPECT_EQ(read.pixel(at), composed.pixel(at)) << at.x() << "," << at.y();
    // The folder does not exist, so the file cannot be opened, and the result is 1 instead of 0.
    EXPECT_EQ(chart.SaveBitmap(dir.filePath(QStringLiteral("missing/chart1.bmp"))), 1);
}

TEST(ChartAxesDraw, LabelStepsDoubleUntilTheLabelsFit)
{
    struct Case
    {
        QSize plot;
        bool doubled;
    } cases[] = {{QSize(400, 300), false}, {QSize(400, 60), true}};
    for (const Case& c : cases) {
        CChartAxes axes;
        axes.SetFlags(kChartFlagsChart | 0x1);
        axes.SetLabelFormat(kChartAxisY, QStringLiteral("%.2f"));
        double lo = 2, hi = 9;
        axes.SetRange(kChartAxisY, lo, hi);
        // From 2 to 9 in steps of 1.4 makes five intervals and thus six labels. One doubling gives
        // 2.8, a second 5.6, so the crowded case accepts either.
        axes.SetSteps(kChartAxisY, 0.7, 1.4);
        lo = 0, hi = 100;
        axes.SetRange(kChartAxisX, lo, hi);
        axes.SetSteps(kChartAxisX, 1, 1);
        CChartMemDC dc;
        dc.Init(QRect(QPoint(0, 0), c.plot));
        // Draw shrinks this rectangle through the pointer to what remains for the plot; c.plot
        // keeps the full size for comparison.
        QRect plot(QPoint(0, 0), c.plot);
        axes.Draw(&dc, &plot);
        // Six labels of 2.00 to 9.00 fit into 300 pixels; into 60 only every second or fourth.
        if (c.doubled)
            EXPECT_GE(axes.yLabelStepInUse, 2.8);
        else
            EXPECT_DOUBLE_EQ(axes.yLabelStepInUse, 1.4);
        // A hundred x labels never fit into 400 pixels: the step doubles.
        EXPECT_GE(axes.xLabelStepInUse, 8);
        // The labels and captions took room from the plot.
        EXPECT_LT(plot.width(), c.plot.width());
        EXPECT_LT(plot.height(), c.plot.height());
    }
}
