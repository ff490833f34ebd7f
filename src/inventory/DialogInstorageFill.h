#pragma once

#include "data/InventoryRows.h"

#include <QDialog>

#include <vector>

class CListViewCtrl;
class QLabel;

// "录入信息": the per-unit entries (serial numbers, expiry dates, ...) of one product on one
// in-storage bill, read from serialinput, and how many are still missing.
class CDialogInstorageFill : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogInstorageFill(QWidget* parent = nullptr);

    int billId = 0;
    int productId = 0;
    int expectedCount = 0;
    std::vector<InStorageInfo> rows; // instorageid holds serialinputid

    CListViewCtrl* list = nullptr;
    QLabel* statusLabel = nullptr;

    void OnInitDialog();
    // "删除": the selected entry leaves serialinput.
    void OnDelete();
    // "应该录入: %d, 已经录入: %d, 还应录入: %d"
    QString StatusText() const;

private:
    void LoadSerialInputs();
    void FillList();
};
