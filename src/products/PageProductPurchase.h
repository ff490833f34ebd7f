#pragma once

#include "common/listpage/ListPage.h"
#include "data/PurchaseRows.h"

#include <vector>

class IProductEditorContext;
class ReportRecord;

// "采购记录", the product editor's second tab: the purchase lines of the product in a period that
// the user may see, with quantity, quantity in storage and amount; each purchase number links
// to its purchase bill. Reads only.
class CPageProductPurchase final : public CListPage
{
    Q_OBJECT

public:
    CPageProductPurchase(IProductEditorContext& host, QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1;

    const std::vector<PurchaseProductInfo>& Lines() const { return m_lines; }
    void OnPurchaseLineLinkClick(ReportRecord* record);

protected:
    bool LoadRows() final override;
    void FillList() final override;

private:
    IProductEditorContext& m_host;
    std::vector<PurchaseProductInfo> m_lines;
};
