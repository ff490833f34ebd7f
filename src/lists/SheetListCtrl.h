#pragma once

#include "lists/ListViewCtrl.h"

#include <QFont>
#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

class CSheetColumnStyle;
class CSheetRowStyle;
class QMenu;
enum class SheetCellOrder;

// The grid list: a report list with one style object per column and one for its rows, a focus
// cell inside the focused row, sorting by a header click, cell navigation with Left and Right, a
// type-ahead search in the focus column, a header menu that shows and hides columns, copying the
// selected rows as tab-separated text, moving selected rows by drag and drop, cell tooltips and a
// text shown while the list is empty. Every operation is virtual so a subclass can replace it.
class CSheetListCtrl : public CListViewCtrl
{
    Q_OBJECT

public:
    explicit CSheetListCtrl(QWidget* parent = nullptr);
    ~CSheetListCtrl() override;

    // Fonts and row height.
    virtual QFont GetTextFont() const;
    virtual void SetRowHeightFactor(double factor);
    double GetRowHeightFactor() const { return m_rowHeightFactor; }

    // Styles.
    CSheetRowStyle* GetRowStyle() const { return m_rowStyle.get(); }
    void SetRowStyle(std::unique_ptr<CSheetRowStyle> style);
    CSheetColumnStyle* GetColumnStyle(int column) const; // null for a column without one
    int GetColumnStyleCount() const { return int(m_columnStyles.size()); }
    virtual CSheetColumnStyle* GetCellStyle(int row, int column) const { return GetColumnStyle(column); }

    // Columns. Every inserted column gets a text style unless InsertStyledColumn gives one.
    int InsertColumn(int column, const QString& heading, Qt::Alignment format = Qt::AlignLeft,
                     int width = -1) override;
    virtual int InsertStyledColumn(int column, const QString& heading, Qt::Alignment format, int width,
                                   std::unique_ptr<CSheetColumnStyle> style);
    virtual int AddHiddenLeadColumn();
    bool DeleteColumn(int column) override;
    // Refused for a column that is not sizable, and for a hidden one unless the width is 0.
    bool SetColumnWidth(int column, int width) override;
    bool SetColumnOrderArray(const std::vector<int>& order) override;
    virtual bool ShowColumn(int column, bool show);
    virtual bool IsColumnShown(int column) const;
    virtual bool IsColumnSizable(int column) const;
    virtual bool IsColumnFixedShown(int column) const;
    virtual bool IsColumnFixedHidden(int column) const;
    virtual int GetFirstShownColumn() const;
    virtual bool FitColumnWidth(int column, bool includeHeading);
    virtual bool ScrollColumnIntoView(int column, bool partialAllowed);
    // How the cells of a text-styled column compare when sorted; false for another style.
    bool SetColumnCompare(int column, SheetCellOrder order);

    // Lines. A grid of an owner's lines (the goods of a bill) shows one row per line; each row
    // carries its line's index (its item data) through every sort and row move, so a command on a
    // row reaches the line that row shows, never the line at the row's place. The rows come in
    // the lines' order, then in the order of the column the header marks as sorted; cells(row,
    // line) writes the cells of each row.
    void ShowLines(int count, const std::function<void(int row, int line)>& cells);
    // The line a row shows; -1 for no row.
    int LineOfRow(int row) const;
    // The row that shows a line; -1 when none does.
    int RowOfLine(int line) const;
    // The line of the row a one-row command acts on (GetChosenRow); -1 when none is chosen.
    int GetChosenLine() const;

    // Focus cell (-1 = the whole row).
    int GetFocusColumn() const { return m_focusColumn; }
    virtual void SetFocusColumn(int column, bool redraw);
    virtual void MoveFocusColumn(bool toRight);
    QRect GetCellRect(int row, int column) const;

    // Sorting.
    virtual bool SortByColumn(int column, bool ascending);
    virtual void MarkSortColumn(int column, bool ascending);
    int GetSortColumn() const { return m_sortColumn; }
    bool IsSortAscending() const { return m_sortAscending; }
    void OnColumnClick(int column);

    // Type-ahead search: the first row from `start` on (wrapping) whose cell begins with the
    // text, ignoring case; -1 when none.
    virtual int FindRowByPrefix(int column, int start, const QString& text) const;

    // Texts of cells, rows and the selection.
    virtual bool GetCellText(int row, int column, QString& text) const; // row -1 = heading
    virtual void GetRowLine(int row, QString& line) const;              // shown columns, TAB between
    virtual bool GetSelectionText(QString& text, bool withHeadings) const;
    virtual bool GetDragText(QString& text) const;
    virtual void CopySelectionToClipboard();

    // Moves the selected rows in front of or behind the target row (-1 = after the last row).
    virtual bool MoveSelectedRowsTo(int targetRow);

    // Cell editing: styles that create an editor report its end with EndCellEdit, or with
    // CancelCellEdit when the user dropped the edit (Escape: the cell keeps its text); a style may
    // emit sheetEditNextRow to continue in the next row.
    virtual QWidget* BeginCellEdit(int row, int column);
    bool EndCellEdit(int row, int column, const QString& text);
    void CancelCellEdit();
    QWidget* ActiveEditor() const { return m_activeEditor; }
    virtual int QueryEditOnClick(int row, int column, bool doubleClick);
    virtual QWidget* CreateCellEditor(int row, int column);
    // Validates and stores an edited cell; false keeps the old content.
    virtual bool CommitCellEdit(int row, int column, QWidget* editor, const QString& text);

    // Colour, font and tip callbacks for subclasses; the defaults change nothing.
    virtual bool GetCellColors(int row, int column, QColor& text, QColor& background) { return false; }
    virtual bool GetCellFontSpec(int row, int column, QFont& font) { return false; }
    virtual bool GetRowColors(int row, QColor& text, QColor& background) { return false; }
    virtual bool GetRowFontSpec(int row, QFont& font) { return false; }
    virtual bool GetCellTipText(int row, int column, QString& text) const;
    virtual bool WantsCellTips(const QPoint& point) const { return true; }

    // The text painted while the list has no rows.
    QString GetEmptyText() const { return m_emptyText; }
    void SetEmptyText(const QString& text);

    // Menus. The header menu holds one item per column that is not fixed hidden (command
    // 4 + column), ticked when shown and disabled when fixed shown.
    virtual bool GetColumnEditorItem(int column, QString& text) { return false; }
    virtual void OnColumnEditorItem(int column) {}
    virtual bool GetColumnPickerItem(QString& text) { return false; }
    virtual void OnColumnPickerItem() {}
    virtual std::unique_ptr<QMenu> CreateHeaderMenu(int column);
    virtual void RunHeaderMenuCommand(int command, int column);
    virtual void OnHeaderContextMenu(const QPoint& globalPos, int column);
    virtual void OnBodyContextMenu(const QPoint& globalPos) {}
    virtual void OnCellContextMenu(const QPoint& globalPos, int row, int column) {}
    virtual void OnKeyboardContextMenu();

    // Drops: from this list the selected rows move to the row under the point.
    virtual bool OnDropFromSelf(const QPoint& point);
    virtual bool OnDropFromOutside(const QPoint& point) { return false; }

    // The row a drag currently points at, -1 when none.
    int GetDropTargetRow() const { return m_dropTargetRow; }
    virtual void SetDropTargetRow(int row);

Q_SIGNALS:
    // Posted by a cell editor to continue editing in the next row.
    void sheetEditNextRow();
    // A cell editor opens; set *refuse to keep it closed.
    void beginLabelEdit(int row, int column, qint64 itemData, bool* refuse);
    void endLabelEdit(int row, int column, const QString& text);

public Q_SLOTS:
    void OnSheetEditNextRow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    virtual void ApplyControlStyles();
    virtual void OnTypeAheadChar(QChar ch, bool ctrlDown);
    void RemoveColumnStyle(int column);

private:
    void OnSectionResized(int column, int oldSize, int newSize);
    void OnSectionMoved(int column, int oldPosition, int newPosition);
    void ApplySizable(int column);
    void DrawFocusRect();

    std::vector<std::unique_ptr<CSheetColumnStyle>> m_columnStyles;
    std::unique_ptr<CSheetRowStyle> m_rowStyle;
    int m_focusColumn = -1;
    QString m_searchText;
    qint64 m_lastKeyTime = 0;
    int m_lastSearchColumn = -1;
    int m_lastFoundRow = -1;
    int m_repeatCount = 0;
    int m_sortColumn = -1;
    bool m_sortAscending = false;
    QWidget* m_activeEditor = nullptr;
    QFont m_textFont;
    bool m_hasTextFont = false;
    double m_rowHeightFactor = 1.0;
    QString m_emptyText;
    int m_dropTargetRow = -1;
    bool m_insertingStyled = false;
    bool m_adjustingHeader = false;
};
