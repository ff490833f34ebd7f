#pragma once

#include "stats/chart/ChartData.h"

#include <QRect>
#include <QWidget>

#include <functional>

class CChartLabelWnd;
class CChartLegendWnd;
class CChartPlotWnd;
class CChartAxes;
class CChartSeriesSet;

// Where the parts of the chart go in an area.
struct ChartLayoutRects
{
    QRect title, bottom, legend, plot;
};

// Lays out title band, bottom band, legend and plot: the bands take a tenth of the height each,
// the legend what measure() says it needs (plus 20) on its side (0 top, 1 bottom, 2 left,
// 4 right), the plot the rest. measure() gets the legend's layout rectangle.
ChartLayoutRects ComputeChartLayout(const QRect& area, bool titleVisible, bool bottomVisible,
                                    bool legendVisible, int legendPosition,
                                    const std::function<QSize(const QRect&)>& measure);

// The program's own chart window: a title band, a bottom band, a legend and a plot area, filled
// with series and points by its owner.
class CChartCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CChartCtrl(QWidget* parent = nullptr);
    ~CChartCtrl() override;

    // Brings the automatic ranges up to date and renders everything again.
    virtual void Refresh();
    virtual void Redraw(bool erase);

    // 1 lines, 2 3-D bars, 3 dots, 4 dots and lines, 5 pie, 6 3-D pie, 7 smooth line, 8 ring,
    // 256 and 512 scrolling time charts (or their window presets), 513 areas.
    void SetChartType(int kind);
    int AddSeries(const QString& name, ChartColour colour);
    bool AddPoint(CChartPoint& point, int series);
    void SetBackColor(ChartColour colour);
    void SetAxisRange(int axis, double minimum, double maximum);
    void SetAxisStyle(int flags);
    void Set3DDepth(int depth);
    void SetViewAngleX(double angle);
    void SetViewAngleY(double angle);
    void AutoRange(int flags);
    void RecalcLayout(const QRect* area = nullptr);
    // The whole chart as a 24-bit BMP file; 0 when written, 1 when the file cannot be written.
    int SaveBitmap(const QString& path);
    // The whole chart composed as SaveBitmap writes it.
    QImage Compose();

    CChartLabelWnd* titleBand() const { return m_title; }
    CChartLabelWnd* bottomBand() const { return m_bottom; }
    CChartLegendWnd* legend() const { return m_legend; }
    CChartPlotWnd* plot() const { return m_plot; }
    CChartAxes& axes() const;
    CChartSeriesSet& seriesSet() const;
    int kind() const { return m_kind; }
    const ChartLayoutRects& layout() const { return m_rects; }

    bool titleVisible = true;
    bool bottomVisible = true;
    bool legendVisible = true;
    int legendPosition = 1; // 0 top, 1 bottom, 2 left, 4 right

Q_SIGNALS:
    // The tooltip text of a point, asked by the plot (text preset to "MessageTextHere").
    void getPopupText(CChartPoint* point, QString* text);
    void pointDoubleClicked(CChartPoint* point);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool Bordered() const;

    CChartLabelWnd* m_title = nullptr;
    CChartLabelWnd* m_bottom = nullptr;
    CChartLegendWnd* m_legend = nullptr;
    CChartPlotWnd* m_plot = nullptr;
    int m_kind = 1;
    ChartLayoutRects m_rects;
};

// Writes the image as an uncompressed 24-bit BMP (pixel offset 54); false when it cannot.
bool WriteChartBmp(const QImage& image, const QString& path);
