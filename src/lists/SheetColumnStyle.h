#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class CSheetListCtrl;
class QStyleOptionViewItem;
class QWidget;

// How the cells of a column compare when the list is sorted.
enum class SheetCellOrder
{
    Text,    // in pinyin order (CompareGbk)
    Integer, // by the integers they begin with (LeadingInteger)
    Number,  // by the numbers they begin with, exactly: quantities, prices, amounts
    Date,    // by the dates (and times) they hold
};

// What differs from column to column of a grid list: the column's flags, how its cells are
// coloured, how they compare when the list is sorted, and the editor a cell would get. The list
// owns one per column.
class CSheetColumnStyle
{
public:
    CSheetColumnStyle() = default;
    virtual ~CSheetColumnStyle() = default;
    CSheetColumnStyle(const CSheetColumnStyle&) = delete;
    CSheetColumnStyle& operator=(const CSheetColumnStyle&) = delete;

    virtual void OnColumnInserted(CSheetListCtrl* list, int column) {}
    // Adjusts the colours and font of one cell before it is drawn.
    virtual void DrawCell(CSheetListCtrl* list, QStyleOptionViewItem& option, int row, int column) {}
    // 0 = no edit, 1 = edit after the list's own click handling, 2 = edit instead of it.
    virtual int WantsEditOnClick(CSheetListCtrl* list, int row, int column, bool doubleClick) { return 0; }
    virtual QWidget* BeginEdit(CSheetListCtrl* list, int row, int column);
    virtual QWidget* CreateEditorWindow(CSheetListCtrl* list, int row, int column) { return nullptr; }
    virtual void EndEdit() {}
    // <0, 0 or >0; descending swaps the operands.
    virtual int CompareTexts(const QString& a, const QString& b, bool ascending) const { return 0; }
    virtual int CompareItems(const CSheetListCtrl& list, int rowA, int rowB, int column,
                             bool ascending) const;
    virtual bool IsCellReadOnly(CSheetListCtrl* list, int row, int column) const { return !editable; }

    bool shown = true;
    int savedWidth = 0;
    int savedPosition = -1;
    bool fixedHidden = false; // never shown, left out of the column menu
    bool fixedShown = false;  // never hidden, its menu item disabled
    bool sortable = true;
    bool editable = true;
    bool sizable = true;
    int minimumWidth = -1; // none when negative
    int maximumWidth = -1;
};

// The style every ordinary column gets: optional column colours, and cells compared as texts,
// integers, numbers or dates.
class CSheetTextColumnStyle : public CSheetColumnStyle
{
public:
    void DrawCell(CSheetListCtrl* list, QStyleOptionViewItem& option, int row, int column) override;
    int CompareTexts(const QString& a, const QString& b, bool ascending) const override;

    virtual bool GetTextColor(QColor& color) const;
    virtual bool GetBackColor(QColor& color) const;
    virtual int MeasureLineHeight(const CSheetListCtrl& list) const;
    virtual QRect GetEditorRect(const CSheetListCtrl& list, int row, int column) const;

    QColor textColor;       // invalid = none
    QColor backgroundColor; // invalid = none
    SheetCellOrder compareAs = SheetCellOrder::Text;
};

// A bill line's text cell: a double click opens a line editor over the cell; Enter or leaving it
// hands the text to the list's check once.
class CSheetLineEditColumnStyle : public CSheetTextColumnStyle
{
public:
    explicit CSheetLineEditColumnStyle(SheetCellOrder order = SheetCellOrder::Text) { compareAs = order; }
    int WantsEditOnClick(CSheetListCtrl*, int, int, bool doubleClick) override { return doubleClick ? 1 : 0; }
    QWidget* CreateEditorWindow(CSheetListCtrl* list, int row, int column) override;
};

// The integer a numeric cell counts as: leading blanks and a sign allowed, digits up to the
// first other character; a text without leading digits is 0.
qint64 LeadingInteger(const QString& text);

// <0, 0 or >0 as two cells follow each other in that order, ascending. Numbers compare exactly
// however many digits they have ("10" after "9", "0.30" equal to ".3"); dates by the day, and the
// time when they have one ("2026-2-1" before "2026-12-01"). A cell that holds no number, or no
// date, comes before every cell that does; two such cells compare as texts.
int CompareSheetCells(SheetCellOrder order, const QString& a, const QString& b);

// The order of a product or customer column of the catalogues by its type (2: a date).
SheetCellOrder CatalogueCellOrder(int columntype);
