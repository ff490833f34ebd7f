#pragma once

#include "common/listpage/ListPage.h"
#include "data/ProductRows.h"

#include <vector>

class IProductEditorContext;
class ReportRecord;

// "基本信息", the product editor's first tab: the product's stock in every storage with the
// total, each row linking to the product's stock ledger in that storage. Computed once, when
// the tab is first shown.
class CPageProductBaseInfo final : public CListPage
{
    Q_OBJECT

public:
    CPageProductBaseInfo(IProductEditorContext& host, QWidget* parent = nullptr);

    const std::vector<ProductStockInfo>& Stocks() const { return m_stocks; }
    void OnDetailClick(ReportRecord* record);

protected:
    bool LoadRows() final override;
    void FillList() final override;

private:
    IProductEditorContext& m_host;
    ProductInfo m_product;
    std::vector<ProductStockInfo> m_stocks;
};
