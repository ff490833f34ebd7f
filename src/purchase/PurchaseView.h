#pragma once

#include "common/listpage/ListPage.h"
#include "common/listpage/ListRecordRows.h"
#include "data/Money.h"
#include "data/PurchaseRows.h"
#include "data/StoredAmountSum.h"
#include "lists/MessageRecordPurchase.h"

#include <vector>

class ReportRecord;

// "采购管理" / "采购单": the purchases of a period the user may see, narrowed by stock-in, paid and
// purchase state and one free-text field. Purchases are added, changed and deleted here; the
// paid and stock-in cells are links to the purchase's payments, pay plans, in-storage bills and
// stock-in rows.
class CPurchaseView final : public CListPage
{
    Q_OBJECT

public:
    static constexpr int kPeriodFilter = 1288;
    static constexpr int kInStorageFilter = 1289;
    static constexpr int kPaidFilter = 1290;
    static constexpr int kOtherFilter = 1291;
    static constexpr int kStatusFilter = 1292;
    static constexpr int kAmountCell = 3;
    static constexpr int kPaidCell = 4;
    static constexpr int kNeedPayCell = 5;
    static constexpr int kInStorageCell = 6;

    explicit CPurchaseView(QWidget* parent = nullptr);
    ~CPurchaseView() override;

    void OnAddPurchase();
    void OnModifyPurchase();
    void OnLinkClick(ReportRecord* record, int itemIndex);
    // The link commands: entry 0 or 1 of the menu of the paid or stock-in cell.
    void RunLinkCommand(ReportRecord* record, int itemIndex, int entry);
    const std::vector<PurchaseInfo>& Purchases() const { return m_purchases.Rows(); }

protected:
    bool LoadRows() override;
    void FillList() override;
    void OnOpening() override;
    void RowsChanged() override;

private:
    // Narrows the loaded rows by the strip's filters; false after the message when the number
    // sought is refused.
    bool ApplyMemoryFilters();
    void RewriteRecord(ReportRecord* record, const PurchaseInfo& purchase);
    // "数目: …, 采购金额: …, 应付金额: …": the sums of what the rows show (the amounts' cents, and
    // what each purchase owes as computed from its payments).
    void ShowTotals(int count, const StoredAmountSum& total, const MoneySum& needpay);

    ListRecordRows<PurchaseInfo, CMessageRecordPurchase> m_purchases;
};

PurchaseInfo PurchaseOfRecord(const ReportRecord* record);
