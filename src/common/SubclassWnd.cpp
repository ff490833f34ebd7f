/*
 * Routes the events of one watched widget to the virtual WindowProc through a Qt event filter.
 */
#include "common/SubclassWnd.h"

#include <QWidget>

CSubclassWnd::~CSubclassWnd()
{
    AttachToWindow(nullptr);
}

bool CSubclassWnd::AttachToWindow(QWidget* window)
{
    // Attaching again to the same window also moves this hook in front of the others.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
    return true;
}

bool CSubclassWnd::WindowProc(QWidget*, QEvent*)
{
    return false;
}

bool CSubclassWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (m_window && watched == m_window.data())
        return WindowProc(m_window.data(), event);
    return QObject::eventFilter(watched, event);
}
