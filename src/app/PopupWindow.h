#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QPropertyAnimation;

// A popup's position is the bottom-right corner of its rectangle. Starting from `start`, the
// new popup moves up past every open popup it overlaps (touching edges do not overlap), in
// passes over `open` (oldest first) until a pass changes nothing. Returns the new position.
QPoint PlacePopup(QPoint start, QSize size, const std::vector<QRect>& open);

// The rectangle of a popup at `position` (its bottom-right corner) with `size`.
QRect PopupRect(QPoint position, QSize size);

// One desktop notification: a bold title, a clickable text, an icon and a close button. It
// fades in and then out (pausing while the mouse rests on it), and can be dragged.
class CPopupWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 329;
    static constexpr int kHeight = 74;
    static constexpr int kFadeMs = 60000;

    CPopupWindow(const QString& title, const QString& text, int linkId, QWidget* owner);
    ~CPopupWindow() override;

    int LinkId() const { return linkId; }
    // Bottom-right corner on the desktop.
    QPoint Position() const;
    void SetPosition(QPoint bottomRight);
    void Start();
    void OnTextClicked();

    QLabel* textLabel = nullptr;

Q_SIGNALS:
    void linkClicked(CPopupWindow* popup, int linkId);
    void popupClosed(CPopupWindow* popup);
    void popupMoved(CPopupWindow* popup, QPoint position);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FadeOut();

    int linkId;
    QPropertyAnimation* fade = nullptr;
    bool fadingOut = false;
    bool dragging = false;
    bool closedSignalled = false;
    QPoint dragOffset;
};
