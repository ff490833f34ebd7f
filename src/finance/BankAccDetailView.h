#pragma once

#include "common/listpage/ListPage.h"
#include "data/FinanceRows.h"
#include "lists/MessageRecordBankAccDetail.h"

#include <memory>
#include <vector>

class QLineEdit;
class ReportRecord;

// "账户流水": the money movements of the accounts the user may see: the direct entries and
// transfer halves of bankproclist, and lines made afresh from the receipts and payments and from
// the advances that name an account; count and totals; direct entries are added, changed and
// deleted through "直接存取账户", the other lines only where they come from.
class CBankAccDetailView final : public CListPage
{
    Q_OBJECT

public:
    explicit CBankAccDetailView(QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1288;
    static constexpr int kAccountFilter = 1883;
    static constexpr int kKindFilter = 1029;
    static constexpr int kSummaryFilter = 1255;

    const std::vector<BankAccDetailInfo>& Rows() const { return m_rows; }
    QLineEdit* SummaryEdit() const { return m_summaryEdit; }

    void OnAddEntry();
    void OnModifyEntry();
    void OnListDblClick(ReportRecord* record, int itemIndex);

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void RowsChanged() final override;

private:
    std::vector<BankAccDetailInfo> m_rows;
    // The rows the listed records show their cells from (m_rows, until a new load replaces them).
    std::shared_ptr<BankAccDetailRowStore> m_shown;
    std::vector<BankAccInfo> m_accounts;
    QLineEdit* m_summaryEdit = nullptr;
};
