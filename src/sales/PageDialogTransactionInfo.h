#pragma once

#include "common/listpage/CustomerTabPage.h"
#include "data/SalesRows.h"

#include <vector>

class CMessageRecordTransaction;
class ReportRecord;
struct ColumnFieldInfo;

// "交易记录", the customer editor's tab of the customer's orders, newest first when it opens: the
// list with its delivery, payment and audit state as links, the total, received and outstanding
// amounts, add (with the order's after-sales visit), modify, delete, the bought products and the
// Excel export.
class CPageDialogTransactionInfo final : public CCustomerTabPage
{
    Q_OBJECT

public:
    CPageDialogTransactionInfo(ICustomerEditorContext& editor, QWidget* parent = nullptr);

    // As loaded, and those added since; the loaded orders stay until the next load.
    const std::vector<TransactionInfo>& Orders() const { return m_orders; }

    void OnExport();
    void OnAddTransaction();
    void OnBoughtProducts();
    void OnRowDblClick(ReportRecord* record, int itemIndex);
    void OnStatusLinkClick(ReportRecord* record, int itemIndex);

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    void ColumnsApplied() final override;
    void RowsChanged() final override;

private:
    std::vector<ReportColumnInfo> CatalogueColumns(bool stored) const;
    void ModifyRow();
    // The row shows the order (as stored, or as a dialog gave it back), made as the load makes
    // it; the loaded order takes it too.
    void ShowOrder(CMessageRecordTransaction* row, const TransactionInfo& order);

    std::vector<TransactionInfo> m_orders;
    ReportRecord* m_clicked = nullptr;
    bool m_sortedOnce = false;
};
