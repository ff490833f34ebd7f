#pragma once

#include "data/InventoryRows.h"

#include <QDialog>

#include <vector>

class CStockLineGrid;
class QLabel;

// "录入信息": the per-unit entries (serial numbers, expiry dates, ...) of one product on one
// in-storage bill, read from serialinput, and how many are still missing. Only the quantity and
// the product columns flagged for stock-in filling are typed in; a stored bill offers a blank
// entry for every unit still missing, made from its line. "确定" stores what was typed (the
// entries changed and the new ones filled in) in one transaction.
class CDialogInstorageFill : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogInstorageFill(QWidget* parent = nullptr);

    int billId = 0;
    int productId = 0;
    int expectedCount = 0;
    InStorageInfo line;              // the bill's line of the product: what a new entry copies
    std::vector<InStorageInfo> rows; // instorageid holds serialinputid; 0 for a new entry

    CStockLineGrid* grid = nullptr;
    QLabel* statusLabel = nullptr;

    // The list's columns: the product's name, number, specs and model, "入库数目", then the
    // product's own values; editable says which of them the user types in.
    struct FillColumn
    {
        QString caption;
        int selfIndex; // the product's own value 0-11; -1 a fixed field
        bool editable;
        int columntype = 0; // of the product column: 2 a date
    };
    std::vector<FillColumn> columns;

    void OnInitDialog();
    // "确定": the typed entries into serialinput; stays open after "保存录入信息失败".
    void OnOK();
    // "删除": the selected entry leaves serialinput (a new one just leaves the list).
    void OnDelete();
    // "应该录入: %d, 已经录入: %d, 还应录入: %d"
    QString StatusText() const;

private:
    void LoadSerialInputs();
    void FillList();
    bool CheckCellEdit(int entry, int column, const QString& text);
    std::vector<bool> m_changed; // per row: typed in since it was loaded
};
