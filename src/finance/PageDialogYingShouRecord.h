#pragma once

#include "common/listpage/CustomerTabPage.h"
#include "data/FinanceRows.h"
#include "lists/ShownRows.h"

#include <vector>

// The customer editor's tab "财务记录": the customer's receipts and payments of sales (yewutype
// 0), newest first when it opens, with their count, income, expense and balance. Adds receipts,
// modifies receipts and payments (the double-click) and deletes them; the orders they name follow
// (StoreYingShouRecord). A row the user gives another payer leaves the tab, as it would on the
// next opening. Read-only while the editor only shows the customer.
class CPageDialogYingShouRecord final : public CCustomerTabPage
{
    Q_OBJECT

public:
    CPageDialogYingShouRecord(ICustomerEditorContext& editor, QWidget* parent);

    const std::vector<YingShouRecordInfo>& Records() const { return m_records.Rows(); }

    void OnAddReceipt();
    void OnModifyRecord();

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void RowsChanged() final override;

private:
    // Whether a stored row is one the tab reads: the customer's, of sales.
    bool IsCustomersRow(const YingShouRecordInfo& r) const;

    ShownRows<YingShouRecordInfo> m_records;
    bool m_sortedOnce = false;
};
