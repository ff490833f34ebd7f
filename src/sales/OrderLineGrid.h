#pragma once

#include "data/CustomerRows.h"
#include "data/ProductRows.h"
#include "data/SalesRows.h"
#include "lists/MyReport.h"
#include "lists/ReportColumnInfo.h"

#include <vector>

class ReportRecord;

// The product lines of an order in an editable grid: its columns (the product catalogue's, the
// line's own quantity, price, discount, total and remark, and the extra cost and income columns
// with their stored settings), the lines as the cells show them, adding chosen products,
// deleting the selected line, the unit button and the column layout kept in the editor's INI
// file. linesChanged is reported whenever the lines' money may have moved.
class COrderLineGrid : public CMyReport
{
    Q_OBJECT

public:
    explicit COrderLineGrid(QWidget* parent = nullptr);
    ~COrderLineGrid() override;

    // Reads the layout from `ini`, the cost and income column settings, and makes the columns.
    void Setup(const QString& ini);
    // Shows `lines`; what a line keeps outside its cells is kept beside it.
    void SetLines(std::vector<TransactionProductInfo> lines);
    // The lines as the cells show them now.
    std::vector<TransactionProductInfo> Lines() const;

    void AddProducts(const std::vector<ProductInfo>& products);
    // False (nothing changes) when no line is selected.
    bool DeleteSelected();
    // The unit cell's button: the unit chooser, then the line in the chosen unit.
    void ChooseUnit(ReportRecord* record, int itemIndex);
    // A unit name typed into the unit cell: the line in the product's unit of that name, or the
    // unit refused with its message.
    void TypeUnit(ReportRecord* record, int itemIndex, const QString& text);
    // Opened to look at a bill: the cells and the unit button change nothing.
    void SetViewOnly(bool viewOnly);

    // The column settings dialogs. EditCostColumns is false when the settings could not be
    // stored (nothing was written, the columns stay as stored).
    bool EditCostColumns();
    void EditLineColumns();
    void SaveLayout();

    std::vector<ColumnFieldInfo> m_costColumns;
    std::vector<ReportColumnInfo> m_lineColumns;

Q_SIGNALS:
    void linesChanged();

private:
    void LoadCostColumns();
    bool SaveCostColumns();
    void BuildColumns();

    std::vector<TransactionProductInfo> m_lines; // what the records were made from, in order
    bool m_viewOnly = false;
};
