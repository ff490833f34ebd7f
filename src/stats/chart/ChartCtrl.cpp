/*
 * Builds a chart widget from four child windows and keeps their data, axis ranges and layout in
 * step. Points go into the series set, which is reached through the plot window like the axes; the
 * legend gets matching entries for series and, outside time charts, for points of series 0.
 * Refresh brings automatic ranges up to date from the set's extent, renders the plot and lays the
 * parts out again. The rectangles of the last layout are kept and Compose paints from them, so a
 * layout must have run before a chart is composed or saved.
 */
#include "stats/chart/ChartCtrl.h"

#include "platform/Clock.h"
#include "stats/chart/ChartLegendWnd.h"
#include "stats/chart/ChartMemDC.h"
#include "stats/chart/ChartPlotWnd.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QtEndian>

#include <algorithm>

namespace {

// Rectangles as the layout computes them: right and bottom lie just outside.
struct Edges
{
    int l = 0, t = 0, r = 0, b = 0;

    QRect ToRect() const
    {
        // Edges that meet or cross become a null rectangle, which Place and Compose take as a part
        // without room.
        if (r <= l || b <= t)
            return {};
        // QRect's right and bottom are its last pixels, hence the less one: l = 0 and r = 100 give
        // a width of 100.
        return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
    }
};

Edges EdgesOf(const QRect& r)
{
    // Left plus width is used because QRect::right() is one less than the outside edge needed
    // here.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void Place(QWidget* w, const QRect& r)
{
    if (!w)
        return;
    // A part without room stays shown at zero size instead of being hidden, so a later layout only
    // has to give it a new rectangle.
    w->setGeometry(r.isNull() ? QRect(0, 0, 0, 0) : r);
    w->show();
}

template <class T> void PutLe(QByteArray& out, T value)
{
    // The bytes come out least significant first on any host. The width written is that of T, so
    // callers name the type: a bare 0 would be written as an int even where the field has two
    // bytes.
    const T le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), sizeof(T));
}

} // namespace

// The legend is placed first, the bands next to it and the plot last, as each step uses edges set
// by the one before. For a 400 x 300 area at 0,0 with both bands, the legend at the bottom and a
// measured height of 30, the legend takes rows 250 to 300, the bottom band 220 to 250, the title 0
// to 30 and the plot 30 to 220.
ChartLayoutRects ComputeChartLayout(const QRect& area, bool titleVisible, bool bottomVisible,
                                    bool legendVisible, int position,
                                    const std::function<QSize(const QRect&)>& measure)
{
    const Edges a = EdgesOf(area);
    const int h = a.b - a.t;
    // Both cuts truncate, and the bottom band gets the odd row: a height of 305 gives 30 and 274,
    // so the title has 30 rows and the bottom band 31.
    const int tenth = int(h * 0.1), nineTenths = int(h * 0.9);
    Edges title = a, bottom = a, legend = a, plot = a;
    if (!legendVisible) {
        legend = {};
    } else {
        Edges lr = a;
        // A legend at the side stands between the bands, so their height is taken off before
        // measuring. At the top or bottom it is measured against the whole area.
        if ((position == 2 || position == 4) && titleVisible)
            lr.t += tenth;
        if ((position == 2 || position == 4) && bottomVisible)
            lr.b -= tenth;
        const QSize needed = measure ? measure(lr.ToRect()) : QSize();
        // The margin of 20 is added only to a legend that needs room; an empty one must not claim
        // a strip of its own.
        const int needH = needed.height() > 0 ? needed.height() + 20 : 0;
        const int needW = needed.width() != 0 ? needed.width() + 20 : 0;
        if (position == 0)
            legend.b = needH;
        else if (position == 1)
            legend.t = h - needH;
        else if (position == 2)
            legend.r = needW;
        else if (position == 4)
            legend.l = (a.r - a.l) - needW;
        if (position == 2 || position == 4) {
            if (titleVisible)
                legend.t = tenth;
            if (bottomVisible)
                legend.b = nineTenths;
        }
    }
    if (!titleVisible)
        title = {};
    else if (legendVisible && position == 0) {
        // The title moves down below a legend at the top, so the legend is the outermost part.
        title.t = legend.b;
        title.b = legend.b + tenth;
    } else {
        title.b = tenth;
    }
    if (!bottomVisible)
        bottom = {};
    else if (legendVisible && position == 1) {
        bottom.b = legend.t;
        bottom.t = legend.t - tenth;
    } else {
        bottom.t = nineTenths;
    }
    if (legendVisible) {
        if (position == 0)
            plot.t = legend.b;
        else if (position == 1)
            plot.b = legend.t;
        else if (position == 2)
            plot.l = legend.r;
        else if (position == 4)
            plot.r = legend.l;
    }
    // This comes after the legend's edges on purpose: with a top legend ending at 50 and a title
    // from 50 to 80, the plot has to start at 80, not at 50.
    if (titleVisible)
        plot.t = title.b;
    if (bottomVisible)
        plot.b = bottom.t;
    return {title.ToRect(), bottom.ToRect(), legend.ToRect(), plot.ToRect()};
}

CChartCtrl::CChartCtrl(QWidget* parent) : QWidget(parent)
{
    // The parts are children of this widget, so Qt deletes them with it and the destructor has
    // nothing to free.
    m_plot = new CChartPlotWnd(this);
    m_title = new CChartLabelWnd(this);
    m_bottom = new CChartLabelWnd(this);
    m_legend = new CChartLegendWnd(this);
    for (CChartWnd* part : std::initializer_list<CChartWnd*>{m_plot, m_title, m_bottom, m_legend}) {
        part->SetFont(10, QStringLiteral("Arial"), 0);
        part->SetTextColor(0xFFFFFF);
        part->SetBkColor(0);
    }
    m_legend->SetMaxShare(20, 10);
    // The plot's signals are passed on, so an owner connects to the control alone. A dragged view
    // needs a full Refresh because the ranges and the layout may have to follow it.
    connect(m_plot, &CChartPlotWnd::getPopupText, this, &CChartCtrl::getPopupText);
    connect(m_plot, &CChartPlotWnd::pointDoubleClicked, this, &CChartCtrl::pointDoubleClicked);
    connect(m_plot, &CChartPlotWnd::viewDragged, this, &CChartCtrl::Refresh);
}

CChartCtrl::~CChartCtrl() = default;

CChartAxes& CChartCtrl::axes() const
{
    return m_plot->axes();
}

CChartSeriesSet& CChartCtrl::seriesSet() const
{
    return m_plot->seriesSet();
}

bool CChartCtrl::Bordered() const
{
    // The border flag is kept in the plot's style but concerns the whole control. RecalcLayout and
    // paintEvent both ask here, so the inset and the drawn frame agree; after a style change a new
    // layout is needed.
    return m_plot->style & 0x1;
}

void CChartCtrl::SetChartType(int kind)
{
    static const int linePresets[] = {16, 31, 61, 121, 301, 601};
    static const int areaPresets[] = {17, 32, 62, 122, 302, 602};
    // The depth and angle setters below return early for flat kinds. Clearing the old kind first
    // lets them through; otherwise a change from kind 1 to kind 2 would leave the depth as it was.
    m_kind = 0;
    int preset = kind;
    if (kind == 2 || kind == 6) {
        Set3DDepth(50);
        SetViewAngleX(50);
        SetViewAngleY(50);
        axes().SetFlags(0x100001E3);
    } else {
        // A bare 256 or 512 carries no window size, so each is replaced by the smallest preset of
        // its family.
        if (kind == 256)
            preset = 16;
        else if (kind == 512)
            preset = 17;
        Set3DDepth(0);
        SetViewAngleX(0);
        SetViewAngleY(0);
    }
    int chartFlags = (kind == 5 || kind == 6 || kind == 8) ? 0x2 : 0x1;
    // A preset is remembered as its family while the plot gets the preset itself: 61 sets m_kind
    // to 256 and the plot's kind to 61. The rest of this class therefore only has to test for 256
    // and 512.
    if (std::find(std::begin(linePresets), std::end(linePresets), preset) != std::end(linePresets)) {
        chartFlags |= 0x100;
        m_kind = 256;
    } else if (std::find(std::begin(areaPresets), std::end(areaPresets), preset) != std::end(areaPresets)) {
        chartFlags |= 0x200;
        m_kind = 512;
    } else {
        m_kind = kind;
    }
    axes().SetFlags(kChartFlagsChart | chartFlags);
    m_plot->SetKind(preset);
}

int CChartCtrl::AddSeries(const QString& name, ChartColour colour)
{
    m_legend->AddSeriesItem(name, colour);
    return seriesSet().AddSeries(name, colour);
}

bool CChartCtrl::AddPoint(CChartPoint& point, int series)
{
    // Time charts scroll, so their points get no legend entries; for the other kinds the points of
    // series 0 do.
    const bool time = m_kind == 256 || m_kind == 512;
    if (series == 0 && !time)
        m_legend->AddPointItem(point.label, point.colour);
    const bool dropped = seriesSet().AddPoint(point, series);
    // When the series drops its oldest point, the oldest legend entry goes too, which keeps
    // entries and points at the same positions.
    if (series == 0 && dropped && !time && !m_legend->pointItems().empty())
        m_legend->RemovePointItem(0);
    axes().alignTimeLabels = dropped ? 1 : 0;
    return dropped;
}

void CChartCtrl::SetBackColor(ChartColour colour)
{
    for (CChartWnd* part : std::initializer_list<CChartWnd*>{m_title, m_bottom, m_legend, m_plot})
        part->SetBkColor(colour);
}

void CChartCtrl::SetAxisRange(int axis, double minimum, double maximum)
{
    // Clearing 0x100 turns automatic ranging off for this axis; otherwise the next Refresh would
    // replace the range set here. The axis selector is put back in because SetFlags needs to know
    // which axis is meant.
    axes().SetFlags((axes().GetFlags(axis) & ~0x100) | axis);
    axes().SetRange(axis, minimum, maximum);
    // The series set holds its own copy of the shift, so it is taken over after each SetRange,
    // here and in AutoRange.
    if (axis == kChartAxisX)
        seriesSet().xOffset = axes().xShift;
    else
        seriesSet().yOffset = axes().yShift;
    m_plot->update();
}

void CChartCtrl::SetAxisStyle(int flags)
{
    // Flags without the X selector are taken to mean the Y axis.
    if (!(flags & kChartAxisX))
        flags |= kChartAxisY;
    axes().SetFlags(flags);
    if (flags & 0x100)
        AutoRange(flags);
}

void CChartCtrl::Set3DDepth(int depth)
{
    if (m_kind == 1 || m_kind == 3 || m_kind == 5 || m_kind == 256 || m_kind == 512 || m_kind == 513)
        return;
    // The depth is stored in one byte. Clamping first makes 300 become 255, where the cast alone
    // would wrap it to 44.
    axes().depth3D = uint8_t(std::clamp(depth, 0, 255));
    m_plot->update();
}

void CChartCtrl::SetViewAngleX(double angle)
{
    if (m_kind == 1 || m_kind == 3 || m_kind == 5 || m_kind == 256 || m_kind == 512 || m_kind == 513)
        return;
    axes().xViewAngle = angle;
    m_plot->update();
}

void CChartCtrl::SetViewAngleY(double angle)
{
    if (m_kind == 1 || m_kind == 3 || m_kind == 5 || m_kind == 256 || m_kind == 512 || m_kind == 513)
        return;
    axes().yViewAngle = angle;
    m_plot->update();
}

// Works on the axes selected in flags, so one call can do both. Kinds other than lines, areas and
// the two time kinds keep their X range.
void CChartCtrl::AutoRange(int flags)
{
    CChartAxes& ax = axes();
    CChartSeriesSet& set = seriesSet();
    const int kind = set.kind();
    if (flags & kChartAxisX) {
        if (kind == 1 || kind == 513) {
            // X counts points from 0, so the last one lies at the count less one: 24 points give
            // 23, rounded up to 30, with steps of 3 and 6.
            double minimum = 0, maximum = ChartRoundNice(set.GetMaxPointCount() - 1, 0);
            const double span = maximum;
            ax.SetRange(kChartAxisX, minimum, maximum);
            set.xOffset = ax.xShift;
            ax.SetSteps(kChartAxisX, span * 0.1, span * 0.2);
        } else if (kind == 256 || kind == 512) {
            double minimum = set.extent().xMin, maximum = set.extent().xMax;
            // A minimum above the maximum marks an extent that no point has reached. The current
            // time then stands in for both ends.
            if (minimum > maximum + kChartEpsilon)
                minimum = maximum = double(Now().toSecsSinceEpoch());
            ax.SetRange(kChartAxisX, minimum, maximum);
            set.xOffset = ax.xShift;
            ax.SetSteps(kChartAxisX, 1.0, 10.0);
        }
    }
    if (flags & kChartAxisY) {
        // With 0x200 the axis starts at 0 whatever the lowest value is.
        double minimum = (flags & 0x200) ? 0 : set.extent().yMin;
        double maximum = set.extent().yMax;
        // A chart without points has no extent: its range is 0 (the reset extent would map
        // through an infinite span).
        if (minimum > maximum + kChartEpsilon)
            minimum = maximum = 0;
        // The ends are rounded outwards so that the data fits between them: values from 13 to 47
        // give an axis from 10 to 50 with steps of 5 and 10.
        minimum = ChartRoundNice(minimum, 1);
        maximum = ChartRoundNice(maximum, 0);
        ax.SetRange(kChartAxisY, minimum, maximum);
        set.yOffset = ax.yShift;
        ax.SetSteps(kChartAxisY, maximum * 0.1, maximum * 0.2);
    }
}

void CChartCtrl::RecalcLayout(const QRect* area)
{
    QRect a = rect();
    // The frame drawn by paintEvent is two pixels wide, and child windows would cover it. An area
    // passed by the caller replaces this inset rectangle altogether.
    if (Bordered())
        a = a.adjusted(2, 2, -2, -2);
    if (area)
        a = *area;
    m_legend->SetLayoutRect(a);
    m_legend->position = legendPosition;
    m_rects = ComputeChartLayout(a, titleVisible, bottomVisible, legendVisible, legendPosition,
                                 [this](const QRect& lr) {
                                     // Called only for a visible legend. The legend has to know
                                     // its rectangle before Measure, and for a side legend this is
                                     // the one shortened by the bands.
                                     m_legend->SetLayoutRect(lr);
                                     QRect needed;
                                     m_legend->Measure(&needed);
                                     return needed.size();
                                 });
    Place(m_legend, m_rects.legend);
    Place(m_title, m_rects.title);
    Place(m_bottom, m_rects.bottom);
    Place(m_plot, m_rects.plot);
}

// Both ranges are settled before the plot renders, so it draws with current scales. An axis
// without 0x100 keeps the range given to SetAxisRange.
void CChartCtrl::Refresh()
{
    const int x = axes().GetFlags(kChartAxisX);
    axes().SetFlags(x | kChartAxisX);
    if (x & 0x100)
        AutoRange(x | kChartAxisX);
    const int y = axes().GetFlags(kChartAxisY);
    axes().SetFlags(y | kChartAxisY);
    if (y & 0x100)
        AutoRange(y | kChartAxisY);
    for (QWidget* part : std::initializer_list<QWidget*>{m_title, m_bottom, m_legend, m_plot})
        part->update();
    m_plot->Render();
    RecalcLayout();
}

void CChartCtrl::Redraw(bool erase)
{
    // Only schedules repaints; unlike Refresh it leaves the ranges alone. The layout is redone
    // just when erase is set.
    for (QWidget* part : std::initializer_list<QWidget*>{m_title, m_bottom, m_legend, m_plot})
        part->update();
    if (erase)
        RecalcLayout();
}

QImage CChartCtrl::Compose()
{
    // At least one pixel each way, because a painter cannot work on an empty image.
    QImage composed(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    composed.fill(Qt::black);
    QPainter p(&composed);
    const std::pair<CChartWnd*, QRect> parts[] = {{m_title, m_rects.title},
                                                  {m_plot, m_rects.plot},
                                                  {m_legend, m_rects.legend},
                                                  {m_bottom, m_rects.bottom}};
    // Each part draws into a bitmap of its own size, which is then copied to its place in the
    // layout. Area that no part covers stays black.
    for (const auto& [part, r] : parts) {
        if (r.isEmpty())
            continue;
        CChartMemDC dc;
        dc.Init(r);
        part->Draw(&dc);
        dc.Close();
        p.drawImage(r.topLeft(), dc.image());
    }
    return composed;
}

int CChartCtrl::SaveBitmap(const QString& path)
{
    return WriteChartBmp(Compose(), path) ? 0 : 1;
}

bool WriteChartBmp(const QImage& image, const QString& path)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    // BMP rows are padded to a multiple of four bytes: 5 pixels are 120 bits, giving a stride of
    // 16 bytes, 15 of colour and 1 of padding.
    const int stride = ((w * 24 + 31) / 32) * 4;
    const quint32 imageSize = quint32(stride) * quint32(h);
    QByteArray out;
    out.reserve(int(54 + imageSize));
    out.append("BM", 2);
    // The file size: a 14-byte file header, a 40-byte info header and the pixels.
    PutLe<quint32>(out, 40 + imageSize + 14);
    PutLe<quint16>(out, 0);
    PutLe<quint16>(out, 0);
    PutLe<quint32>(out, 54);
    PutLe<quint32>(out, 40);
    PutLe<qint32>(out, w);
    PutLe<qint32>(out, h);
    PutLe<quint16>(out, 1);
    PutLe<quint16>(out, 24);
    PutLe<quint32>(out, 0); // BI_RGB
    PutLe<quint32>(out, imageSize);
    // Resolution in both directions, colours used and important colours; zero is valid for each in
    // a 24-bit image.
    for (int i = 0; i < 4; ++i)
        PutLe<quint32>(out, 0);
    // One buffer serves every row. The loop writes only the first 3 * w bytes, so the padding
    // keeps its zeros.
    QByteArray row(stride, '\0');
    // A positive height in the header means that the bottom row comes first.
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            row[3 * x] = char(qBlue(line[x]));
            row[3 * x + 1] = char(qGreen(line[x]));
            row[3 * x + 2] = char(qRed(line[x]));
        }
        out.append(row);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // QFile buffers what it is given, so a failed write may show only at the flush; both results
    // count.
    return file.write(out) == out.size() && file.flush();
}

void CChartCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CChartCtrl::paintEvent(QPaintEvent*)
{
    // Draws a sunken frame of two nested one-pixel lines, dark at the top and left, light at the
    // bottom and right. The light lines come second and so own the corners they share with the
    // dark ones.
    if (!Bordered())
        return;
    QPainter p(this);
    const QRect r = rect();
    p.setPen(QColor(160, 160, 160));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(105, 105, 105));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
    p.setPen(Qt::white);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(QColor(227, 227, 227));
    p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
    p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
}

void CChartCtrl::mousePressEvent(QMouseEvent* event)
{
    // Right clicks go on to the owner; the rest stop at the chart.
    if (event->button() == Qt::RightButton)
        event->ignore();
    else
        event->accept();
}

void CChartCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click beside every point goes on to the owner.
    event->ignore();
}
