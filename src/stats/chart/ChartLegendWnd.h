#pragma once

#include "stats/chart/ChartWnd.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

// One entry of the legend: a small marker (square, circle, triangle, diamond or cross, with an
// optional line) and the entry's name. The legend measures, places and draws its items itself.
class CChartLegendItem
{
public:
    CChartLegendItem(const QString& text, const QFont& font);

    // Measures the text with the item font; the rectangle then also holds the marker and gap.
    void Measure();
    // Draws marker and text with the item's top-left corner at the rectangle's place.
    void Draw(QPainter* p) const;

    ChartColour SetColour(ChartColour colour);
    void SetOutlineColour(ChartColour colour) { m_outline = colour; }
    ChartColour SetTextColor(ChartColour colour);
    void SetBackColour(ChartColour colour) { m_bkColour = colour; }
    void SetFont(uint8_t size, const QString& face, int style);

    const QString& text() const { return m_text; }
    ChartColour colour() const { return m_colour; }
    ChartColour textColour() const { return m_textColour; }
    const QFont& font() const { return m_font; }
    // Measured size (origin 0, 0).
    const QRect& rect() const { return m_rect; }
    // Where the legend placed the item in its last drawing.
    const QRect& placed() const { return m_placed; }
    void Place(const QPoint& at) { m_placed = QRect(at, m_rect.size()); }

    uint8_t shape = 0;     // 0 square, 1 circle, 2 triangle, 3 diamond, 4 cross
    uint8_t lineStyle = 5; // 5 none, 6 solid, 7 dash, 8 dot, 9 dash-dot, 10 dash-dot-dot

private:
    QString m_text;
    QRect m_rect;
    QRect m_placed;
    ChartColour m_colour = 255;
    ChartColour m_outline = 0xFFFF;
    ChartColour m_textColour = 0;
    ChartColour m_bkColour = 0xF0F0F0;
    QFont m_font;
};

// Draws a legend marker of the shape into the rectangle.
void DrawChartLegendMarker(QPainter* p, const QRect& r, uint8_t shape, uint8_t lineStyle, ChartColour fill,
                           ChartColour outline, ChartColour background);

// The size a legend of n items (a wide, b high) needs in a layout of w x h: columns for
// positions 2 and 4, rows otherwise; (0, 0) when it exceeds its share of the layout.
QSize ChartLegendNeededSize(int n, int a, int b, int w, int h, int position, int widthShare, int heightShare);

// The legend of the chart: the points of series 0 or the series, in a centred grid.
class CChartLegendWnd : public CChartWnd
{
    Q_OBJECT
public:
    using CChartWnd::CChartWnd;

    void SetItemsTextColor(ChartColour colour);
    void SetSeriesItemColor(ChartColour colour, int index);
    ChartColour GetSeriesItemColor(int index) const;
    void SetPointItemColor(ChartColour colour, int index);
    ChartColour GetPointItemColor(int index) const;

    int SetFont(uint8_t size, const QString& face, int style) override;
    ChartColour SetBkColor(ChartColour colour) override;
    void Draw(CChartMemDC* target) override;

    void AddSeriesItem(const QString& name, ChartColour colour);
    void AddPointItem(const QString& label, ChartColour colour);
    // Throws std::out_of_range for an index outside the point items.
    void RemovePointItem(int index);
    void RemoveAll();
    void SetMaxShare(uint8_t widthPercent, uint8_t heightPercent);
    // The needed size as (0, 0, width, height), or (0, 0, 0, 0) when it does not fit; leaves the
    // rectangle as it was when there is no item or the layout rectangle is empty.
    void Measure(QRect* needed);

    const std::vector<std::unique_ptr<CChartLegendItem>>& pointItems() const { return m_pointItems; }
    const std::vector<std::unique_ptr<CChartLegendItem>>& seriesItems() const { return m_seriesItems; }

    int showPointItems = 1;
    int position = 1; // 0 top, 1 bottom, 2 left, 4 right
    int widthShare = 100;
    int heightShare = 100;

private:
    std::unique_ptr<CChartLegendItem> MakeItem(const QString& text, ChartColour colour) const;
    const std::vector<std::unique_ptr<CChartLegendItem>>& Shown() const;
    void ShownSizes(int* a, int* b) const;

    std::vector<std::unique_ptr<CChartLegendItem>> m_pointItems;
    std::vector<std::unique_ptr<CChartLegendItem>> m_seriesItems;
    uint8_t m_itemFontSize = 10;
    QString m_itemFontFace;
};
