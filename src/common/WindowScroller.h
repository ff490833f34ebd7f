#pragma once

#include <QPointer>
#include <QSize>

class QScrollArea;
class QWidget;

// Makes a dialog whose content is larger than its window scrollable: Attach puts a scroll area
// over the whole window and moves the window's controls onto a content page of the display
// size. The bars show only in the directions where the page is larger than the window; one
// wheel notch (three lines) scrolls 60 pixels.
class CWindowScroller
{
public:
    static constexpr int lineStep = 20;

    CWindowScroller() = default;
    ~CWindowScroller();
    CWindowScroller(const CWindowScroller&) = delete;
    CWindowScroller& operator=(const CWindowScroller&) = delete;

    void Attach(QWidget* window);
    // Puts the controls back on the window and removes the scroll area.
    void Detach();
    void SetDisplaySize(int width, int height);

    QWidget* Window() const { return m_window; }
    // The page the controls lie on; null when detached.
    QWidget* Content() const { return m_content; }
    QScrollArea* Area() const { return m_area; }
    int displayWidth = 0;
    int displayHeight = 0;
    int ScrollPosX() const;
    int ScrollPosY() const;

private:
    QPointer<QWidget> m_window;
    QPointer<QScrollArea> m_area;
    QPointer<QWidget> m_content;
};
