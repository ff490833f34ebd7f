// What the analysis chart draws, read off the pixels of its plot.
#include "stats/DialogGenChart.h"
#include "stats/chart/ChartAxes.h"
#include "stats/chart/ChartCtrl.h"
#include "stats/chart/ChartPlotWnd.h"
#include "support/Fixtures.h"

#include <QComboBox>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class GenChartDrawingTest : public TempAppDirTest
{
protected:
    // The dialog as the user sees it, drawing `counts` as the chart type of entry `type`.
    void Open(const std::vector<double>& counts, int type)
    {
        m_dialog.data.clear();
        for (size_t i = 0; i < counts.size(); ++i) {
            AnalysisResultInfo r;
            r.content = u"类型%1"_s.arg(i + 1);
            r.count = counts[i];
            m_dialog.data.push_back(r);
        }
        m_dialog.title = u"客户类型"_s;
        m_dialog.resize(820, 560);
        m_dialog.show();
        m_dialog.OnInitDialog();
        m_dialog.typeList()->setCurrentIndex(type);
    }
    CChartPlotWnd* Plot() { return m_dialog.chart()->plot(); }
    CChartSeries* Series() { return m_dialog.chart()->seriesSet().GetSeries(0); }
    QPoint PointAt(int i) { return Series()->GetPoint(i)->hitRegion.boundingRect().center(); }

    CDialogGenChart m_dialog;
};

// The series' own red (0x0000FF), also where the smoothed edge of the line blends it with the
// background.
bool IsLineRed(QRgb c)
{
    return qRed(c) >= 150 && qRed(c) - std::max(qGreen(c), qBlue(c)) >= 60;
}

// Between two neighbouring points the smooth line keeps to the counts of the two: nothing below
// the lower (below zero after a zero), nothing above the higher; and it is drawn there.
TEST_F(GenChartDrawingTest, TheSmoothLineStaysBetweenItsNeighbouringCounts)
{
    const std::vector<double> series[] = {
        {5, 0, 5}, {0, 10, 0}, {5, 0, 0, 5}, {0, 10, 10, 0}, {3, 0, 0, 2, 8, 8, 1}, {1, 0, 7, 6, 0, 0},
    };
    for (const std::vector<double>& counts : series) {
        std::string name;
        for (double c : counts)
            name += std::to_string(int(c)) + " ";
        SCOPED_TRACE(name);
        Open(counts, 0);
        ASSERT_EQ(m_dialog.chart()->kind(), 7);
        const QImage image = Plot()->windowImage().convertToFormat(QImage::Format_RGB32);
        const int zero = m_dialog.chart()->axes().YPixel(0);
        for (int j = 0; j + 1 < int(counts.size()); ++j) {
            const QPoint a = PointAt(j), b = PointAt(j + 1);
            // the lower point has the larger pixel row; the line is 2 pixels wide, smoothed
            const int top = std::min(a.y(), b.y()) - 2, bottom = std::max(a.y(), b.y()) + 2;
            EXPECT_LE(bottom, zero + 2);
            int drawn = 0, columns = 0;
            for (int x = a.x() + 6; x <= b.x() - 6; ++x) { // off the dots at the points
                ++columns;
                bool seen = false;
                for (int y = 0; y < image.height(); ++y) {
                    if (!IsLineRed(image.pixel(x, y)))
                        continue;
                    seen = true;
                    ASSERT_GE(y, top) << "above, between points " << j << " and " << j + 1 << " at x " << x;
                    ASSERT_LE(y, bottom)
                        << "below, between points " << j << " and " << j + 1 << " at x " << x;
                }
                drawn += seen;
            }
            EXPECT_EQ(drawn, columns) << "between points " << j << " and " << j + 1;
        }
    }
}

// A label written beside its point (over a bar, above a point of the line) stands clear of the
// grid lines and wall edges behind it: none runs through it, which would show as a row or a
// column of the label's box dark from end to end. The labels of zero bars stand lowest, among
// the most lines.
TEST_F(GenChartDrawingTest, GridLinesStopAtTheLabels)
{
    const std::vector<double> counts = {3, 0, 0, 2, 8, 0, 1};
    for (int type : {0, 1}) {
        SCOPED_TRACE(type == 0 ? "smooth line" : "bars");
        Open(counts, type);
        const QImage image = Plot()->windowImage().convertToFormat(QImage::Format_RGB32);
        auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
        int zeroLabels = 0;
        for (int i = 0; i < int(counts.size()); ++i) {
            const QRect box = Series()->GetPoint(i)->labelRect;
            if (box.isEmpty())
                continue;
            zeroLabels += counts[size_t(i)] == 0;
            for (int x = box.left(); x <= box.right(); ++x) {
                bool through = true;
                for (int y = box.top(); y <= box.bottom() && through; ++y)
                    through = dark(x, y);
                EXPECT_FALSE(through) << "a line down through the label of point " << i << " at x " << x;
            }
            for (int y = box.top(); y <= box.bottom(); ++y) {
                bool through = true;
                for (int x = box.left(); x <= box.right() && through; ++x)
                    through = dark(x, y);
                EXPECT_FALSE(through) << "a line across the label of point " << i << " at y " << y;
            }
        }
        EXPECT_GE(zeroLabels, 2);
    }
}

} // namespace
