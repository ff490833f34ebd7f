#pragma once

#include "common/ViewRegistry.h"
#include "finance/ReceivablePlanPage.h"

// "回款计划": the receivable plans of the members the user may see, all of them (mode -1) or the
// unfinished (0), finished (1) or overdue (2) ones as the navigation asks, narrowed by the debt
// date, the responsible member and a search text; with the count and sums by state.
class CYingShouView final : public CReceivablePlanPage, public INavigationTarget
{
    Q_OBJECT

public:
    explicit CYingShouView(QWidget* parent = nullptr);

    static constexpr int kPeriodFilter = 1288;
    static constexpr int kSearchFilter = 1291;
    static constexpr int kResponsibleFilter = 1312;

    int mode = -1; // -1 all, 0 unfinished, 1 finished, 2 overdue

    // "LoadPlans" with the mode as the filter.
    void ApplyNavigation(const NavigationEntry& entry) final override;

protected:
    bool LoadRows() final override;
};
