#pragma once

#include "common/ProductTabPages.h"
#include "common/listpage/ListPage.h"
#include "data/InventoryRows.h"

#include <QDialog>

#include <vector>

class ReportRecord;

// The list of "进仓出库记录": the processed stock movements of one product in a period (whole
// days, both ends included), in one storage or all, with the period's totals; each bill number
// links to its stock bill. Opens on the current month.
class CProductLedgerPage final : public CListPage
{
    Q_OBJECT

public:
    CProductLedgerPage(IProductEditorContext& host, QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1;

    const std::vector<InStorageInfo>& Movements() const { return m_movements; }
    void OnBillClick(ReportRecord* record);

protected:
    bool LoadRows() final override;
    void FillList() final override;

private:
    IProductEditorContext& m_host;
    std::vector<InStorageInfo> m_movements;
};

// "进仓出库记录" as a window of its own, on one product and storage (empty: every storage).
class CPageProductInStorage final : public QDialog
{
    Q_OBJECT

public:
    CPageProductInStorage(const ProductInfo& product, const QString& storage, QWidget* parent = nullptr);
    ~CPageProductInStorage() override;

    const QString& StorageFilter() const { return m_storage; }
    // The ledger's list page.
    CProductLedgerPage* Ledger() const { return m_page; }

protected:
    void done(int result) final override;

private:
    CProductOnly m_host;
    QString m_storage;
    CProductLedgerPage* m_page = nullptr;
};
