#pragma once

#include <QTableView>

#include <functional>
#include <vector>

class CListViewModel;

// Extended styles of a report-view list, with the numbers the original used.
enum ListViewExStyle : unsigned
{
    LVS_EX_GRIDLINES = 0x1,
    LVS_EX_SUBITEMIMAGES = 0x2,
    LVS_EX_HEADERDRAGDROP = 0x10,
    LVS_EX_FULLROWSELECT = 0x20,
};

// A report-view list filled the way the owners fill a list control: columns with headings,
// rows of cell texts with an integer of item data, column widths and the column order array.
// The grid list and the striped list build on it.
class CListViewCtrl : public QTableView
{
    Q_OBJECT

public:
    explicit CListViewCtrl(QWidget* parent = nullptr);
    ~CListViewCtrl() override;

    CListViewModel* ListModel() const { return m_model; }

    // Columns. A width below 0 keeps the header's default width. Return the index or -1.
    virtual int InsertColumn(int column, const QString& heading, Qt::Alignment format = Qt::AlignLeft,
                             int width = -1);
    virtual bool DeleteColumn(int column);
    int GetColumnCount() const;
    QString GetColumnHeading(int column) const;
    virtual bool SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    // order[position] = column index, in display order.
    std::vector<int> GetColumnOrderArray() const;
    virtual bool SetColumnOrderArray(const std::vector<int>& order);

    // Rows.
    int InsertItem(int row, const QString& text);
    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    bool SetItemData(int row, qint64 value);
    qint64 GetItemData(int row) const;
    bool DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const;
    // Replaces the rows with `count` rows of texts kept by the owner, asked for as
    // text(row, column) when drawn or read (see CListViewModel::ShowRows): a list of many rows
    // fills at once.
    void ShowRows(int count, std::function<QString(int row, int column)> text);

    // Styles.
    unsigned GetExtendedStyle() const { return m_exStyle; }
    void SetExtendedStyle(unsigned style);
    bool IsSingleSelection() const;
    void SetSingleSelection(bool single);

    // Selection and the focused row (-1 when none).
    std::vector<int> GetSelectedRows() const;
    int GetSelectedCount() const;
    bool IsRowSelected(int row) const;
    void SelectRow(int row, bool select);
    void SelectOnly(int row);
    int GetFocusedRow() const;
    void SetFocusedRow(int row);
    // The row a one-row command acts on: the focused row when it is selected, else the first
    // selected row; -1 when no row is selected (as after every refill).
    int GetChosenRow() const;

Q_SIGNALS:
    // The chosen row became another row (a click, the keys, a sort that moved it), or the rows
    // were filled again or removed (then -1 when none is chosen): what a pane beside the list
    // shows follows this. A selection emptied without a refill (a click beside the rows) leaves
    // the pane showing what it showed, and is not reported.
    void chosenRowChanged(int row);

protected:
    CListViewModel* m_model;
    unsigned m_exStyle = 0;

private:
    // After a change of the selection or the focus; rowsChanged: after the rows themselves
    // changed.
    void ReportChosenRow(bool rowsChanged);

    int m_reportedRow = -1; // the chosen row last reported
};
