#pragma once

#include "platform/report/ReportTypes.h"

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QTreeView>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class ReportColumn;
class ReportColumns;
class ReportDelegate;
class ReportHeader;
class ReportModel;
class ReportRecord;
class ReportRecords;
struct ReportRow;

// What lies under a point of the list.
struct ReportHitInfo
{
    ReportRecord* record = nullptr; // null over a group row or empty space
    ReportColumn* column = nullptr; // null outside every column
    bool groupRow = false;
    int buttonIndex = -1; // the in-cell button under the point, or -1
};

// The report list: records shown as rows under a header of columns, with sorting, grouping,
// a text filter, check boxes, in-place editing, in-cell buttons and markup.
//
// Records are kept in the order they were added (GetRecords()); rows are the records laid out
// for display (filtered, grouped and sorted) by Populate(). Owners add records, then call
// Populate() once.
class ReportControl : public QTreeView
{
    Q_OBJECT

public:
    explicit ReportControl(QWidget* parent = nullptr);
    ~ReportControl() override;

    // ---- records and rows
    ReportRecords* GetRecords() const { return m_records.get(); }
    // Adds a record at the end (shown after the next Populate) and returns it.
    template <class Record> Record* AddRecord(Record* record)
    {
        AppendRecord(record);
        return record;
    }
    // Removes every record and row.
    void ResetContent();
    // Lays the rows out again from the records: filter, groups, sort order, expanded states. An
    // in-place editor open on the list is closed with its rows.
    void Populate();
    // Draws the row of a record whose cells changed again, where it stands: the rows stay, and so
    // does an in-place editor that is committing into the record.
    void RedrawRecord(const ReportRecord* record);
    // Records in display order (rows of records only, children of expanded records included).
    std::vector<ReportRecord*> GetDisplayedRecords() const;
    int GetRowCount() const; // number of displayed record rows

    // ---- columns
    ReportColumns* GetColumns() const { return m_columns.get(); }
    ReportColumn* AddColumn(ReportColumn* column);

    // ---- selection and focus
    void SetMultipleSelection(bool on);
    bool IsMultipleSelection() const { return m_multipleSelection; }
    // Selected records in the order the user selected them; empty when nothing is selected.
    std::vector<ReportRecord*> GetSelectedRecords() const;
    ReportRecord* GetFocusedRecord() const;
    // Focuses (and selects) the row of the record; false when it is not displayed.
    bool SetFocusedRecord(ReportRecord* record);
    void SelectAllRows();

    // ---- sorting and grouping
    // Sort column (null: insertion order). Header clicks change it; Populate() applies it.
    void SetSortColumn(ReportColumn* column, bool ascending);
    ReportColumn* GetSortColumn() const { return m_sortColumn; }
    bool IsSortAscending() const { return m_sortAscending; }
    // Groups rows by a column's group captions (null: no groups). Applied by Populate().
    void SetGroupColumn(ReportColumn* column);
    ReportColumn* GetGroupColumn() const { return m_groupColumn; }
    // The text a group row shows: its caption, unless the owner's handler rewrites it (a hint
    // after the first group's date, say). position counts the group rows from the top, from 0.
    using GroupTextHandler = std::function<QString(const QString& caption, int position)>;
    void SetGroupTextHandler(GroupTextHandler handler) { m_groupTextHandler = std::move(handler); }
    QString GroupRowText(const QString& caption, int position) const
    {
        return m_groupTextHandler ? m_groupTextHandler(caption, position) : caption;
    }

    // ---- filter
    // Rows whose shown cells do not contain the text (ignoring case) are left out by Populate().
    void SetFilterText(const QString& text);
    const QString& GetFilterText() const { return m_filterText; }
    // Records the predicate refuses are left out by Populate(), before the text filter (null:
    // every record passes). The records stay in the list; only their rows go.
    using RecordFilter = std::function<bool(const ReportRecord*)>;
    void SetRecordFilter(RecordFilter filter) { m_recordFilter = std::move(filter); }
    const RecordFilter& GetRecordFilter() const { return m_recordFilter; }
    // Makes the edit the list's filter box: typing filters the rows; the hint shows while empty.
    void AttachFilterEdit(QLineEdit* edit, const QString& hint);

    // ---- editing
    // In-place editing of cells whose column and item are editable. Check boxes toggle
    // whenever their item and column are editable, with or without this.
    void AllowEdit(bool on) { m_allowEdit = on; }
    bool IsAllowEdit() const { return m_allowEdit; }
    // Starts the in-place editor on the record's cell in that column; false when the row is not
    // displayed or the cell may not be edited.
    bool EditItem(ReportRecord* record, ReportColumn* column);
    // Whether an in-place editor is open (on the focused row).
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

    // ---- look
    void EnableMarkup(bool on);
    bool IsMarkupEnabled() const { return m_markup; }
    void SetGridLines(bool on);
    bool GetGridLines() const { return m_gridLines; }
    QColor GetGridColor() const { return m_gridColor; }
    void SetGridColor(const QColor& color);
    // Colour of odd rows; invalid: no striping.
    void SetAlternateRowColor(const QColor& color);
    // Background and text of selected rows; invalid: the style's.
    void SetHighlightColors(const QColor& background, const QColor& text);
    // Text drawn in an empty list.
    void SetEmptyText(const QString& text);
    // Rows of one height (fast) or grown to fit wrapped text.
    void SetFixedRowHeight(bool on);
    bool IsFixedRowHeight() const { return m_fixedRowHeight; }
    // Rows laid out again after a change of word wrap or widths.
    void AdjustLayout();

    // ---- header
    ReportHeader* GetReportHeader() const;
    // Replaces the header; the list takes ownership.
    void SetReportHeader(ReportHeader* header);
    // The column whose header is at a point of this widget; null when none is.
    ReportColumn* HitTestHeaderColumn(const QPoint& point) const;

    // ---- hit testing
    // A point of this widget's viewport.
    ReportHitInfo HitTest(const QPoint& viewportPoint) const;
    // The first link index of the markup at that point of the viewport, or -1.
    int HitTestLink(const QPoint& viewportPoint) const;

    // ---- metrics hook
    // Called for every cell drawn, after the record's own hook. The default calls the owner's
    // handler, when one is set.
    virtual void GetItemMetrics(const ReportDrawArgs& args, ReportItemMetrics* metrics);
    using MetricsHandler = std::function<void(const ReportDrawArgs&, ReportItemMetrics*)>;
    void SetItemMetricsHandler(MetricsHandler handler) { m_metricsHandler = std::move(handler); }

    // The text of any cell as exported to workbooks (text: value, number: its value in "%.2f" as
    // the cell formats it, date: "%Y-%m-%d %H:%M:%S", other: caption).
    static QString GetRecordItemText(const ReportRecordItem* item);

    // Internals used by the model, delegate and header.
    ReportModel* GetModel() const { return m_model; }
    QString DisplayText(const ReportRecordItem* item) const;

Q_SIGNALS:
    void itemClicked(ReportRecord* record, int itemIndex);
    void itemDoubleClicked(ReportRecord* record, int itemIndex);
    // record and column may be null (empty space); globalPos is in screen coordinates.
    void itemRightClicked(ReportRecord* record, int itemIndex, const QPoint& globalPos);
    // A cell changed by the user: an in-place edit ended or a box was ticked.
    void valueChanged(ReportRecord* record, int itemIndex);
    void selectionChanged();
    void focusChanged(ReportRecord* record);
    void hyperlinkClicked(ReportRecord* record, int itemIndex, int linkIndex);
    void itemButtonClicked(ReportRecord* record, int itemIndex, int buttonIndex);
    void headerContextMenu(ReportColumn* column, const QPoint& globalPos);
    void sortChanged();

protected:
    // The in-place editor was closed with Enter on that cell. Called once the editor is gone
    // (queued); the default does nothing.
    virtual void OnEditEnter(ReportRecord* record, ReportColumn* column);

    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class ReportColumns;
    friend class ReportRecords;
    friend class ReportDelegate;
    void AppendRecord(ReportRecord* record);
    void RecordAboutToBeRemoved(ReportRecord* record);
    void AllRecordsAboutToBeRemoved(ReportRecords* records);
    void ColumnsChanged();
    void ColumnChanged(ReportColumn* column);
    void HeaderClicked(int logicalIndex);
    void EditorClosedWithEnter(const QModelIndex& index);
    void ApplyColumnsToHeader();
    void RestoreExpanded(const QModelIndex& parent);
    void UpdateRowHeightMode();
    QModelIndex IndexOf(ReportRecord* record, int column) const;
    void TrackSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void SelectRecords(const std::vector<ReportRecord*>& records);
    bool IsRowReachable(const QModelIndex& index) const;

    std::unique_ptr<ReportRecords> m_records;
    std::unique_ptr<ReportColumns> m_columns;
    ReportModel* m_model = nullptr;
    ReportDelegate* m_delegate = nullptr;
    MetricsHandler m_metricsHandler;
    RecordFilter m_recordFilter;
    GroupTextHandler m_groupTextHandler;
    ReportColumn* m_sortColumn = nullptr;
    ReportColumn* m_groupColumn = nullptr;
    QString m_filterText;
    QString m_emptyText;
    QColor m_gridColor;
    QColor m_alternateColor;
    QColor m_highlightBackground;
    QColor m_highlightText;
    QHash<const ReportRecord*, quint64> m_selectSeq; // selection order of the selected records
    quint64 m_nextSeq = 0;
    bool m_sortAscending = true;
    bool m_allowEdit = false;
    bool m_markup = false;
    bool m_gridLines = true;
    bool m_multipleSelection = true;
    bool m_fixedRowHeight = true;
    bool m_syncingHeader = false;
};
