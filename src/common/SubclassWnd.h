#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Lets an object that is not the window watch and answer another window's events. Several hooks
// may watch one window: the one attached last sees each event first and decides, by returning
// false from WindowProc, whether the older hooks and the window itself see it. A hook is
// detached when the watched window is destroyed; it can be destroyed later without harm.
class CSubclassWnd : public QObject
{
    Q_OBJECT

public:
    CSubclassWnd() = default;
    ~CSubclassWnd() override;

    // With a window: watch it. With null: stop watching.
    bool AttachToWindow(QWidget* window);
    bool HookWindow(QWidget* window) { return AttachToWindow(window); }
    QWidget* HookedWindow() const { return m_window.data(); }

protected:
    // True: the event is handled here and goes no further. The base passes everything on.
    virtual bool WindowProc(QWidget* window, QEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
};
