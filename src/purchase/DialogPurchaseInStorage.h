#pragma once

#include "data/InventoryRows.h"
#include "data/PurchaseRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDialog>

#include <vector>

class CMyReport;
class QLabel;

// "采购入库": the stock movements by which a purchase's goods were stocked in (kind 6), to look at.
class CDialogPurchaseInStorage : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogPurchaseInStorage(QWidget* parent = nullptr);
    ~CDialogPurchaseInStorage() override;

    PurchaseInfo purchase; // only its id is read
    std::vector<InStorageInfo> rows;
    std::vector<ReportColumnInfo> columns;
    QLabel* statusLabel = nullptr;
    CMyReport* list = nullptr;

    void OnInitDialog();
    static std::vector<InStorageInfo> LoadRows(int purchaseid);
    void FillList();
};
