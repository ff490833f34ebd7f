#pragma once

#include "stats/chart/ChartAxes.h"
#include "stats/chart/ChartData.h"
#include "stats/chart/ChartWnd.h"

#include <QImage>

// The plot area of the chart: holds the data and the axis state, renders them into a cached
// image (shown on paint), and handles the mouse: tooltips asked of the owner, double clicks on
// points, and Ctrl-drag turning the 3-D view.
class CChartPlotWnd : public CChartWnd
{
    Q_OBJECT
public:
    explicit CChartPlotWnd(QWidget* parent = nullptr);

    int SetFont(uint8_t size, const QString& face, int fontStyle) override;
    // Draws the chart into the image without touching the cached images (bitmap export).
    void Draw(CChartMemDC* target) override;

    void SetKind(int kind);
    int kind() const { return m_kind; }
    // Renders into the cached images and repaints.
    void Render();
    CChartPoint* HitTest(const QPoint& p) const;

    CChartSeriesSet& seriesSet() { return m_set; }
    CChartAxes& axes() { return m_axes; }
    CChartTipWnd* tooltip() { return m_tip; }
    const QImage& windowImage() const { return m_windowImage; }
    const QRect& plotAreaRect() const { return m_plotAreaRect; }
    bool isDragging() const { return m_dragging; }

    // 0x1 bordered control; 0x100 tooltips on; with 0x100, bits 0x1-0x10 choose the tooltip's
    // place against the point's anchor box.
    int style = 0x108;

Q_SIGNALS:
    // Asks the owner for the tooltip text of the point (text preset to "MessageTextHere").
    void getPopupText(CChartPoint* point, QString* text);
    void pointDoubleClicked(CChartPoint* point);
    void viewDragged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void DrawChart(CChartMemDC* dc, bool rendering);
    void Hover(const QPoint& p);

    CChartSeriesSet m_set;
    CChartAxes m_axes;
    bool m_dragging = false;
    int m_kind = 1;
    CChartTipWnd* m_tip = nullptr;
    CChartPoint* m_hovered = nullptr;
    QImage m_plotAreaImage;
    QImage m_windowImage;
    int m_scrollReady = 0;
    int m_scrollPending = 0;
    QRect m_plotAreaRect;
};

// The tooltip's top-left corner for the anchor box of a hovered point (plot window coordinates),
// clamped into the client rectangle with a margin of 10.
QPoint ChartTipPosition(int kind, int style, const QRect& box, const QSize& tip, const QRect& client);
