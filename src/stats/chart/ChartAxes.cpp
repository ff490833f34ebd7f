/*
 * Keeps the ranges, steps and flags of a chart's two axes and paints everything around the data.
 * Ranges are stored shifted, so data must be shifted alike before XPixel and YPixel map them,
 * while labels subtract the shift again. Draw measures the labels, shrinks plotRect to make room
 * for them and the captions, widens label steps that would crowd, then paints labels, walls, grid
 * and ticks. The mapping depends on plotRect, so pixel positions of the data hold only after Draw
 * has settled it.
 */
#include "stats/chart/ChartAxes.h"

#include "platform/ColorRef.h"
#include "stats/chart/ChartMemDC.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Loops over axis values stop here, whatever steps a caller gives.
constexpr int kMaxAxisSteps = 5000;

// Calls f(v) for v = from, from + step, ... up to `to`. Each value is computed from its index and
// the end is given a little slack, so that rounding in the steps never drops the last value.
template <class F> void ForEachStep(double from, double to, double step, F f)
{
    // Written as a negation so that a NaN step is refused along with zero and negative ones; the
    // callback is then never called.
    if (!(step > 0))
        return;
    // For 0 to 0.3 in steps of 0.1 the last value computes as slightly more than 0.3, and without
    // the slack it would be lost.
    const double end = to + step * 1e-9;
    for (int k = 0; k < kMaxAxisSteps; ++k) {
        const double v = from + k * step;
        if (v > end)
            break;
        f(v);
    }
}

bool IsTimeAxis(int chartFlags)
{
    // Either of the two bits 0x100 and 0x200 is enough.
    return (chartFlags & 0x300) != 0;
}

// strftime-style time format of the time axes ("%H:%M:%S") in Qt's terms.
QString QtTimeFormat(const QString& format)
{
    QString out;
    for (int i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size()) {
            const QChar c = format[++i];
            if (c == u'H')
                out += QStringLiteral("HH");
            else if (c == u'M')
                out += QStringLiteral("mm");
            else if (c == u'S')
                out += QStringLiteral("ss");
            else if (c == u'Y')
                out += QStringLiteral("yyyy");
            else if (c == u'm')
                out += QStringLiteral("MM");
            else if (c == u'd')
                out += QStringLiteral("dd");
            else
                out += c;
        } else if (format[i].isLetter()) {
            // Qt reads bare letters as format codes, so a literal letter is quoted: "%Hh" becomes
            // "HH'h'".
            out += u'\'' + QString(format[i]) + u'\'';
        } else {
            out += format[i];
        }
    }
    return out;
}

QSize TextSize(QPainter* p, const QString& text)
{
    const QFontMetrics fm = p->fontMetrics();
    // The height comes from the font and not from the text, so the measuring loops in Draw may
    // keep whichever height they saw last.
    return {fm.horizontalAdvance(text), fm.height()};
}

} // namespace

QString ChartFormatValue(const QString& format, double value)
{
    // Only formats of one double are accepted; anything else prints the plain value.
    const QByteArray f = format.toUtf8();
    int conversions = 0;
    bool ok = true;
    for (int i = 0; i < f.size(); ++i) {
        if (f[i] != '%')
            continue;
        // A doubled percent sign prints as one and takes no argument, so both characters are
        // passed over without counting.
        if (i + 1 < f.size() && f[i + 1] == '%') {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < f.size() && (std::isdigit(uchar(f[j])) || f[j] == '.' || f[j] == '-' || f[j] == '+'))
            ++j;
        // Length modifiers, * and types such as d or s all end up here. They would make asprintf
        // read an argument of another type or one that was not passed.
        if (j >= f.size() || !std::strchr("fFeEgG", f[j]))
            ok = false;
        ++conversions;
        i = j;
    }
    // "%.2f%%" with 12.5 gives "12.50%", whereas "%d", a text without a conversion or one with two
    // of them falls back to the plain number.
    if (!ok || conversions != 1)
        return QString::number(value);
    return QString::asprintf(f.constData(), value);
}

void CChartAxes::SetRange(int axis, double& minimum, double& maximum)
{
    // A single value gives no span, so the range is opened a little on both sides. The caller's
    // variables are changed too.
    if (minimum == maximum) {
        minimum -= kChartEpsilon;
        maximum += kChartEpsilon;
        // Away from 0 the tolerance is lost in the value itself; a zero span would divide the
        // mapping by zero, so the range opens by the nearest representable values instead.
        if (minimum == maximum) {
            minimum = std::nextafter(minimum, -std::numeric_limits<double>::infinity());
            maximum = std::nextafter(maximum, std::numeric_limits<double>::infinity());
        }
    }
    double shift = 0;
    if (axis & kChartAxisX) {
        // X moves only when it starts below zero: -5 to 15 becomes 0 to 20 with a shift of 5,
        // while 3 to 8 stays as it is.
        shift = minimum < 0 ? -minimum : 0;
        xShift = shift;
        xMin = minimum + shift;
        xMax = maximum + shift;
    } else if (axis & kChartAxisY) {
        // The old range is kept before it is overwritten.
        prevYMin = yMin;
        prevYMax = yMax;
        // Y is moved to start at 0 in every case: 20 to 50 becomes 0 to 30 with a shift of -20,
        // and -10 to 30 becomes 0 to 40 with a shift of 10.
        shift = -minimum;
        yShift = shift;
        yMin = 0;
        yMax = maximum - minimum;
    }
    minimum += shift;
    maximum += shift;
}

void CChartAxes::SetSteps(int axis, double major, double label)
{
    if (axis & kChartAxisX) {
        xMajorStep = major;
        xLabelStep = label;
    } else if (axis & kChartAxisY) {
        yMajorStep = major;
        yLabelStep = label;
    }
}

int CChartAxes::GetFlags(int which) const
{
    // The selector is compared as a whole value, not by bits as in the setters, so a combination
    // of axes returns 0.
    if (which == kChartAxisX)
        return xFlags;
    if (which == kChartAxisY)
        return yFlags;
    if (which == kChartFlagsChart)
        return chartFlags;
    return 0;
}

void CChartAxes::SetFlags(int flags)
{
    // A set top bit makes the value negative and marks it as chart flags; the marker is stripped
    // before storing. Otherwise the axis bits choose the target, and a value with both bits sets
    // both axes.
    if (flags < 0) {
        chartFlags = flags & 0x7FFFFFFF;
    } else {
        if (flags & kChartAxisX)
            xFlags = flags & 0x0FFFFFFF;
        if (flags & kChartAxisY)
            yFlags = flags & 0x0FFFFFFF;
    }
    // Runs on every call while the chart has a time axis, even one that sets only axis flags, so a
    // custom x format must be set after SetFlags.
    if (IsTimeAxis(chartFlags))
        xLabelFormat = QStringLiteral("%H:%M:%S");
}

void CChartAxes::SetLabelFormat(int axis, const QString& format)
{
    if (axis & kChartAxisX)
        xLabelFormat = format;
    else if (axis & kChartAxisY)
        yLabelFormat = format;
}

void CChartAxes::SetPenColour(ChartColour colour)
{
    axisColour = colour;
}

double CChartAxes::Dx3D() const
{
    // Horizontal offset of the back plane from the front plane. The default depth of 30 at 30
    // degrees gives about 15 pixels.
    return depth3D * std::sin(xViewAngle * M_PI / 180.0);
}

double CChartAxes::Dy3D() const
{
    return depth3D * std::sin(yViewAngle * M_PI / 180.0);
}

int CChartAxes::XPixel(double x) const
{
    const int l = plotRect.left();
    const int r = plotRect.left() + plotRect.width();
    // The depth offset is taken off the width so the shifted back plane still fits. With depth 0,
    // left 100, width 200 and a range of 0 to 10, x = 5 lands on 200. The range must not be empty,
    // which SetRange ensures.
    return l + int((r - l - Dx3D()) / (xMax - xMin) * (x - xMin));
}

int CChartAxes::YPixel(double y) const
{
    const int t = plotRect.top();
    const int b = plotRect.top() + plotRect.height();
    // Pixels grow downwards, so the divisor is negative and larger values land higher. With depth
    // 0, top 50, height 100 and a range of 0 to 10, 0 maps to 150 and 10 to 50.
    return int((b - t - Dy3D()) / (yMin - yMax) * (y - yMin) + b);
}

QString CChartAxes::XLabel(double v) const
{
    // On a time axis the value is taken as seconds since the epoch, and the shift is not
    // subtracted.
    if (IsTimeAxis(chartFlags))
        return QDateTime::fromSecsSinceEpoch(qint64(v)).toString(QtTimeFormat(xLabelFormat));
    return ChartFormatValue(xLabelFormat, v - xShift);
}

QString CChartAxes::YLabel(double v) const
{
    return ChartFormatValue(yLabelFormat, v - yShift);
}

int CChartAxes::TimeLabelSpacing() const
{
    // Smallest multiple of 5 seconds that is not below the step in use: 1 gives 5 and 8 gives 10.
    // Labels and grid lines share it, so they coincide.
    int s = 5;
    while (s < xLabelStepInUse)
        s += 5;
    return s;
}

void CChartAxes::Draw(CChartMemDC* target, QRect* plot)
{
    m_target = target;
    QPainter* p = target->painter();
    p->setPen(QPen(ColorFromRef(axisColour), 1));
    p->setFont(horizontalFont);
    // Without a usable rectangle only the pen and font have been set, and plotRect keeps its
    // previous value.
    if (!plot || plot->isEmpty())
        return;
    plotRect = *plot;
    target->textColour = ColorFromRef(axisColour);
    // plotRect has been stored by now, so the mapping works over the full rectangle even when no
    // axes are drawn.
    if (!(chartFlags & 0x1)) {
        *plot = plotRect;
        return;
    }
    const bool time = IsTimeAxis(chartFlags);
    const bool xLabels = xFlags & 0x10, yLabels = yFlags & 0x10;
    const bool xUsual = xFlags & 0x80, yUsual = yFlags & 0x80;

    // Widest labels.
    int wx = 0, hx = 0, wy = 0, hy = 0;
    {
        // A time axis is measured second by second, whatever xLabelStep says.
        const double step = time ? 1.0 : xLabelStep;
        ForEachStep(xMin, xMax, step, [&](double v) {
            const QSize s = TextSize(p, XLabel(v));
            wx = std::max(wx, s.width());
            hx = s.height();
        });
        ForEachStep(yMin, yMax, yLabelStep, [&](double v) {
            const QSize s = TextSize(p, YLabel(v));
            wy = std::max(wy, s.width());
            hy = s.height();
        });
    }
    int l = plotRect.left(), t = plotRect.top();
    int r = l + plotRect.width(), b = t + plotRect.height();
    // Kept because l moves inwards for the labels, while the y caption is placed from the original
    // edge.
    const int windowLeft = l;
    // The label side gives up a line height plus the widest y label. The other side gives up half
    // an x label, since the label at the end of the axis is centred on it and sticks out.
    if (yLabels) {
        if (yUsual) {
            l += hy + wy;
            r -= wx / 2;
        } else {
            r -= hy + wy;
            l += wx / 2;
        }
    } else if (xLabels) {
        l += wx / 2;
        r -= wx / 2;
    }

    // Captions.
    int yCaptionHeight = 0;
    if (!yCaption.isEmpty()) {
        p->setFont(verticalFont);
        const QSize s = TextSize(p, yCaption);
        const int w = s.height(), h = s.width(); // turned upright
        yCaptionHeight = w;
        const int top = t + (b - t - h) / 2;
        p->save();
        p->setPen(ColorFromRef(axisColour));
        if (yUsual) {
            p->translate(windowLeft + 7 + w, top + h);
            l += 2 * w - 7;
        } else {
            p->translate(r - w + w, top + h);
            r -= 2 * w;
        }
        p->rotate(-90);
        // After the quarter turn, local x runs up the screen and local y runs to the right. The
        // box therefore extends from the translated origin upwards by h and leftwards by w.
        p->drawText(QRect(0, -w, h, w), Qt::AlignBottom | Qt::TextSingleLine, yCaption);
        p->restore();
        p->setFont(horizontalFont);
    }
    if (!xCaption.isEmpty()) {
        const QSize s = TextSize(p, xCaption);
        const int left = l + (r - l - s.width()) / 2;
        QRect box;
        if (xUsual) {
            box = QRect(left, b - s.height(), s.width(), s.height());
            b -= 2 * s.height();
        } else {
            box = QRect(left, t + 10, s.width(), s.height());
            t += 2 * s.height();
        }
        p->setPen(ColorFromRef(axisColour));
        p->drawText(box, Qt::AlignVCenter | Qt::AlignRight, xCaption);
    }
    if (xLabels) {
        if (xUsual) {
            b -= 2 * hx;
            // The topmost y label is centred on its value, so half of it reaches above the plot
            // and needs this room.
            if (yLabels)
                t += hy;
        } else {
            t += 2 * hx;
            if (yLabels)
                b -= hy;
        }
    }
    // A QRect built from two points includes both, hence the -1, which makes its width exactly r -
    // l.
    plotRect = QRect(QPoint(l, t), QPoint(r - 1, b - 1));

    // Label steps in use.
    xLabelStepInUse = time ? 1.0 : xLabelStep;
    if (xLabelStepInUse > 0) {
        int n = int((xMax - xMin) / xLabelStepInUse);
        // Doubles the step until the widest labels fit side by side. With labels 40 wide, 300
        // pixels and a range of 100, step 5 needs 800 and step 10 needs 400, so step 20 with 200
        // is used. It also ends once the step exceeds the range.
        while (n >= 1 && double(wx) * n > XPixel(xMax) - XPixel(xMin)) {
            xLabelStepInUse *= 2;
            n = int((xMax - xMin) / xLabelStepInUse);
        }
    }
    yLabelStepInUse = yLabelStep;
    if (yLabelStepInUse > 0) {
        int n = int((yMax - yMin) / yLabelStepInUse);
        // The same doubling for y, with one and a half line heights allowed per label.
        while (n >= 1 && hy * n * 1.5 > YPixel(yMin) - YPixel(yMax)) {
            yLabelStepInUse *= 2;
            n = int((yMax - yMin) / yLabelStepInUse);
        }
    }

    p->setPen(QPen(ColorFromRef(axisColour), 1));
    // Labels go first because DrawLabels may still shrink plotRect, which the other three map
    // into. Walls come before grid and ticks, as their fill would cover them.
    DrawLabels(target, wx, hx, wy, hy, yCaptionHeight);
    DrawWalls(target);
    DrawGrid(target);
    DrawTicks(target);
    *plot = plotRect;
}

void CChartAxes::DrawLabels(CChartMemDC* target, int wx, int hx, int wy, int hy, int yCaptionHeight)
{
    QPainter* p = target->painter();
    const bool xLabels = xFlags & 0x10, yLabels = yFlags & 0x10;
    const bool xUsual = xFlags & 0x80, yUsual = yFlags & 0x80;
    const int dx = int(Dx3D()), dy = int(Dy3D());
    // With ticks but no labels nothing has been reserved yet, so 10 pixels are set aside; an
    // outward tick reaches at most 8.
    if (!xLabels && !yLabels && (xFlags & 0xC)) {
        QRect r = plotRect;
        if (xUsual)
            r.setBottom(r.bottom() - 10);
        else
            r.setTop(r.top() + 10);
        plotRect = r;
        return;
    }
    const int b = plotRect.top() + plotRect.height();
    p->setPen(ColorFromRef(axisColour));
    if (xLabels) {
        const int row = xUsual ? b + hx / 2 + 3 : int(plotRect.top() - 1.5 * hx - 3);
        // A start far to the left lets the first label through, and halving the minimum keeps it
        // well clear of integer overflow.
        int lastRight = std::numeric_limits<int>::min() / 2;
        auto place = [&](double v) {
            const QString text = XLabel(v);
            const QSize s = TextSize(p, text);
            const int cx = XPixel(v) + (xUsual ? 0 : dx);
            const QRect box(cx - s.width() / 2, row, s.width(), s.height());
            // A label that would start within 10 pixels of the last one drawn is skipped, so
            // earlier labels win over later ones.
            if (box.left() > lastRight + 10) {
                p->drawText(box, Qt::AlignVCenter | Qt::AlignHCenter, text);
                lastRight = box.left() + box.width();
            }
        };
        if (IsTimeAxis(chartFlags)) {
            const int s = TimeLabelSpacing();
            double v = xMin;
            // Moves the first label up to a multiple of the spacing: with 5, a start of 103
            // becomes 105.
            if (alignTimeLabels)
                v = std::ceil(xMin / s) * s;
            // Stops short of xMax, which gets its own label below unless that would crowd the
            // previous one.
            for (int n = 0; v < xMax && n < kMaxAxisSteps; v += s, ++n)
                place(v);
            place(xMax);
        } else {
            ForEachStep(xMin, xMax, xLabelStepInUse, place);
        }
    }
    if (yLabels && yLabelStepInUse > 0) {
        const int x0 =
            yUsual ? hy / 2 - 2 + 2 * yCaptionHeight : plotRect.left() + plotRect.width() + wy / 2 - 3;
        ForEachStep(yMin, yMax, yLabelStepInUse, [&](double v) {
            const QString text = YLabel(v);
            const QSize s = TextSize(p, text);
            // On the opposite side the labels belong to the back plane, which lies dy higher.
            const int cy = YPixel(v) - (yUsual ? 0 : dy);
            p->drawText(QRect(x0, cy - s.height() / 2, wy, s.height()), Qt::AlignRight | Qt::AlignVCenter,
                        text);
        });
    }
    p->setPen(QPen(ColorFromRef(axisColour), 1));
}

void CChartAxes::DrawWalls(CChartMemDC* target)
{
    QPainter* p = target->painter();
    const int l = plotRect.left(), t = plotRect.top();
    const int r = l + plotRect.width(), b = t + plotRect.height();
    const int dx = int(Dx3D()), dy = int(Dy3D());
    const bool fill = wallColour != kChartNoWalls;
    const QPen pen(ColorFromRef(axisColour), 1);
    // Fills without an outline, then restores the axis pen and an empty brush for the outlines
    // that follow. Without a wall colour only those outlines remain.
    auto filled = [&](const QPolygon& poly, ChartColour c) {
        if (!fill)
            return;
        p->setPen(Qt::NoPen);
        p->setBrush(ColorFromRef(c));
        p->drawPolygon(poly);
        p->setBrush(Qt::NoBrush);
        p->setPen(pen);
    };
    if (dy > 0 || (xFlags & 0x80)) {
        // The floor joins the front bottom edge to the back one, which is moved right by dx and up
        // by dy. It is darkened once and the side wall twice, so the back wall is the lightest.
        const QPolygon floor({{l, b}, {r - dx, b}, {r, b - dy}, {l + dx, b - dy}});
        filled(floor, ChartDarken(wallColour));
        p->drawPolyline(floor);
    } else {
        p->drawLine(l, t, r, t);
    }
    if (dx > 0 || (yFlags & 0x80)) {
        const QPolygon wall({{l, b}, {l, t + dy}, {l + dx, t}, {l + dx, b - dy}});
        filled(wall, ChartDarken(ChartDarken(wallColour)));
        p->drawPolyline(wall);
    } else {
        p->drawLine(r, b, r, t);
    }
    filled(QPolygon({{l + dx, t}, {r, t}, {r, b - dy}, {l + dx, b - dy}}), wallColour);
}

void CChartAxes::DrawGrid(CChartMemDC* target)
{
    QPainter* p = target->painter();
    const int l = plotRect.left(), t = plotRect.top();
    const int r = l + plotRect.width(), b = t + plotRect.height();
    const int dx = int(Dx3D()), dy = int(Dy3D());
    if (xFlags & 0x60) {
        // The major step wins when both grid bits are set.
        const double step = (xFlags & 0x40) ? xMajorStep : xLabelStepInUse;
        auto line = [&](double v) {
            const int x = XPixel(v);
            // Each line runs down the back wall and then across the floor to the front edge.
            p->drawPolyline(QPolygon({{x + dx, t}, {x + dx, b - dy}, {x, b}}));
        };
        if (IsTimeAxis(chartFlags)) {
            // Time grid lines use the start and spacing of the labels and are left out when the
            // labels are off.
            if (xFlags & 0x10) {
                const int s = TimeLabelSpacing();
                double v = alignTimeLabels ? std::ceil(xMin / s) * s : xMin;
                for (int n = 0; v <= xMax && n < kMaxAxisSteps; v += s, ++n)
                    line(v);
            }
        } else {
            ForEachStep(xMin, xMax, step, line);
        }
        const int x1 = XPixel(xMax);
        p->drawLine(x1 + dx, t, x1 + dx, b - dy);
    }
    if (yFlags & 0x60) {
        const double step = (yFlags & 0x40) ? yMajorStep : yLabelStepInUse;
        auto line = [&](int y) { p->drawPolyline(QPolygon({{r, y - dy}, {l + dx, y - dy}, {l, y}})); };
        double last = yMin;
        ForEachStep(yMin, yMax, step, [&](double v) {
            line(YPixel(v));
            last = v;
        });
        // The original zero lies at yShift after shifting. For a range of -10 to 30 the shift is
        // 10, the test gives -10, and the line is drawn at 10.
        if ((yFlags & 0x400) && yMin - yShift < 0)
            line(YPixel(yShift));
        // Closes the grid at the top unless the last step already fell on that pixel.
        if (YPixel(last) != YPixel(yMax))
            line(YPixel(yMax));
    }
}

void CChartAxes::DrawTicks(CChartMemDC* target)
{
    QPainter* p = target->painter();
    const int l = plotRect.left(), t = plotRect.top();
    const int r = l + plotRect.width(), b = t + plotRect.height();
    const int dx = int(Dx3D()), dy = int(Dy3D());
    if (xFlags & 0xC) {
        const bool bottom = xFlags & 0x80;
        const int edge = bottom ? b : t;
        // Outward and inward parts add up, so with both bits set a tick crosses the edge and is 10
        // pixels long.
        const int out = (xFlags & 0x8) ? 5 : 0, in = (xFlags & 0x4) ? 5 : 0;
        auto tick = [&](double v, int extra) {
            const int x = XPixel(v) + (bottom ? 0 : dx);
            if (bottom)
                p->drawLine(x, edge + out + extra, x, edge - in);
            else
                p->drawLine(x, edge - out - extra, x, edge + in);
        };
        if (IsTimeAxis(chartFlags)) {
            int n = 0;
            // One tick per whole second, with those divisible by 5 three pixels longer; flag 0x2
            // lengthens them all.
            for (double v = std::ceil(xMin); v <= xMax && n < kMaxAxisSteps; v += 1, ++n)
                tick(v, ((xFlags & 0x2) || qint64(v) % 5 == 0) ? 3 : 0);
        } else {
            // The major step takes precedence over the label step. With neither bit set, only the
            // two ends of the axis get a tick.
            const double step = (xFlags & 0x2) ? xMajorStep : (xFlags & 0x1) ? xLabelStep : 0;
            if (step > 0) {
                ForEachStep(xMin, xMax, step, [&](double v) { tick(v, 0); });
            } else {
                tick(xMin, 0);
            }
        }
        tick(xMax, 0);
    }
    if (yFlags & 0xC) {
        const bool left = yFlags & 0x80;
        const int edge = left ? l : r;
        const int out = (yFlags & 0x8) ? 5 : 0, in = (yFlags & 0x4) ? 5 : 0;
        auto tick = [&](double v) {
            const int y = YPixel(v) - (left ? 0 : dy);
            if (left)
                p->drawLine(edge - out, y, edge + in, y);
            else
                p->drawLine(edge + out, y, edge - in, y);
        };
        // The same choice of step as for x, but no extra tick is added at yMax; without a step
        // only yMin is marked.
        const double step = (yFlags & 0x2) ? yMajorStep : (yFlags & 0x1) ? yLabelStep : 0;
        if (step > 0) {
            ForEachStep(yMin, yMax, step, tick);
        } else {
            tick(yMin);
        }
    }
}
