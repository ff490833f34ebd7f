#pragma once

#include "finance/MoneyRecordEditor.h"

// "收款记录": one receipt (type 0). "选择客户" picks a customer (the orders offered are his); its
// arrow also offers a supplier or a member, who pay no order.
class CDialogYingShouRecord final : public CMoneyRecordEditor
{
    Q_OBJECT

public:
    explicit CDialogYingShouRecord(QWidget* parent = nullptr);

protected:
    std::vector<LinkedBill> BillsOf(int kind, int id) const final override;
    std::vector<std::pair<QString, void (CMoneyRecordEditor::*)()>> MenuEntries() final override;
};
