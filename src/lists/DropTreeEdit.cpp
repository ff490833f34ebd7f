/*
 * Paints the combo's text and passes left clicks on to CommitDropDown. The highlight follows the
 * focus of the whole combo, asked from HasFocusWithin, so it also shows while the button has the
 * focus.
 */
#include "lists/DropTreeEdit.h"

#include "lists/DropTreeCombo.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

CDropTreeEdit::CDropTreeEdit(CDropTreeCombo* combo) : QWidget(combo), m_combo(combo)
{
    setFocusPolicy(Qt::StrongFocus);
    // The text is only painted and cannot be typed into, so input methods stay off.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void CDropTreeEdit::SetText(const QString& text)
{
    m_text = text;
    update();
}

void CDropTreeEdit::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const bool focused = m_combo->HasFocusWithin();
    painter.fillRect(rect(), palette().color(focused ? QPalette::Highlight : QPalette::Base));
    if (focused) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect();
        option.backgroundColor = palette().color(QPalette::Highlight);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    painter.setPen(palette().color(focused ? QPalette::HighlightedText : QPalette::Text));
    painter.setFont(font());
    const int edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // The text starts one pixel inside the style's frame width: with a frame of 2 it begins at x =
    // 3.
    painter.drawText(rect().adjusted(edge + 1, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

void CDropTreeEdit::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton)
        m_combo->CommitDropDown();
    // Accepted for every button, so the press does not travel on to the combo.
    event->accept();
}

void CDropTreeEdit::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void CDropTreeEdit::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
