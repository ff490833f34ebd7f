/*
 * Provides the base widget of the chart windows, with a label strip and a tooltip built on it. The
 * setters only store font and colours for the next paint. The base paintEvent opens an off-screen
 * canvas, lets the virtual Draw fill it and copies the result to the screen, so the label only
 * overrides Draw. The tooltip overrides paintEvent instead and paints itself directly, at the size
 * SetText gave it.
 */
#include "stats/chart/ChartWnd.h"

#include "platform/ColorRef.h"
#include "stats/chart/ChartMemDC.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

QFont ChartFont(uint8_t size, const QString& face, int style)
{
    QFont font(face);
    // Qt rejects a point size of 0, so it becomes 1 here, while SetFont still stores the 0 that
    // makes GetCharHeight return 0.
    font.setPointSize(std::max<int>(size, 1));
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    return font;
}

CChartWnd::CChartWnd(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background before a paint, so each paint has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CChartWnd::~CChartWnd() = default;

int CChartWnd::SetFont(uint8_t size, const QString& face, int style)
{
    m_font = ChartFont(size, face, style);
    m_fontSize = size;
    m_fontFace = face;
    m_fontStyle = style;
    QWidget::setFont(m_font);
    return 0;
}

ChartColour CChartWnd::SetTextColor(ChartColour colour)
{
    const ChartColour previous = m_textColour;
    m_textColour = colour;
    return previous;
}

ChartColour CChartWnd::SetBkColor(ChartColour colour)
{
    const ChartColour previous = m_bkColour;
    m_bkColour = colour;
    return previous;
}

void CChartWnd::Draw(CChartMemDC*) {}

int CChartWnd::GetCharHeight() const
{
    if (m_fontSize == 0)
        return 0;
    return QFontMetrics(m_font).boundingRect(QStringLiteral("X")).height();
}

void CChartWnd::paintEvent(QPaintEvent*)
{
    CChartMemDC dc;
    dc.Init(rect());
    Draw(&dc);
    dc.Close();
    QPainter(this).drawImage(0, 0, dc.image());
}

void CChartWnd::mousePressEvent(QMouseEvent* event)
{
    // Right clicks reach the control's owner (its context menu); left presses stop here.
    if (event->button() == Qt::RightButton)
        event->ignore();
    else
        event->accept();
}

void CChartWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->ignore();
}

void CChartLabelWnd::Draw(CChartMemDC* target)
{
    QPainter* p = target->painter();
    const QRect client(QPoint(0, 0), target->rect().size());
    p->fillRect(client, ColorFromRef(m_bkColour));
    p->setFont(m_font);
    p->setPen(ColorFromRef(m_textColour));
    const QFontMetrics fm = p->fontMetrics();
    auto place = [&](const QString& text, int align) {
        if (text.isEmpty())
            return;
        const QSize s(fm.horizontalAdvance(text), fm.height());
        // Centres the text between margins of 5: a client height of 40 and a text height of 16
        // give y = 12.
        const int y = (client.height() - s.height() - 10) / 2 + 5;
        int x = 5;
        if (align == 1)
            x = (client.width() - s.width()) / 2;
        else if (align == 2)
            x = client.width() - 5 - s.width();
        p->drawText(QRect(x, y, s.width(), s.height()), Qt::AlignCenter | Qt::TextSingleLine, text);
    };
    place(leftText, 0);
    place(centreText, 1);
    place(rightText, 2);
}

void CChartTipWnd::SetText(const QString& text)
{
    const QFontMetrics fm(m_font);
    const QSize s(fm.horizontalAdvance(text), fm.height());
    // Leaves 4 pixels at each side and 4 in height for the frame lines; the font must be set
    // before the text is measured.
    resize(s.width() + 8, s.height() + 4);
    m_text = text;
    update();
}

void CChartTipWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect c = rect();
    const int l = c.left(), t = c.top(), r = c.left() + c.width(), b = c.top() + c.height();
    p.fillRect(c, ColorFromRef(m_bkColour));
    p.setFont(m_font);
    p.setPen(ColorFromRef(m_textColour));
    p.drawText(c.translated(0, 1), Qt::AlignHCenter, m_text);
    p.setPen(Qt::black);
    // As r and b lie one past the last pixel, r - 1 and b - 1 are the outermost column and row.
    // The darkened and white lines run inside them for a raised look.
    p.drawPolyline(QPolygon({{l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}}));
    p.setPen(ColorFromRef(ChartDarken(m_bkColour)));
    p.drawPolyline(QPolygon({{r - 2, t + 1}, {r - 2, b - 2}, {l, b - 2}}));
    p.setPen(Qt::white);
    p.drawPolyline(QPolygon({{l + 1, b - 3}, {l + 1, t + 1}, {r - 2, t + 1}}));
}
