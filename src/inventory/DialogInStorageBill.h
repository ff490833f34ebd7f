#pragma once

#include "inventory/StockBillEditor.h"

class QPushButton;

// "入库单": one in-storage bill. A new bill draws its number "RK: yyyyMMdd-NNN" from
// dlginbill.ini; "直接入库" books the lines into stock (the right to edit products and
// warehouses), "提交库管入库" hands the bill to the keeper, "修改" saves a stored bill in its
// state. Opened from the in-storage bill list, the bills of a purchase (kind 6), a return's
// stock-in and, to look at a bill, the movement lists.
class CDialogInStorageBill : public CStockBillEditor
{
    Q_OBJECT

public:
    explicit CDialogInStorageBill(QWidget* parent = nullptr);

    InStorageBillInfo billInfo;
    QString presetStorage;
    QString assPurchaseText;
    QString assReturnText;
    int assPurchaseId = 0;
    int assReturnId = 0;
    QString inPerson;
    int inKind = StockIn;
    QString supplierName;
    int supplierId = 0;
    // Lines made elsewhere with a warehouse each (a return's goods, each back where it came
    // from) keep it; other lines go into the bill's warehouse.
    bool keepLineStorages = false;

    QLineEdit* purchaseEdit = nullptr;
    QLineEdit* returnEdit = nullptr;
    QPushButton* fillExtraButton = nullptr;

    void OnInitDialog();
    // "录入入库额外信息": the per-unit entries of the selected stored line's product; offered only
    // on a stored bill that may be changed (MayFillEntries).
    void OnFillExtra();
    bool MayFillEntries() const;

    BillPrintRequest MakePrintRequest(BillOutput output) override;

protected:
    bool CheckEnding(Ending ending) override;
    void FillBill(Ending ending) override;
    void CompleteLines() override;
    void RememberHead() override { m_formerBill = billInfo; }
    void RestoreHead() override { billInfo = m_formerBill; }
    int LineKind() const override { return inKind; }

private:
    InStorageBillInfo m_formerBill;
};
