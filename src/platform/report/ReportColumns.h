#pragma once

#include <memory>
#include <vector>

class ReportColumn;
class ReportControl;

// The columns of a list, owned by it. Columns keep their creation position (GetAt); the order
// the user sees them in is the display order (hidden columns included), which the user changes
// by dragging headers.
class ReportColumns
{
public:
    explicit ReportColumns(ReportControl* control);
    ~ReportColumns();
    ReportColumns(const ReportColumns&) = delete;
    ReportColumns& operator=(const ReportColumns&) = delete;

    // Appends the column (last in creation and display order) and takes ownership.
    ReportColumn* Add(ReportColumn* column);
    void RemoveAll();
    // Drops every column and takes these instead, in creation and display order, telling the
    // list once (Add tells it of each column).
    void Replace(const std::vector<ReportColumn*>& columns);

    int GetCount() const { return static_cast<int>(m_columns.size()); }
    // By creation position; null outside.
    ReportColumn* GetAt(int index) const;
    // The first column showing that item index; null when none does.
    ReportColumn* Find(int itemIndex) const;

    // All columns, hidden ones included, in display order.
    std::vector<ReportColumn*> GetDisplayOrder() const;
    // Makes this the display order; it must hold every column once, otherwise nothing changes
    // and false is returned.
    bool SetDisplayOrder(const std::vector<ReportColumn*>& order);
    // Display position of the column; -1 when it is not one of these columns.
    int GetDisplayPosition(const ReportColumn* column) const;

    ReportControl* GetControl() const { return m_control; }

private:
    friend class ReportColumn;
    void ColumnChanged(ReportColumn* column);

    ReportControl* m_control;
    std::vector<std::unique_ptr<ReportColumn>> m_columns;
};
