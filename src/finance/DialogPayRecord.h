#pragma once

#include "finance/MoneyRecordEditor.h"

// "付款记录": one payment (type 1). "查询" picks a supplier (the purchases offered are his); its
// arrow also offers a customer or a member, who are paid for no purchase.
class CDialogPayRecord final : public CMoneyRecordEditor
{
    Q_OBJECT

public:
    explicit CDialogPayRecord(QWidget* parent = nullptr);

protected:
    std::vector<LinkedBill> BillsOf(int kind, int id) const final override;
    std::vector<std::pair<QString, void (CMoneyRecordEditor::*)()>> MenuEntries() final override;
};
