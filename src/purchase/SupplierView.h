#pragma once

#include "common/listpage/ListPage.h"
#include "data/PurchaseRows.h"

#include <vector>

class ReportRecord;

// "供应商管理": the suppliers the user may see with what was bought from each and what is still
// to pay, narrowed by one field; suppliers are added, changed and deleted through the editor.
class CSupplierView final : public CListPage
{
    Q_OBJECT

public:
    static constexpr int kSearchFilter = 1504;

    explicit CSupplierView(QWidget* parent = nullptr);
    ~CSupplierView() override;

    void OnAddSupplier();
    void OnModifySupplier();
    void OnRowDblClick(ReportRecord* record);
    const std::vector<SupplierInfo>& Suppliers() const { return m_suppliers; }

protected:
    bool LoadRows() override;
    void FillList() override;
    void RowsChanged() override;

private:
    void ModifySelected();

    std::vector<SupplierInfo> m_suppliers;
};
