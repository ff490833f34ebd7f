#pragma once

#include <QPoint>
#include <QRect>

#include <vector>

class QPainter;

// Commands of the designer's align menu and their modes.
enum AlignMode
{
    alignLeft = 1,
    alignRight = 2,
    alignTop = 3,
    alignBottom = 4,
    sameWidth = 5,
    sameHeight = 6,
    sameSize = 7,
};

// One selected control. The anchor (first entry after a clear) is the reference of the align
// commands and is framed with a dotted line.
struct TrackedRect
{
    static constexpr int anchorStyle = 22; // dotted line, hatched border, handles outside
    static constexpr int memberStyle = 20; // hatched border, handles outside
    QRect rect;
    int controlId = 0;
    int style = memberStyle;
    bool anchor = false;
};

// The selection frames of the form-layout designer: several rectangles with resize handles,
// moved, nudged and aligned together. Hit codes follow the classic rectangle tracker: 0 top-left,
// 1 top-right, 2 bottom-right, 3 bottom-left, 4 top, 5 right, 6 bottom, 7 left, 8 middle.
class CMultiRectTracker
{
public:
    static constexpr int handleSize = 5;
    static constexpr int hitMiddle = 8;

    void Add(const QRect& rect, int controlId);
    void ClearSelection();
    bool IsEmpty() const { return m_selection.empty(); }
    const std::vector<TrackedRect>& Selection() const { return m_selection; }
    std::vector<TrackedRect>& Selection() { return m_selection; }
    // The entry added last or hit last; -1 with an empty selection.
    int CurrentIndex() const { return m_current; }
    bool IsSelected(int controlId) const;

    // The first entry whose rectangle or handles contain the point becomes current; its hit code.
    int HitTest(const QPoint& point);
    int HitTestHandles(const QPoint& point) { return HitTest(point); }
    // The hit code of one rectangle: a handle, 8 inside, -1 outside.
    static int HitTestRect(const QRect& rect, const QPoint& point);
    // The rectangle after dragging handle `hit` by `delta` (8 moves it).
    static QRect ResizeByHandle(const QRect& rect, int hit, const QPoint& delta);

    // Keeps only the current entry (with its style and anchor flag), as a handle drag does.
    void ReduceToCurrent();
    void Offset(int dx, int dy);
    void Align(AlignMode mode);

    void Draw(QPainter& painter) const;
    static void DrawFrame(QPainter& painter, const QRect& rect, int style);

private:
    std::vector<TrackedRect> m_selection;
    int m_current = -1;
};
