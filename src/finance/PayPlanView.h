#pragma once

#include "common/listpage/ListPage.h"
#include "data/FinanceRows.h"
#include "lists/ShownRows.h"

#include <vector>

// "应付账款": the payable plans of the members the user may see, within a period of their
// planned day and by their state, with the count and sums by state; adds, modifies and deletes
// plans through "付款计划"; exports the list.
class CPayPlanView final : public CListPage
{
    Q_OBJECT

public:
    explicit CPayPlanView(QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1288;
    static constexpr int kStateFilter = 1289;

    const std::vector<PayPlanInfo>& Plans() const { return m_plans.Rows(); }

    void OnAddPlan();
    // The plan selected in the list; "请选择" when there is none.
    void OnModifyPlan();

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void RowsChanged() final override;

private:
    ShownRows<PayPlanInfo> m_plans;
};
