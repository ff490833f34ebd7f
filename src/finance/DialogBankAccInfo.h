#pragma once

#include "data/FinanceRows.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "账户信息": a new account with its viewers, stored by OK (which stays open when the name is
// missing or the account cannot be stored).
class CDialogBankAccInfo final : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogBankAccInfo(QWidget* parent = nullptr);

    // "添加": the viewers from the member chooser, each enclosed in ';', in the chooser's order.
    void OnChooseViewers();
    void OnOK();

    BankAccInfo record; // after OK: the stored account with its id

    QLineEdit* accnameEdit = nullptr;
    QLineEdit* bankpersionEdit = nullptr;
    QLineEdit* banknameEdit = nullptr;
    QLineEdit* bankaccEdit = nullptr;
    QLineEdit* departmentEdit = nullptr;
    QLineEdit* moneytypeEdit = nullptr;
    QLineEdit* balanceEdit = nullptr;
    QPlainTextEdit* viewersEdit = nullptr;
    QPushButton* viewersButton = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;
};
