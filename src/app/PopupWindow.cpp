/*
 * Shows a notification that fades in, fades out and then closes, and finds a place for it above
 * the popups already open. One animation drives both fades: when it ends, fadingOut tells whether
 * to begin the fade-out or to close. Resting the mouse on the popup halts the fade-out, and
 * dragging moves the window. Clicks, moves and closing are reported through signals.
 */
#include "app/PopupWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyle>
#include <QToolButton>

QRect PopupRect(QPoint position, QSize size)
{
    return QRect(QPoint(position.x() - size.width(), position.y() - size.height()), size);
}

QPoint PlacePopup(QPoint start, QSize size, const std::vector<QRect>& open)
{
    QPoint pos = start;
    bool changed = true;
    // A move can bring the popup onto a rectangle checked earlier in the same pass, so any change
    // calls for another full pass.
    while (changed) {
        changed = false;
        for (const QRect& other : open) {
            // Start (1000, 800) with size 329 x 74 covers y 726 to 799. If an open popup fills the
            // same place, its top is 726, so pos.y becomes 726 and the new rectangle ends at 725,
            // directly above it.
            if (PopupRect(pos, size).intersects(other)) {
                // Each move is strictly upwards, so the passes end.
                pos.setY(other.top());
                changed = true;
            }
        }
    }
    return pos;
}

CPopupWindow::CPopupWindow(const QString& title, const QString& text, int id, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), linkId(id)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(12, 12));
    icon->setGeometry(5, 12, 12, 12);

    auto* titleLabel = new QLabel(title, this);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    titleLabel->setGeometry(46, 16, 224, 25);
    // Presses on the title go to the popup itself, so it can be dragged by its title.
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    textLabel = new QLabel(this);
    textLabel->setTextFormat(Qt::RichText);
    textLabel->setWordWrap(true);
    // Escaping keeps markup characters in the text literal; the href only serves to make the label
    // emit linkActivated.
    textLabel->setText(
        QStringLiteral("<a href=\"#\" style=\"color:#003db2\">%1</a>").arg(text.toHtmlEscaped()));
    textLabel->setGeometry(46, 42, 224, kHeight - 42);
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(textLabel, &QLabel::linkActivated, this, [this] { OnTextClicked(); });

    auto* closeButton = new QToolButton(this);
    closeButton->setAutoRaise(true);
    closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    closeButton->setGeometry(308, 14, 16, 16);
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);

    setWindowOpacity(0.0);
    fade = new QPropertyAnimation(this, "windowOpacity", this);
    // stop() does not emit finished, so this runs only when a fade has reached its end value.
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        if (fadingOut)
            close();
        else
            FadeOut();
    });
}

CPopupWindow::~CPopupWindow() = default;

QPoint CPopupWindow::Position() const
{
    const QRect r = frameGeometry();
    // QRect::right() is one less than x + width, so the sum is used; SetPosition subtracts the
    // size again and is the exact inverse.
    return QPoint(r.x() + r.width(), r.y() + r.height());
}

void CPopupWindow::SetPosition(QPoint bottomRight)
{
    move(bottomRight.x() - width(), bottomRight.y() - height());
}

void CPopupWindow::Start()
{
    show();
    fadingOut = false;
    fade->setDuration(kFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start();
}

void CPopupWindow::FadeOut()
{
    fadingOut = true;
    fade->stop();
    fade->setDuration(kFadeMs);
    fade->setStartValue(windowOpacity());
    fade->setEndValue(0.0);
    // Under the mouse the fade is prepared but not started; leaveEvent finds it stopped and calls
    // FadeOut again.
    if (!underMouse())
        fade->start();
}

void CPopupWindow::OnTextClicked()
{
    Q_EMIT linkClicked(this, linkId);
}

void CPopupWindow::enterEvent(QEnterEvent* event)
{
    // While the mouse rests on it the popup stays fully visible.
    if (fadingOut) {
        // Only a fade-out is halted. A fade-in runs on, and FadeOut then waits at its end while
        // the mouse is still there.
        fade->stop();
        setWindowOpacity(1.0);
    }
    QWidget::enterEvent(event);
}

void CPopupWindow::leaveEvent(QEvent* event)
{
    if (fadingOut && fade->state() != QAbstractAnimation::Running)
        FadeOut();
    QWidget::leaveEvent(event);
}

void CPopupWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging = true;
        // Keeps the distance from the window's corner to the cursor, so the window does not jump
        // to the cursor on the first move.
        dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void CPopupWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging)
        move(event->globalPosition().toPoint() - dragOffset);
    QWidget::mouseMoveEvent(event);
}

void CPopupWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging) {
        dragging = false;
        Q_EMIT popupMoved(this, Position());
    }
    QWidget::mouseReleaseEvent(event);
}

void CPopupWindow::closeEvent(QCloseEvent* event)
{
    fade->stop();
    QWidget::closeEvent(event);
    // A widget can receive several close events; the flag limits popupClosed to one emission per
    // popup.
    if (!closedSignalled) {
        closedSignalled = true;
        Q_EMIT popupClosed(this);
    }
}

void CPopupWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so the
    // rectangle is shrunk by one to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
