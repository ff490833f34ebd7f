#pragma once

#include <QHeaderView>

class ReportColumn;
class ReportControl;

// The column header of a report list: sort mark, columns dragged to new places, widths, a
// context-menu signal. Subclasses change what a release of the left button does by overriding
// OnLButtonUp.
class ReportHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit ReportHeader(ReportControl* control);

    ReportControl* GetControl() const { return m_control; }
    // The column under a point of the header; null when none is.
    ReportColumn* HitTest(const QPoint& point) const;
    // The column on which the left button went down (null when it went down on none), until the
    // next press.
    ReportColumn* GetPressedColumn() const { return m_pressedColumn; }
    // Right edge of the column, in header coordinates.
    int GetColumnRight(const ReportColumn* column) const;

protected:
    // Left button released at a point of the header. Return true when the release was handled:
    // the header then ends its press-and-drag state without sorting. The default returns false
    // (sort on a click, finish a drag or resize).
    virtual bool OnLButtonUp(const QPoint& point);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ReportControl* m_control;
    ReportColumn* m_pressedColumn = nullptr;
};
