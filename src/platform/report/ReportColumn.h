#pragma once

#include <QString>
#include <Qt>

class ReportColumns;

// One column of a list: which item of each record it shows (the item index), its header text,
// width and flags. Display order and visibility are kept by the list's columns.
class ReportColumn
{
public:
    ReportColumn(int itemIndex, const QString& caption, int width, bool resizable = true,
                 bool sortable = true, bool visible = true);

    int GetItemIndex() const { return m_itemIndex; }
    const QString& GetCaption() const { return m_caption; }
    void SetCaption(const QString& caption);

    // Width in pixels, also while the column is hidden.
    int GetWidth() const { return m_width; }
    void SetWidth(int width);
    bool IsResizable() const { return m_resizable; }

    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible);

    bool IsSortable() const { return m_sortable; }
    void SetSortable(bool on) { m_sortable = on; }

    // Whether the cells of this column may be edited in place (the list must allow editing too).
    bool IsEditable() const { return m_editable; }
    void SetEditable(bool on) { m_editable = on; }

    // Horizontal alignment of the cells and header; word wrap lets rows grow to fit the text.
    Qt::Alignment GetAlignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    bool IsWordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);

    // The column that shows the expand marks of child records.
    bool IsTreeColumn() const { return m_treeColumn; }
    void SetTreeColumn(bool on);

    // A free flag of the column that headers keep state in (the check-all header keeps whether
    // its last click ticked all rows). Not saved with the layout.
    int GetHeaderState() const { return m_headerState; }
    void SetHeaderState(int state) { m_headerState = state; }

    // Creation position in the list (the model column); -1 before it is added.
    int GetIndex() const { return m_index; }
    ReportColumns* GetColumns() const { return m_columns; }

private:
    friend class ReportColumns;
    void Changed();

    ReportColumns* m_columns = nullptr;
    int m_index = -1;
    int m_itemIndex;
    QString m_caption;
    int m_width;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int m_headerState = 0;
    bool m_resizable;
    bool m_sortable;
    bool m_visible;
    bool m_editable = true;
    bool m_wordWrap = false;
    bool m_treeColumn = false;
};
