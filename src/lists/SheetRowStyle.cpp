/*
 * Sets the colours, font and state a grid cell is drawn with, according to its row. Row colours
 * come from the style first, then the list's callbacks may replace them, and a colour left invalid
 * keeps what the option already had.
 */
#include "lists/SheetRowStyle.h"

#include "lists/SheetListCtrl.h"

#include <QStyleOptionViewItem>

bool CSheetDefaultRowStyle::GetRowTextColor(int row, QColor& color) const
{
    color = (row % 2 == 1 && alternateTextColor.isValid()) ? alternateTextColor : textColor;
    return color.isValid();
}

bool CSheetDefaultRowStyle::GetRowBackColor(int row, QColor& color) const
{
    color = (row % 2 == 1 && alternateBackgroundColor.isValid()) ? alternateBackgroundColor : backgroundColor;
    return color.isValid();
}

void CSheetDefaultRowStyle::DrawRow(CSheetListCtrl* list, QStyleOptionViewItem& option, int row, int column)
{
    QColor text;
    QColor back;
    GetRowTextColor(row, text);
    GetRowBackColor(row, back);
    list->GetRowColors(row, text, back);
    if (text.isValid())
        option.palette.setColor(QPalette::Text, text);
    if (back.isValid())
        option.backgroundBrush = back;
    QFont font = list->GetTextFont();
    list->GetRowFontSpec(row, font);
    option.font = font;
    // The list draws the focus rectangle itself.
    option.state &= ~QStyle::State_HasFocus;
    // Dropping the selected state makes the focus cell stand out in a selected row; this is
    // limited to full-row selection.
    if (plainFocusCell && row == list->GetFocusedRow() && column == list->GetFocusColumn() &&
        (option.state & QStyle::State_Selected) && (list->GetExtendedStyle() & LVS_EX_FULLROWSELECT))
        option.state &= ~QStyle::State_Selected;
}
