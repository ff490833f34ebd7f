/*
 * Shows a one-line tip window that closes itself when the cursor moves onto another widget.
 * EnsurePopupText hands out one shared window; SetText sizes it, and ShowDelayed shows it at once
 * or after a delay. A second, repeating timer watches the cursor from that call until Cancel stops
 * both timers.
 */
#include "lists/PopupText.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

QPointer<CPopupText> g_popupText;

namespace {
// The tip shows one line: line breaks become blanks, for measuring and painting alike.
QString OneLine(QString text)
{
    // The pair is replaced first, so a Windows line break becomes one blank and not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}
} // namespace

CPopupText* EnsurePopupText(QWidget* parent)
{
    // The QPointer turns null when the window is destroyed, for instance along with its parent,
    // and the next call makes a new one. While one exists, the parent passed in is ignored.
    if (!g_popupText) {
        g_popupText = new CPopupText;
        g_popupText->Create(QPoint(0, 0), parent, 0, 0);
    }
    return g_popupText;
}

CPopupText::CPopupText() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFont(QApplication::font("QStatusBar"));
    m_showTimer.setSingleShot(true);
    m_checkTimer.setInterval(kCursorCheckMs);
    connect(&m_showTimer, &QTimer::timeout, this, &CPopupText::OnShowTimer);
    connect(&m_checkTimer, &QTimer::timeout, this, &CPopupText::OnCheckTimer);
}

CPopupText::~CPopupText() = default;

bool CPopupText::Create(const QPoint& point, QWidget* parent, unsigned options, int id)
{
    m_options = options;
    // The flags are passed again because setParent with a parent alone would clear them and make
    // the tip an ordinary child widget.
    setParent(parent, windowFlags());
    setGeometry(QRect(point, QSize(0, 0)));
    hide();
    return true;
}

void CPopupText::ShowDelayed(int delayMs)
{
    // Watching starts before the tip appears, so a cursor that leaves during the delay also
    // cancels the pending show.
    m_checkTimer.start();
    m_cancelledByCursor = false;
    if (delayMs != 0) {
        m_showTimer.start(delayMs);
        return;
    }
    ShowNow();
}

void CPopupText::ShowNow()
{
    show();
    update();
}

void CPopupText::Cancel()
{
    m_showTimer.stop();
    m_checkTimer.stop();
    hide();
}

void CPopupText::OnShowTimer()
{
    ShowNow();
    m_showTimer.stop();
}

void CPopupText::OnCheckTimer()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    // A scroll area draws its items in its viewport: the viewport counts as the parent itself.
    auto* area = qobject_cast<QAbstractScrollArea*>(parent);
    const bool overParent = under == parent || (area && under == area->viewport());
    // A null result, as over another application's window, does not cancel, nor does the tip
    // itself lying under the cursor.
    if (under && under != this && !overParent) {
        m_cancelledByCursor = true;
        Cancel();
    }
}

void CPopupText::SetText(const QString& text)
{
    const QRect old = geometry();
    const QFontMetrics fm(font());
    const QString line = OneLine(text);
    const int width = fm.horizontalAdvance(line) + m_margins.left() + m_margins.right();
    const int height = fm.height() + m_margins.top() + m_margins.bottom();
    // Right-aligned text keeps its right edge: at x 100 and width 50, a new width of 80 gives left
    // 70, and the edge stays at 150.
    const int left = (m_options & kRightAligned) ? old.x() + old.width() - width : old.x();
    setGeometry(left, old.y(), width, height);
    // The text is stored with its line breaks; painting flattens it again, as the measuring above
    // did.
    m_text = text;
    update();
}

void CPopupText::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::WindowText));
    // A one-pixel outline is drawn one pixel past the rectangle's width and height, so without the
    // adjustment the right and bottom lines would be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, OneLine(m_text));
}

void CPopupText::mousePressEvent(QMouseEvent* event)
{
    Cancel();
    event->accept(); // the click does not reach the window below
}
