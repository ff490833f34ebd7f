#pragma once

#include "finance/MoneyRecordEditor.h"

// "收款记录": one receipt (type 0). "选择客户" picks a customer (the orders offered follow him); its
// arrow also offers a supplier or a member.
class CDialogYingShouRecord final : public CMoneyRecordEditor
{
    Q_OBJECT

public:
    explicit CDialogYingShouRecord(QWidget* parent = nullptr);

protected:
    std::vector<LinkedBill> BillsOf(int kind, int id) const final override;
    std::vector<std::pair<QString, void (CMoneyRecordEditor::*)()>> MenuEntries() final override;
    bool BillsFollow(int kind) const final override { return kind == 0; }
};
