#pragma once

#include "data/DeliveryRows.h"
#include "data/SalesRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDialog>
#include <QString>

#include <vector>

class CMyReport;
class QLabel;
class QPushButton;
class ReportRecord;
class SplitPrintButton;

// "发货记录": the delivery bills of one order (mode 1: only its pending plans). A delivery is made
// directly from what of the order is left ("直接发货"), or after the out-storage editor took it
// out of stock ("先出库后发货"); bills are modified, confirmed and deleted here. Every store and
// delete brings the order's delivered state up to date; `transaction` comes back with it.
class CDialogDeliveryList : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogDeliveryList(QWidget* parent = nullptr);
    ~CDialogDeliveryList() override;

    TransactionInfo transaction; // in; out with isdelivery and tradestatus as stored
    int mode = 0;
    std::vector<DeliveryInfo> deliveries;
    std::vector<TransactionProductInfo> transactionProducts;
    std::vector<ReportColumnInfo> columns;

    CMyReport* list = nullptr;
    SplitPrintButton* addButton = nullptr;
    QPushButton* modifyButton = nullptr;
    QPushButton* deleteButton = nullptr;

    void OnInitDialog();
    bool LoadDeliveries();
    void FillReport();
    void OnAddDropDown();
    void AddDirectDelivery();
    void AddDeliveryAfterStockOut();
    void OnModifyDelivery();
    void OnDeleteDelivery();
    // A click on a row (or its link) makes it the selected row the commands act on.
    void OnReportClick(ReportRecord* record);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // The order's delivered state as stored, into `transaction`.
    void ReadOrderState();
    // The delivery editor for a new bill of this order with the lines; true when it was stored
    // (with the out-storage bill whose goods it carries marked "已完成", when one is named).
    bool AddDelivery(std::vector<DeliveryProductInfo> lines, int isPlan, int outStorageBillId = 0);

    bool m_initialised = false;
};

// "发货明细": every delivered or planned line of one order with the totals; the bill number opens
// its bill to look at. Writes nothing.
class CDialogDeliveryDetailList : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogDeliveryDetailList(QWidget* parent = nullptr);
    ~CDialogDeliveryDetailList() override;

    TransactionInfo transaction;
    std::vector<DeliveryProductInfo> lines;
    std::vector<ReportColumnInfo> columns;
    CMyReport* list = nullptr;
    QLabel* summaryLabel = nullptr;

    void OnInitDialog();
    void OnHyperlinkClick(ReportRecord* record, int itemIndex);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    bool m_initialised = false;
};
