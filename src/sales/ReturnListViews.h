#pragma once

#include "common/listpage/ListPage.h"
#include "data/SalesRows.h"
#include "lists/PlainRecordList.h"

#include <memory>
#include <vector>

class CStripeListCtrl;

// "退货管理": the return bills of a period of return dates the user may see, the lines of the
// bill chosen in the list and the total refund. Modify (through the return editor), details, delete and
// export of the chosen bills. Return bills are made from their order, never here.
class CReturnGoodsView final : public CListPage
{
    Q_OBJECT

public:
    explicit CReturnGoodsView(QWidget* parent = nullptr);
    ~CReturnGoodsView() override;

    static constexpr int kPeriodFilter = 1288;

    // The bill rows: row i of the list is element i.
    const std::vector<ReturnGoodsInfo>& ReturnGoods() const { return m_bills.rows; }
    CPlainRecords<ReturnGoodsInfo>& Bills() { return m_bills; }
    // The lines of the bill chosen in the list, shown below the bills.
    const std::vector<ReturnProductInfo>& ReturnProducts() const { return m_returnProducts; }
    CStripeListCtrl* LineList() const { return m_lineList; }

    void OnAddReturn();
    void OnModifyReturn();
    void OnReturnDetails();
    // Shows the lines of the bill at that row below the bills; none for -1.
    void ShowBillLines(int row);
    void OnListDoubleClick(int row);
    void OnHeaderClick(int column);

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    void RowsChanged() final override;
    void closeEvent(QCloseEvent* event) final override;

private:
    void FillProductList();
    void OnListRightClick(const QPoint& pos);
    void ExportSelected();
    // The row the row commands act on: the focused row when it is selected, else the first
    // selected one; -1 when no row is selected.
    int ChosenRow() const;
    // Runs the return editor on the bill at `row` and stores it (headOnly: the bill alone, given
    // without its lines); true when stored.
    bool EditBill(int row, bool headOnly);

    CPlainRecords<ReturnGoodsInfo> m_bills;
    std::vector<ReturnProductInfo> m_returnProducts;
    CStripeListCtrl* m_lineList = nullptr;
};

// "退货明细": the returned lines the user may see, of a period of return dates and, on request,
// with a text in a chosen field; the count of lines and an export of the whole list.
class CReturnGoodsDetailView final : public CListPage
{
    Q_OBJECT

public:
    explicit CReturnGoodsDetailView(QWidget* parent = nullptr);
    ~CReturnGoodsDetailView() override;

    static constexpr int kPeriodFilter = 1288;
    static constexpr int kOtherFilter = 1255;

    const std::vector<ReturnProductInfo>& ReturnProducts() const { return m_lines.rows; }
    CPlainRecords<ReturnProductInfo>& Lines() { return m_lines; }

    void OnExportExcel();
    void OnHeaderClick(int column);

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    void closeEvent(QCloseEvent* event) final override;

private:
    CPlainRecords<ReturnProductInfo> m_lines;
};
