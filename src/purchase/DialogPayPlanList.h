#pragma once

#include "data/FinanceRows.h"

#include <QDialog>

#include <vector>

class CStripeListCtrl;
class QPushButton;

// "付款计划": the pay plans of one purchase, added, changed and deleted (after asking) on the
// selected row. The plan editor is finance's (PayPlanDialog); it stores the plan it returns.
class CDialogPayPlanList : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogPayPlanList(QWidget* parent = nullptr);
    ~CDialogPayPlanList() override;

    int purchaseId = 0;
    int supplierId = 0;
    QString supplierName;  // given to a new plan with the supplier's id
    QString purchaseTitle; // given to a new plan with the purchase's id
    std::vector<PayPlanInfo> plans;
    CStripeListCtrl* list = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* modifyButton = nullptr;
    QPushButton* deleteButton = nullptr;

    void OnInitDialog();
    bool LoadRecords(int purchaseid);
    void FillList();
    void OnAddPlan();
    void OnModifyPlan();
    void OnDeletePlan();

private:
    // The selected plan's index in `plans`; -1 when none is selected.
    int SelectedPlan() const;
};
