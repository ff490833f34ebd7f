#pragma once

#include "data/FinanceRows.h"
#include "lists/KeptFigure.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

// "直接存取账户": one deposit or withdrawal entered directly on an account (genid 0). OK checks
// the form and stores the entry; it stays open when a check or the store fails.
class CDialogBankAccDirectProc final : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogBankAccDirectProc(QWidget* parent = nullptr);

    // Fills the lists and, for a stored entry (record.bankproclistid above 0), the form from the
    // record. The caller sets the record first.
    void OnInitDialog();
    void OnConfirm();

    BankAccDetailInfo record; // after OK: the stored entry

    QComboBox* kindCombo = nullptr;
    QComboBox* accountCombo = nullptr;
    QLineEdit* amountEdit = nullptr;
    QDateEdit* dateEdit = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<BankAccInfo> m_accounts;
    QString m_operator;
    bool m_initialised = false;
    KeptFigure m_shownAmount; // the stored amount and its text (a stored entry)
};
