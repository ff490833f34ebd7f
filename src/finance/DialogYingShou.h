#pragma once

#include "data/FinanceRows.h"
#include "data/SalesRows.h"
#include "finance/CounterpartyChoice.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// "回款计划": one receivable plan, new or stored. A caller presets the counterparty and the order
// of a new plan, or sets isModify and the plan's id for a stored one (the form then starts from
// the stored row, so what the form does not show stays). OK tests the right of a change and
// stores the plan, with its follow-up reminder when "添加到日程中提醒" is ticked, in one
// transaction; the dialog stays open when the store fails.
class CDialogYingShou final : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogYingShou(QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();
    void OnChooseCustomer();
    void OnChooseDropDown();
    void OnOrderSelChange(int index);
    void FillOrderCombo();

    YingShouPlanInfo plan; // after OK: the stored plan
    QString compName;
    QString orderText;
    int counterpartyId = 0;
    int tradeId = 0;
    int isModify = 0;
    bool addToSchedule = false; // after OK: the reminder was asked for
    std::vector<TransactionBriefInfo> orders;
    QString addTime;
    QString addPerson;

    QLineEdit* compNameEdit = nullptr;
    CCounterpartyButton* chooseButton = nullptr;
    QLineEdit* amountEdit = nullptr;
    QDateEdit* oweDateEdit = nullptr;
    QDateEdit* expectDateEdit = nullptr;
    QRadioButton* openRadio = nullptr;
    QRadioButton* finishedRadio = nullptr;
    QComboBox* responsibleCombo = nullptr;
    QComboBox* instalmentCombo = nullptr;
    QComboBox* orderCombo = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;
    QCheckBox* scheduleCheck = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ChooseBy(CounterpartyKind kind);
    void ReadControls();
    // The order box shows orderText: the first entry beginning with it, else the text itself.
    void ShowOrderText();

    bool m_initialised = false;
};
