#pragma once

#include "common/listpage/ListPage.h"
#include "data/ProductRows.h"
#include "data/PurchaseRows.h"

#include <vector>

class IProductEditorContext;

// "供应商信息", the product editor's third tab: who supplies the product at what price, of the
// suppliers the user may see. For a stored product every change is written at once; for one not
// stored yet the entries wait (PendingSupply(), row i of the list is entry i) until the product
// is inserted.
class CPageProductSupplyInfo final : public CListPage
{
    Q_OBJECT

public:
    CPageProductSupplyInfo(IProductEditorContext& host, QWidget* parent = nullptr);

    const std::vector<SupplyProductInfo>& PendingSupply() const { return m_pendingSupply; }

    void OnAddSupply();
    void OnSupplyDblClk(int itemIndex);
    void OnDeleteSupply();

protected:
    bool LoadRows() final override;
    void FillList() final override;

private:
    IProductEditorContext& m_host;
    ProductInfo m_product;
    std::vector<SupplyProductInfo> m_pendingSupply;
    std::vector<SupplyProductInfo> m_supplyRows;
};
