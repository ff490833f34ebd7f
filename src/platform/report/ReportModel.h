#pragma once

#include <QAbstractItemModel>
#include <QString>

#include <memory>
#include <vector>

class ReportColumn;
class ReportControl;
class ReportRecord;
class ReportRecordItem;
class ReportRecords;

// One displayed row: a record, or a group row (no record) over the records of one group.
struct ReportRow
{
    ReportRecord* record = nullptr;
    ReportRow* parent = nullptr;
    int position = 0; // row number under its parent
    std::vector<ReportRow*> children;
    QString groupCaption;

    bool IsGroupRow() const { return record == nullptr; }
};

// The rows of a report list over its records. The records are never reordered: sorting,
// grouping and filtering only decide the rows, which Rebuild() lays out again. Columns of the
// model are the list's columns in creation order; the header keeps their display order.
class ReportModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit ReportModel(ReportControl* control);
    ~ReportModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Lays the rows out again from the list's records, filter, group column and sort column.
    void Rebuild();
    // Drops every row (before the records go).
    void Clear();
    // Drops the row of a record (and the rows under it) before the record goes.
    void RemoveRecordRow(ReportRecord* record);
    // The cells of a record changed: its row is drawn again where it is.
    void RecordChanged(const ReportRecord* record);
    // The columns were replaced: rows stay, the column count changes.
    void ColumnsReset();
    void ColumnChanged(int column);
    void HeaderChanged();

    ReportRow* RowOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const ReportRow* row, int column) const;
    const std::vector<ReportRow*>& TopRows() const { return m_top; }
    // The record's row after the last Rebuild; null when it is not displayed.
    static ReportRow* RowOfRecord(const ReportRecord* record);
    ReportRecordItem* ItemAt(const QModelIndex& index) const;
    ReportColumn* ColumnAt(int column) const;
    // The model of the header (captions and alignment only), kept apart so that laying the rows
    // out again never resets the user's column order and widths.
    QAbstractItemModel* HeaderModel() const { return m_headerModel; }

    // Sort order of two items (null items first); text items compare by their code-page bytes.
    static int CompareItems(const ReportRecordItem* a, const ReportRecordItem* b);

private:
    ReportRow* NewRow(ReportRecord* record, ReportRow* parent, int position);
    void AddChildRows(ReportRow* row, ReportRecords* childs);
    std::vector<ReportRecord*> SortedRecords(const std::vector<ReportRecord*>& records) const;
    bool PassesFilter(const ReportRecord* record) const;
    void ForgetRows();
    void DetachSubtree(ReportRow* row);

    ReportControl* m_control;
    QAbstractItemModel* m_headerModel;
    // The rows, in blocks that never move (rows are referred to by their address).
    static constexpr size_t kRowsPerBlock = 1024;
    std::vector<std::unique_ptr<ReportRow[]>> m_blocks;
    size_t m_rowsInLastBlock = 0;
    std::vector<ReportRow*> m_top;
    // Counts the layouts: rows made before another one are gone.
    quint64 m_layouts = 0;
    // The record of the in-place edit being taken; null once it is removed.
    ReportRecord* m_editedRecord = nullptr;
};
