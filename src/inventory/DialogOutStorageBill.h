#pragma once

#include "inventory/StockBillEditor.h"

// "出库单": one out-storage bill. A new bill draws its number "CK: yyyyMMdd-NNN" from
// dlgoutbill.ini. "直接出库" checks the stock of every product in the chosen warehouse (in base
// units, net of what the stored bill took out already) and books the lines out; a bill for an
// order ends "未发货" (2) until its delivery is recorded. "提交库管出库" hands it to the keeper,
// "修改" saves a stored bill in its state.
class CDialogOutStorageBill : public CStockBillEditor
{
    Q_OBJECT

public:
    explicit CDialogOutStorageBill(QWidget* parent = nullptr);

    OutStorageBillInfo billInfo;
    int outKind = StockOut;
    int customerId = 0;
    QString customerName;
    int assTradeId = 0;
    QString assTradeText;
    int loadedStatus = 0;
    QString outPerson;

    QLineEdit* tradeEdit = nullptr;

    void OnInitDialog();

    BillPrintRequest MakePrintRequest(BillOutput output) override;

protected:
    bool CheckEnding(Ending ending) override;
    void FillBill(Ending ending) override;
    void CompleteLines() override;
    bool CheckLines(Ending ending) override;
    void RememberHead() override { m_formerBill = billInfo; }
    void RestoreHead() override { billInfo = m_formerBill; }
    int LineKind() const override { return outKind; }

private:
    OutStorageBillInfo m_formerBill;
};
