#pragma once

#include "data/InventoryRows.h"
#include "data/PurchaseRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDialog>

#include <vector>

class CMyReport;
class ReportRecord;

// "入库单" of one purchase: its in-storage bills (kind 6 "采购入库"); "生成入库单" makes a bill
// of what is not yet on a bill, "修改入库单" and "删除入库单" change the selected ones, each bill
// stored with its lines, stock and the purchase's stock-in state in one transaction. After every change the
// purchase's stock-in state and status are worked out again and stored; the caller takes `purchase` back.
class CDialogInStorageBillList : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogInStorageBillList(QWidget* parent = nullptr);

    PurchaseInfo purchase;
    std::vector<InStorageBillInfo> bills;
    std::vector<PurchaseProductInfo> products;
    std::vector<ReportColumnInfo> billColumns;
    CMyReport* list = nullptr;

    void OnInitDialog();
    // Makes the record the one selected row, as a click on it does.
    void OnBillClick(ReportRecord* record);
    void OnAddBill();
    void OnModifyBill();
    void OnDeleteBill();
    // needinstorage from the booked kind-6 lines in base units; the status "完成" only for a
    // paid purchase wholly in stock, the audit state kept. False when the store failed.
    bool UpdatePurchaseStockState();

private:
    void FillBillRows();
};
