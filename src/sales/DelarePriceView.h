#pragma once

#include "common/listpage/ListPage.h"
#include "data/SalesRows.h"

#include <vector>

class CMessageRecordDeclare;
class ReportRecord;

// "报价管理": the quotations the user may see, with their count and total; add, modify and delete
// through the quotation editor, and "生成交易单", which turns the selected quotation into an
// order shown in the order list.
class CDelarePriceView final : public CListPage
{
    Q_OBJECT

public:
    explicit CDelarePriceView(QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1288;

    // The last load, plus those added since.
    const std::vector<DeclarePriceInfo>& Quotations() const { return m_quotations; }

    void OnAdd();
    void OnModify();
    void CreateOrderFromQuotation();

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void RowsChanged() final override;

private:
    // The quotation of the list's (first) selected row; null when none is selected.
    CMessageRecordDeclare* SelectedQuotation() const;

    std::vector<DeclarePriceInfo> m_quotations;
};
