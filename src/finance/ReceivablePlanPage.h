#pragma once

#include "common/listpage/ListPage.h"
#include "data/FinanceRows.h"
#include "lists/ShownRows.h"

#include <vector>

class CDialogYingShou;

// What the receivable plan lists share: the eleven columns, the state of each plan and the
// totals line, adding (with the edit right), modifying and deleting plans through "回款计划".
// The commands follow the rights of the receivable plan list.
class CReceivablePlanPage : public CListPage
{
    Q_OBJECT

public:
    const std::vector<YingShouPlanInfo>& Plans() const { return m_plans.Rows(); }

    void OnAddPlan();
    // The plan selected in the list; "请选择" when there is none.
    void OnModifyPlan();

protected:
    explicit CReceivablePlanPage(QWidget* parent = nullptr);
    // The declaration's columns, delete and rights; the view adds its strip and buttons.
    ListPageDecl PlanDecl(const QString& layoutFile);
    // Connects the list's clicks; after Build().
    void ConnectList();
    // Presets a new plan's editor (the order's plans name the order).
    virtual void PresetNewPlan(CDialogYingShou& editor) { (void)editor; }

    void FillList() final override;
    void RowsChanged() final override;

    ShownRows<YingShouPlanInfo> m_plans;
};
