#pragma once

#include "common/listpage/ListPage.h"
#include "data/SalesRows.h"

#include <memory>
#include <vector>

struct ColumnFieldInfo;
template <class Info> class RecordRowStore;

// "交易明细": the sold product lines the user may see, of a sale period, with their order,
// customer, product and cost columns and the total quantity and amount. Reads only: query,
// export, column settings and a filter box narrowing the rows on screen.
class CQueryTransactionView final : public CListPage
{
    Q_OBJECT

public:
    explicit CQueryTransactionView(QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1288;

    const std::vector<TransactionProductInfo>& Lines() const { return m_lines; }
    static std::vector<ColumnFieldInfo> BuildCostColumns();

protected:
    bool LoadRows() final override;
    void FillList() final override;

private:
    static std::vector<ReportColumnInfo> ColumnDefinitions();

    std::vector<TransactionProductInfo> m_lines;
    // The lines the records of the last FillList show (m_lines, or the lines they replaced).
    std::shared_ptr<RecordRowStore<TransactionProductInfo>> m_shownLines;
};
