#pragma once

#include <QMargins>
#include <QPointer>
#include <QSize>

class QLayout;
class QScrollArea;
class QWidget;

// Makes a dialog whose content is larger than its window scrollable: Attach puts a scroll area
// over the window and moves the window's controls, with the layout that places them, onto a
// content page. A row the window keeps (its buttons: an item of the window's box layout) stays on
// the window below the scroll area, always in view; only the content scrolls. The page and that
// row are never smaller than the display size nor than what the layout needs, and grow with the
// window beyond that; the bars show only in the directions where the page is larger than what
// the window shows of it, and it opens scrolled to its top left. One wheel notch (three lines)
// scrolls 60 pixels.
class CWindowScroller
{
public:
    static constexpr int lineStep = 20;

    CWindowScroller() = default;
    ~CWindowScroller();
    CWindowScroller(const CWindowScroller&) = delete;
    CWindowScroller& operator=(const CWindowScroller&) = delete;

    // `kept`: the row that stays below the scroll area, or null.
    void Attach(QWidget* window, QLayout* kept = nullptr);
    // Puts the controls and their layout back on the window (the kept row at the layout's end) and
    // removes the scroll area.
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
    // The height the window gives the kept row below the scroll area (0 without one).
    int KeptHeight() const;

private:
    QPointer<QWidget> m_window;
    QPointer<QScrollArea> m_area;
    QPointer<QWidget> m_content;
    QPointer<QLayout> m_frame; // the window's own layout while attached: the scroll area, the kept row
    QPointer<QLayout> m_kept;
    QMargins m_keptMargins; // the kept row's own margins, given back on Detach
};
