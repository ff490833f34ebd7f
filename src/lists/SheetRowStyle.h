#pragma once

#include <QColor>

class CSheetListCtrl;
class QStyleOptionViewItem;

// Draws the rows of a grid list: row colours and fonts. The list owns one.
class CSheetRowStyle
{
public:
    CSheetRowStyle() = default;
    virtual ~CSheetRowStyle() = default;
    CSheetRowStyle(const CSheetRowStyle&) = delete;
    CSheetRowStyle& operator=(const CSheetRowStyle&) = delete;

    // Adjusts the colours, font and state of one cell of the row before the column style does.
    virtual void DrawRow(CSheetListCtrl* list, QStyleOptionViewItem& option, int row, int column) {}
};

// The row style of every grid list: plain and alternate row colours, and a focus cell drawn
// without the selection colours.
class CSheetDefaultRowStyle : public CSheetRowStyle
{
public:
    void DrawRow(CSheetListCtrl* list, QStyleOptionViewItem& option, int row, int column) override;
    virtual bool GetRowTextColor(int row, QColor& color) const;
    virtual bool GetRowBackColor(int row, QColor& color) const;

    QColor textColor; // even rows, and all rows without an alternate
    QColor backgroundColor;
    QColor alternateTextColor; // odd rows
    QColor alternateBackgroundColor;
    bool plainFocusCell = true;
};
