/*
 * Keeps one list column's caption, width and flags, and has the setters here report changes to the
 * ReportColumns that owns it.
 */
#include "platform/report/ReportColumn.h"

#include "platform/report/ReportColumns.h"

ReportColumn::ReportColumn(int itemIndex, const QString& caption, int width, bool resizable, bool sortable,
                           bool visible)
    : m_itemIndex(itemIndex), m_caption(caption), m_width(width), m_resizable(resizable),
      m_sortable(sortable), m_visible(visible)
{
}

void ReportColumn::Changed()
{
    // There is no owner until the column is added, so it can be set up before that without
    // notices.
    if (m_columns)
        m_columns->ColumnChanged(this);
}

void ReportColumn::SetCaption(const QString& caption)
{
    m_caption = caption;
    Changed();
}

void ReportColumn::SetWidth(int width)
{
    // An unchanged width sends no notice; SetCaption, by contrast, reports every call.
    if (width == m_width)
        return;
    m_width = width;
    Changed();
}

void ReportColumn::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    Changed();
}

void ReportColumn::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    Changed();
}

void ReportColumn::SetWordWrap(bool on)
{
    m_wordWrap = on;
    Changed();
}

void ReportColumn::SetTreeColumn(bool on)
{
    m_treeColumn = on;
    Changed();
}
