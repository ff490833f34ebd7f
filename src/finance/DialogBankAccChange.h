#pragma once

#include "data/FinanceRows.h"
#include "lists/KeptFigure.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

// "转账信息": one transfer between two accounts. OK checks the form and stores the transfer with
// its two account rows (StoreTransfer); it stays open when a check or the store fails.
class CDialogBankAccChange final : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogBankAccChange(QWidget* parent = nullptr);

    // Fills the account lists and, for a stored transfer (record.bankaccchangeid above 0), the
    // form from the record. The caller sets the record first.
    void OnInitDialog();
    void OnOK();

    BankAccChangeInfo record; // after OK: the stored transfer

    QComboBox* outAccountCombo = nullptr;
    QComboBox* inAccountCombo = nullptr;
    QLineEdit* amountEdit = nullptr;
    QDateEdit* dateEdit = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<BankAccInfo> m_accounts;
    QString m_operator; // who enters it: the user, or the stored transfer's addpersion
    bool m_initialised = false;
    KeptFigure m_shownAmount; // the stored amount and its text (a stored transfer)
};
