#pragma once

#include <QPointer>
#include <QSize>

class QLayout;
class QScrollArea;
class QWidget;

// Makes a dialog whose content is larger than its window scrollable: Attach puts a scroll area
// over the whole window and moves the window's controls, with the layout that places them, onto
// a content page. The page is never smaller than the display size nor than what its layout needs,
// and grows with the window beyond that; the bars show only in the directions where the page is
// larger than the window, and it opens scrolled to its top left. One wheel notch (three lines)
// scrolls 60 pixels.
class CWindowScroller
{
public:
    static constexpr int lineStep = 20;

    CWindowScroller() = default;
    ~CWindowScroller();
    CWindowScroller(const CWindowScroller&) = delete;
    CWindowScroller& operator=(const CWindowScroller&) = delete;

    void Attach(QWidget* window);
    // Puts the controls and their layout back on the window and removes the scroll area.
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
    QPointer<QLayout> m_frame; // the window's own layout while attached: the scroll area alone
};
