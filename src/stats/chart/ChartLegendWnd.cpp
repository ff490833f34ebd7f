/*
 * Builds the chart's legend from entries of a marker and a text, and lays them out in a grid
 * centred in the window. An entry measures itself when its font is set. Measure and Draw both take
 * the widest entry as the cell and search for the grid with the same formula, so the size asked
 * for matches the grid drawn. Draw places an entry before it paints it, because painting reads
 * that place. Points and series have a list each, and showPointItems picks the one in use, while
 * legend-wide fonts and colours go to both.
 */
#include "stats/chart/ChartLegendWnd.h"

#include "platform/ColorRef.h"
#include "stats/chart/ChartMemDC.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <stdexcept>

CChartLegendItem::CChartLegendItem(const QString& text, const QFont& font) : m_text(text), m_font(font)
{
    Measure();
}

void CChartLegendItem::Measure()
{
    const QFontMetrics fm(m_font);
    const int h = fm.height();
    // The width is text, marker and gap: a text 40 wide in a font 16 high gives 40 + 8 + 5 = 53.
    // Draw uses the same marker size and gap, so the two have to change together.
    m_rect = QRect(0, 0, fm.horizontalAdvance(m_text) + h / 2 + 5, h);
}

ChartColour CChartLegendItem::SetColour(ChartColour colour)
{
    const ChartColour previous = m_colour;
    m_colour = colour;
    return previous;
}

ChartColour CChartLegendItem::SetTextColor(ChartColour colour)
{
    const ChartColour previous = m_textColour;
    m_textColour = colour;
    // The marker's outline follows the text colour, which replaces an outline set earlier with
    // SetOutlineColour.
    m_outline = colour;
    return previous;
}

void CChartLegendItem::SetFont(uint8_t size, const QString& face, int style)
{
    // Sizes below 10 are raised to 10. The stored rectangle depends on the font, so it is measured
    // again at once; otherwise the legend would lay out with the old width.
    m_font = ChartFont(std::max<uint8_t>(size, 10), face, style);
    Measure();
}

void CChartLegendItem::Draw(QPainter* p) const
{
    p->save();
    p->setFont(m_font);
    const QFontMetrics fm = p->fontMetrics();
    const int h = fm.height();
    const int g = 5, m = h / 2;
    // The corner comes from the last Place call, but the size is taken from the painter's own
    // metrics, which may differ from those of the stored rectangle.
    const QRect whole(m_placed.topLeft(), QSize(fm.horizontalAdvance(m_text) + g + m, h));
    p->fillRect(whole, ColorFromRef(m_bkColour));
    DrawChartLegendMarker(p, QRect(whole.left(), whole.top() + (h - m) / 2, m, m), shape, lineStyle, m_colour,
                          m_outline, m_bkColour);
    p->setPen(ColorFromRef(m_textColour));
    p->drawText(whole.adjusted(m + g, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                m_text);
    p->restore();
}

void DrawChartLegendMarker(QPainter* p, const QRect& r, uint8_t shape, uint8_t lineStyle, ChartColour fill,
                           ChartColour outline, ChartColour background)
{
    const int w = r.width(), h = r.height();
    if (w <= 0 || h <= 0)
        return;
    p->save();
    p->translate(r.topLeft());
    p->setRenderHint(QPainter::Antialiasing, false);
    const int s = std::min(w, h);
    // A box wider than high gets its shape centred across: 20 x 10 gives s = 10 and o = 5. In a
    // box higher than wide the shape stays at the top.
    const int o = s < w ? (w - s) / 2 : 0;
    p->fillRect(QRect(0, 0, w, h), ColorFromRef(background));
    // The style picks the pen by its distance from 6, so 7 gives the dashed one; a style outside 6
    // to 10 draws no line. The line comes before the shape, which then covers its middle.
    if (lineStyle >= 6 && lineStyle <= 10) {
        static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                              Qt::DashDotDotLine};
        p->setPen(QPen(ColorFromRef(outline), 1, styles[lineStyle - 6]));
        p->drawLine(0, h / 2, w - 1, h / 2);
    }
    p->setBrush(ColorFromRef(fill));
    p->setPen(QPen(ColorFromRef(outline), 1));
    switch (shape) {
    case 1:
        p->drawEllipse(QRect(o, 0, s, s));
        break;
    case 2:
        p->drawPolygon(QPolygon({{o + s / 2 - 1, 0}, {o, s - 1}, {o + s - 2, s - 1}}));
        break;
    case 3:
        p->drawPolygon(
            QPolygon({{o + s / 2 - 1, 1}, {o, s / 2}, {o + s / 2 - 1, s - 1}, {o + s - 2, s / 2}}));
        break;
    case 4: {
        // The cross is cut at about one and two thirds of its side: s = 10 gives g = 3 and l = 6,
        // and the twelve corners run round the outline between these two cuts.
        const int g = (s - 1) / 3, l = (2 * s - 2) / 3;
        p->drawPolygon(QPolygon({{o + g, 0},
                                 {o + g, g},
                                 {o, g},
                                 {o, l},
                                 {o + g, l},
                                 {o + g, s - 1},
                                 {o + l, s - 1},
                                 {o + l, l},
                                 {o + s - 1, l},
                                 {o + s - 1, g},
                                 {o + l, g},
                                 {o + l, 0}}));
        break;
    }
    default:
        p->drawPolygon(QPolygon({{o, 0}, {o, s - 1}, {o + s - 1, s - 1}, {o + s - 1, 0}}));
        break;
    }
    p->restore();
}

// Tries i = 1, 2, ... columns (or rows) until the entries of one, with gaps of half an entry, are
// shorter than the layout. For columns with n = 7, b = 16 and h = 80, f goes 7, 4, 3 and d goes
// 160, 88, 64, so three columns are taken. The other direction is then held against its share:
// with a = 60 the width is 3 * 60 + 2 * 30 = 240, which passes at 30 percent of 800 but not at 25.
QSize ChartLegendNeededSize(int n, int a, int b, int w, int h, int position, int widthShare, int heightShare)
{
    int e = 0, d = 0;
    if (position == 2 || position == 4) {
        bool fits = false;
        for (int i = 1; i <= n; ++i) {
            // The remainder is added whole, not rounded up to one, so f may rise again as i grows:
            // for n = 7 it is 3 at i = 3 and 4 at i = 4.
            const int f = n / i + n % i;
            d = (b / 2) * (f - 1) + b * f;
            if (d < h) {
                const int c = (n + f - 1) / f;
                e = a * c + (a / 2) * (c - 1);
                fits = true;
                break;
            }
        }
        if (!fits)
            e = 0;
        return e <= w * widthShare / 100 ? QSize(e, d) : QSize(0, 0);
    }
    bool fits = false;
    for (int i = 1; i <= n; ++i) {
        const int f = n / i + n % i;
        e = (a / 2) * (f - 1) + a * f;
        if (e < w) {
            const int r = (n + f - 1) / f;
            d = b * r + (b / 2) * (r - 1);
            fits = true;
            break;
        }
    }
    if (!fits)
        d = 0;
    return d <= h * heightShare / 100 ? QSize(e, d) : QSize(0, 0);
}

void CChartLegendWnd::SetItemsTextColor(ChartColour colour)
{
    // Kept as well as passed on, because MakeItem gives it to entries added later.
    m_textColour = colour;
    for (auto* items : {&m_pointItems, &m_seriesItems})
        for (auto& item : *items)
            item->SetTextColor(colour);
}

namespace {

// The item at index, or none past the ends.
CChartLegendItem* LegendItemAt(const std::vector<std::unique_ptr<CChartLegendItem>>& items, int index)
{
    // The sign is tested before the cast, which would turn a negative index into a huge one. The
    // setters ignore a missing item and the getters answer 0, which an existing item's colour may
    // also be.
    return index >= 0 && size_t(index) < items.size() ? items[size_t(index)].get() : nullptr;
}

} // namespace

void CChartLegendWnd::SetSeriesItemColor(ChartColour colour, int index)
{
    if (CChartLegendItem* item = LegendItemAt(m_seriesItems, index))
        item->SetColour(colour);
}

ChartColour CChartLegendWnd::GetSeriesItemColor(int index) const
{
    const CChartLegendItem* item = LegendItemAt(m_seriesItems, index);
    return item ? item->colour() : 0;
}

void CChartLegendWnd::SetPointItemColor(ChartColour colour, int index)
{
    if (CChartLegendItem* item = LegendItemAt(m_pointItems, index))
        item->SetColour(colour);
}

ChartColour CChartLegendWnd::GetPointItemColor(int index) const
{
    const CChartLegendItem* item = LegendItemAt(m_pointItems, index);
    return item ? item->colour() : 0;
}

int CChartLegendWnd::SetFont(uint8_t size, const QString& face, int style)
{
    m_itemFontSize = size;
    m_itemFontFace = face;
    for (auto* items : {&m_pointItems, &m_seriesItems})
        for (auto& item : *items)
            item->SetFont(size, face, style);
    return CChartWnd::SetFont(size, face, style);
}

ChartColour CChartLegendWnd::SetBkColor(ChartColour colour)
{
    // An entry fills its own rectangle before it draws, so it needs its own copy of the background
    // colour.
    for (auto* items : {&m_pointItems, &m_seriesItems})
        for (auto& item : *items)
            item->SetBackColour(colour);
    return CChartWnd::SetBkColor(colour);
}

std::unique_ptr<CChartLegendItem> CChartLegendWnd::MakeItem(const QString& text, ChartColour colour) const
{
    auto item = std::make_unique<CChartLegendItem>(text, QFont());
    // This measures the entry again, so the default font given to the constructor leaves no trace
    // in its size.
    item->SetFont(m_itemFontSize, m_itemFontFace, 0);
    item->SetBackColour(m_bkColour);
    item->SetOutlineColour(m_textColour);
    item->SetTextColor(m_textColour);
    item->SetColour(colour);
    item->shape = 0;
    return item;
}

void CChartLegendWnd::AddSeriesItem(const QString& name, ChartColour colour)
{
    m_seriesItems.push_back(MakeItem(name, colour));
}

void CChartLegendWnd::AddPointItem(const QString& label, ChartColour colour)
{
    m_pointItems.push_back(MakeItem(label, colour));
}

void CChartLegendWnd::RemovePointItem(int index)
{
    if (index < 0 || size_t(index) >= m_pointItems.size())
        throw std::out_of_range("CChartLegendWnd::RemovePointItem");
    // The entries behind the removed one move down by one index.
    m_pointItems.erase(m_pointItems.begin() + index);
}

void CChartLegendWnd::RemoveAll()
{
    m_pointItems.clear();
    m_seriesItems.clear();
}

void CChartLegendWnd::SetMaxShare(uint8_t widthPercent, uint8_t heightPercent)
{
    widthShare = std::min<int>(widthPercent, 100);
    heightShare = std::min<int>(heightPercent, 100);
}

const std::vector<std::unique_ptr<CChartLegendItem>>& CChartLegendWnd::Shown() const
{
    return showPointItems ? m_pointItems : m_seriesItems;
}

void CChartLegendWnd::ShownSizes(int* a, int* b) const
{
    *a = 0;
    *b = 0;
    const auto& items = Shown();
    for (const auto& item : items)
        *a = std::max(*a, item->rect().width());
    // The first entry's height stands for the whole list, since MakeItem and SetFont give the
    // entries the same size and face.
    if (!items.empty())
        *b = items.front()->rect().height();
}

void CChartLegendWnd::Measure(QRect* needed)
{
    const auto& items = Shown();
    // The caller's rectangle is left untouched here, so it must hold a usable value before the
    // call.
    if (items.empty() || m_layoutRect.isEmpty())
        return;
    int a, b;
    ShownSizes(&a, &b);
    const QSize s = ChartLegendNeededSize(int(items.size()), a, b, m_layoutRect.width(),
                                          m_layoutRect.height(), position, widthShare, heightShare);
    *needed = QRect(0, 0, s.width(), s.height());
}

void CChartLegendWnd::Draw(CChartMemDC* target)
{
    QPainter* p = target->painter();
    const QRect client(QPoint(0, 0), target->rect().size());
    // Measure works against this rectangle, so the size it reports follows the last drawing.
    m_layoutRect = client;
    p->fillRect(client, ColorFromRef(m_bkColour));
    const auto& items = Shown();
    const int n = int(items.size());
    // Besides having nothing to draw, an empty list would make f zero and divide by it below.
    if (n == 0 || client.isEmpty())
        return;
    int a, b;
    ShownSizes(&a, &b);
    const int w = client.width(), h = client.height();
    int f = n;
    if (position == 2 || position == 4) {
        // The same search as in ChartLegendNeededSize, but it stops at i = n with one entry per
        // column, and the legend is then drawn even if it is too large.
        for (int i = 1; (b / 2) * (f - 1) + b * f >= h && i < n;) {
            ++i;
            f = n / i + n % i;
        }
        const int c = (n + f - 1) / f;
        int x = (w - (c - 1) * (a / 2) - c * a) / 2;
        // The block is centred as if its columns were full: three entries of 16 in a height of 80
        // start at (80 - 16 - 48) / 2 = 8. A shorter last column starts at the same height.
        const int y0 = (h - (b / 2) * (f - 1) - b * f) / 2;
        int y = y0, inColumn = 0;
        for (const auto& item : items) {
            item->Place({x, y});
            item->Draw(p);
            y += b + b / 2;
            if (++inColumn == f) {
                inColumn = 0;
                y = y0;
                x += a + a / 2;
            }
        }
        return;
    }
    for (int i = 1; a * f + (a / 2) * (f - 1) >= w && i < n;) {
        ++i;
        f = n / i + n % i;
    }
    const int r = (n + f - 1) / f;
    const int x0 = (w - (a / 2) * (f - 1) - a * f) / 2;
    int x = x0, y = (h - (r - 1) * (b / 2) - r * b) / 2, inRow = 0;
    for (const auto& item : items) {
        item->Place({x, y});
        item->Draw(p);
        x += a + a / 2;
        if (++inRow == f) {
            inRow = 0;
            x = x0;
            y += b + b / 2;
        }
    }
}
