#pragma once

#include "data/FinanceRows.h"
#include "data/PurchaseRows.h"
#include "finance/CounterpartyChoice.h"
#include "lists/KeptFigure.h"

#include <QDateTime>
#include <QDialog>

#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

// "付款计划": one payable plan toward a supplier (or a customer or member), new or stored. A caller
// adding a plan may preset the counterparty, the purchases offered and the linked purchase; to
// change one it sets isModify and the stored plan. OK checks the form and stores the plan; the
// dialog stays open when the store fails.
class CDialogPayPlan final : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogPayPlan(QWidget* parent = nullptr);

    void OnInitDialog();
    void OnQuerySupplier();
    void OnLookupMenu();
    void OnPurchaseChanged(int index);
    void OnConfirm();

    PayPlanInfo plan; // after OK: the stored plan
    int isModify = 0;
    QString counterpartyName;
    int counterpartyId = 0;
    std::vector<PurchaseInfo> purchases;
    int linkedPurchaseId = 0;
    QString addPerson;

    QLineEdit* counterpartyEdit = nullptr;
    CCounterpartyButton* queryButton = nullptr;
    QComboBox* purchaseCombo = nullptr;
    QDateEdit* planDateEdit = nullptr;
    QLineEdit* amountEdit = nullptr;
    QComboBox* periodCombo = nullptr;
    QComboBox* responsibleCombo = nullptr;
    QComboBox* statusCombo = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ChooseBy(CounterpartyKind kind);
    // Fills the purchase box from `purchases` and selects the linked one (else the first, which
    // becomes the linked one).
    void FillPurchases();

    bool m_initialised = false;
    KeptFigure m_shownAmount; // the stored amount and its text (modify)
};
