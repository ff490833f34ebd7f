#pragma once

#include "common/listpage/CustomerTabPage.h"
#include "data/SalesRows.h"

#include <vector>

class CMessageRecordDeclare;

// "报价记录", the customer editor's tab of the customer's quotations with their total, oldest
// first when it opens: add, modify and delete through the quotation editor, the customer's
// quoted products, a quotation turned into an order, and the export to Excel.
class CPageDialogDeclarePrice final : public CCustomerTabPage
{
    Q_OBJECT

public:
    CPageDialogDeclarePrice(ICustomerEditorContext& editor, QWidget* parent = nullptr);

    // As loaded, and those added since.
    const std::vector<DeclarePriceInfo>& Quotations() const { return m_quotations; }

    void OnAddQuotation();
    void OnModifyQuotation();
    void OnConvertToOrder();
    void OnQuotedProducts();
    void OnExport();

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void RowsChanged() final override;

private:
    // The quotation of the list's (first) selected row; null when none is selected.
    CMessageRecordDeclare* SelectedQuotation() const;

    std::vector<DeclarePriceInfo> m_quotations;
    bool m_sortedOnce = false;
};
