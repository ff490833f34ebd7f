#pragma once

#include "data/FinanceRows.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "直接抵扣预收预付款": one direct deduction of an advance, a negative amount no larger (in size)
// than what is left of it. The caller sets the information line, the proposed amount, the limit
// and the advance's kind; OK checks the amount, fills `record` and stores it through `store` (the
// dialog stays open when that fails).
class CDialogDecPreRecvPay final : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogDecPreRecvPay(QWidget* parent = nullptr);

    void OnInitDialog();
    void OnConfirm();

    // Presets.
    QString infoText;   // "总: %.2f, 可抵扣: %.2f"
    QString amountText; // the proposed amount
    double deductibleLimit = 0.0;
    int kind = 0; // the advance's inouttype: 0 预收, 1 预付
    std::function<bool(PrePayShouInfo&)> store;

    PrePayShouInfo record; // after OK: the deduction

    QLabel* infoLabel = nullptr;
    QLineEdit* amountEdit = nullptr;
    QComboBox* payMethodCombo = nullptr;
    QPushButton* payMethodButton = nullptr;
    QComboBox* accountCombo = nullptr;
    QDateTimeEdit* timeEdit = nullptr;
    QComboBox* handlerCombo = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnEditPayMethods();

    QString m_addPerson;
    QString m_addTime;
    bool m_initialised = false;
};
