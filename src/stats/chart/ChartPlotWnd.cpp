/*
 * Draws the chart into an off-screen image and turns mouse input into tooltips, double-click
 * signals and view angles. Render runs DrawChart and caches the whole image with a copy of its
 * plot area; paintEvent only blits that image, so a change to data, axes or kind shows after the
 * next Render. Mouse moves pass through HitTest to Hover, which asks the owner for text and places
 * the tooltip. A Ctrl-drag stores new angles and emits viewDragged without rendering itself.
 */
#include "stats/chart/ChartPlotWnd.h"

#include "platform/ColorRef.h"
#include "stats/chart/ChartMemDC.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

QPoint ChartTipPosition(int kind, int style, const QRect& box, const QSize& tip, const QRect& c)
{
    const int w = tip.width(), h = tip.height();
    // GDI-style edges: right and bottom lie just outside the box.
    const int left = box.left(), top = box.top();
    const int right = box.left() + box.width(), bottom = box.top() + box.height();
    int x, y;
    if (kind == 5 || kind == 6 || kind == 8) {
        // The pie anchor carries signs: the tooltip lies on the centre's side of the rim point.
        x = left <= 0 ? -left : left - w;
        // With a tooltip height of 20, a top of -40 gives y = 40 and the tooltip hangs down from
        // the rim point; a top of 120 gives y = 100 and it ends there.
        y = top <= 0 ? -top : top - h;
    } else {
        // Bits 0x1 to 0x8 pick a corner inside the box, and 0x10 moves the tooltip above or below
        // it. 0x108 aligns the lower right corners: a box from 100 to 120 and a tooltip width of
        // 50 give x = 70. Mixed bits such as 0x103 end in the centred default.
        switch (style & 0x11F) {
        case 0x101:
            x = left, y = top;
            break;
        case 0x102:
            x = left, y = bottom - h;
            break;
        case 0x104:
            x = right - w, y = top;
            break;
        case 0x108:
            x = right - w, y = bottom - h;
            break;
        case 0x111:
            x = left, y = top - h;
            break;
        case 0x112:
            x = left, y = bottom;
            break;
        case 0x114:
            x = right - w, y = top - h;
            break;
        case 0x118:
            x = right - w, y = bottom;
            break;
        default:
            x = (left + right) / 2 - w / 2;
            y = (top + bottom) / 2 - h / 2;
            break;
        }
    }
    const int cr = c.left() + c.width(), cb = c.top() + c.height();
    if (x < c.left())
        x = c.left() + 10;
    if (y < c.top())
        y = c.top() + 10;
    // The right and bottom checks run last and win when the tooltip does not fit: a width of 120
    // in a client from 0 to 100 gives x = -30.
    if (x + w > cr)
        x = cr - w - 10;
    if (y + h > cb)
        y = cb - h - 10;
    return {x, y};
}

CChartPlotWnd::CChartPlotWnd(QWidget* parent) : CChartWnd(parent)
{
    setMouseTracking(true);
    m_tip = new CChartTipWnd(this);
    m_tip->hide();
    m_tip->SetBkColor(0xC6FFFF);
    m_tip->SetFont(10, QStringLiteral("Arial"), 0);
    // The tooltip is a child lying over the plot; letting the mouse through keeps moves coming
    // here while the pointer is above it.
    m_tip->setAttribute(Qt::WA_TransparentForMouseEvents);
}

int CChartPlotWnd::SetFont(uint8_t size, const QString& face, int fontStyle)
{
    const int result = CChartWnd::SetFont(size, face, fontStyle);
    m_axes.verticalFont = m_font;
    m_axes.horizontalFont = m_font;
    return result;
}

void CChartPlotWnd::SetKind(int kind)
{
    m_kind = m_set.SetKind(kind);
    if (m_kind == 512) {
        m_set.scrollReady = &m_scrollReady;
        m_set.scrollPending = &m_scrollPending;
        m_set.scrollImage = &m_plotAreaImage;
    } else {
        m_set.scrollReady = m_set.scrollPending = nullptr;
        m_set.scrollImage = nullptr;
    }
}

void CChartPlotWnd::DrawChart(CChartMemDC* dc, bool rendering)
{
    QPainter* p = dc->painter();
    const QRect q(QPoint(0, 0), dc->rect().size());
    p->fillRect(q, ColorFromRef(m_bkColour));
    dc->textColour = ColorFromRef(m_textColour);
    QRect inner = q.adjusted(5, 5, -5, -5);
    // Point labels stand above their points: the plot keeps a row free above its top for the
    // labels of the highest ones, unless it is too small to spare it.
    const int labelRow = QFontMetrics(m_axes.horizontalFont).height() + 8;
    // With a font height of 16 the row takes 24 pixels, so the plot gives it up only when it is
    // more than 96 high.
    if (m_set.pointLabels && (m_axes.chartFlags & 0x1) && inner.height() > 4 * labelRow)
        inner.setTop(inner.top() + labelRow);
    if (m_kind == 2 || m_kind == 7) {
        // One slot per point, the points at 1 .. n: the first and last stay off the edges.
        double minimum = 0, maximum = m_set.GetMaxPointCount() + 1;
        m_axes.SetRange(kChartAxisX, minimum, maximum);
        m_set.xOffset = m_axes.xShift;
        m_axes.SetSteps(kChartAxisX, 1.0, 1.0);
    }
    m_axes.Draw(dc, &inner);
    // An export only raises the pending flag. A render whose y range has changed also withdraws
    // the ready flag, and one with the same range leaves both alone.
    if (!rendering)
        m_scrollPending = 1;
    else if (m_axes.prevYMin != m_axes.yMin || m_axes.prevYMax != m_axes.yMax) {
        m_scrollReady = 0;
        m_scrollPending = 1;
    }
    m_set.Draw(dc, &m_axes);
    m_set.DrawIcons(dc, &m_axes);
}

void CChartPlotWnd::Draw(CChartMemDC* target)
{
    DrawChart(target, false);
}

void CChartPlotWnd::Render()
{
    const QRect q = rect();
    CChartMemDC dc;
    dc.Init(q);
    m_layoutRect = q;
    // The points may have been replaced since: the next hover asks for its text again.
    m_hovered = nullptr;
    DrawChart(&dc, true);
    // This has to follow DrawChart, which may just have cleared the flag for a changed y range.
    if (m_set.lastAddDropped && m_kind == 512)
        m_scrollReady = 1;
    m_plotAreaRect = m_axes.plotRect;
    dc.Close();
    m_windowImage = dc.image();
    m_plotAreaImage = m_windowImage.copy(m_plotAreaRect);
    update();
}

CChartPoint* CChartPlotWnd::HitTest(const QPoint& p) const
{
    if (m_kind == 256 || m_kind == 512)
        return nullptr;
    const int n = (m_kind == 5 || m_kind == 6 || m_kind == 8) ? std::min(1, m_set.GetSeriesCount())
                                                              : m_set.GetSeriesCount();
    const int m = m_set.GetMaxPointCount();
    // Searching backwards lets the later series, and the later point within it, win where hit
    // regions overlap.
    for (int s = n - 1; s >= 0; --s) {
        CChartSeries* series = m_set.GetSeries(s);
        if (series->GetPointCount() == 0)
            continue;
        for (int i = m - 1; i >= 0; --i) {
            if (i >= series->GetPointCount())
                continue;
            CChartPoint* pt = series->GetPoint(m_kind == 513 ? 0 : i);
            if (!pt->hitRegion.isEmpty() && pt->hitRegion.contains(p))
                return pt;
        }
    }
    return nullptr;
}

void CChartPlotWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_windowImage.isNull())
        p.fillRect(rect(), ColorFromRef(m_bkColour));
    else
        p.drawImage(0, 0, m_windowImage);
}

void CChartPlotWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scrollReady = 0;
    if (!m_layoutRect.isEmpty())
        Render();
}

void CChartPlotWnd::mousePressEvent(QMouseEvent* event)
{
    CChartWnd::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && m_kind != 1 && m_kind != 5 && m_kind != 7 && m_kind != 8 &&
        (event->modifiers() & Qt::ControlModifier))
        m_dragging = true;
}

void CChartPlotWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void CChartPlotWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (m_kind == 256 || m_kind == 512)
        return;
    const QPoint p = event->position().toPoint();
    if ((style & 0x100) && !m_dragging) {
        Hover(p);
    } else {
        m_tip->hide();
    }
    if (!(event->modifiers() & Qt::ControlModifier) || !(event->buttons() & Qt::LeftButton))
        m_dragging = false;
    if (m_dragging) {
        // The angle follows the pointer's position, not the distance dragged: x = 200 in a window
        // 600 wide gives 30. Dragging past an edge yields values below 0 or above 90.
        const double x = 90.0 / width() * p.x();
        const double y = 90.0 / height() * p.y();
        if (m_kind == 6) {
            m_set.SetPieDepth(x);
            m_set.SetPieTilt(y);
        } else {
            m_axes.xViewAngle = x;
            m_axes.yViewAngle = y;
        }
        Q_EMIT viewDragged();
    }
}

void CChartPlotWnd::Hover(const QPoint& p)
{
    CChartPoint* q = HitTest(p);
    if (!q) {
        m_tip->hide();
        m_hovered = nullptr;
        return;
    }
    // This comes before the check for the same point because a drag hides the tooltip but keeps
    // m_hovered; its old text is then still good.
    if (m_tip->isHidden())
        m_tip->show();
    if (q == m_hovered)
        return;
    const QRect box = q->anchorRegion.boundingRect();
    QString text = QStringLiteral("MessageTextHere");
    // The slot writes into a local that is read on the next line, so it must run before the emit
    // returns; a queued connection would not work.
    Q_EMIT getPopupText(q, &text);
    m_tip->SetText(text);
    const QPoint at = ChartTipPosition(m_kind, style, box, m_tip->size(), rect());
    m_tip->move(at);
    m_tip->raise();
    m_tip->update();
    m_hovered = q;
}

void CChartPlotWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (CChartPoint* hit = HitTest(event->position().toPoint())) {
        event->accept();
        Q_EMIT pointDoubleClicked(hit);
        return;
    }
    event->ignore();
}
