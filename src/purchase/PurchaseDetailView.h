#pragma once

#include "common/listpage/ListPage.h"
#include "common/listpage/ListRecordRows.h"
#include "data/PurchaseRows.h"
#include "lists/MessageRecordPurchaseProductDetail.h"
#include "lists/ReportColumnInfo.h"

#include <vector>

class QLineEdit;
class ReportRecord;

// "采购明细": purchased lines of a period the user may see, narrowed by supplier name and one
// free-text field, with their totals; a line's purchase number opens its purchase to look at.
class CPurchaseDetailView final : public CListPage
{
    Q_OBJECT

public:
    static constexpr int kPeriodFilter = 1288;
    static constexpr int kSupplierFilter = 1289;
    static constexpr int kConditionFilter = 1255;
    static constexpr int kPurchaseNoCell = 2;

    explicit CPurchaseDetailView(QWidget* parent = nullptr);
    ~CPurchaseDetailView() override;

    QLineEdit* SupplierEdit() const { return m_supplierEdit; }
    const std::vector<PurchaseProductInfo>& Rows() const { return m_lines.Rows(); }
    void OnPurchaseLinkClick(ReportRecord* record);

protected:
    bool LoadRows() override;
    void FillList() override;
    void OnOpening() override;

private:
    ListRecordRows<PurchaseProductInfo, CMessageRecordPurchaseProductDetail> m_lines;
    QLineEdit* m_supplierEdit = nullptr;
};

// Appends the product catalogue's columns that a line record has cells for: name, number, specs,
// model and unit from cell `nameCell` on, the twelve own fields from `firstOwnCell` on.
void AppendCatalogueColumns(std::vector<ReportColumnInfo>& columns, int nameCell, int firstOwnCell);

// Opens a stored purchase in the purchase editor to look at (OK only closes).
void ShowPurchaseBill(const PurchaseInfo& purchase, const std::vector<PurchaseProductInfo>& lines,
                      QWidget* parent);
