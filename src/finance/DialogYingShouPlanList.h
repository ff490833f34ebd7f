#pragma once

#include "data/SalesRows.h"
#include "finance/ReceivablePlanPage.h"

#include <QDialog>

// The plans of one order inside "收款计划": every plan linked to the order, whoever is
// responsible for it; a new plan names the order and its customer.
class COrderPlansPage final : public CReceivablePlanPage
{
    Q_OBJECT

public:
    explicit COrderPlansPage(QWidget* parent = nullptr);

    TransactionInfo transaction;

protected:
    bool LoadRows() final override;
    void PresetNewPlan(CDialogYingShou& editor) final override;
};

// "收款计划": the receivable plans of one order, added, modified and deleted in place. The caller
// sets the transaction before the dialog is shown. The list keeps its layout in its own file.
class CDialogYingShouPlanList final : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogYingShouPlanList(QWidget* parent = nullptr);

    void OnInitDialog();

    TransactionInfo transaction;
    COrderPlansPage* page = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_initialised = false;
};
