#pragma once

#include "data/PurchaseRows.h"

#include <QDialog>

class CPageSupplyerProduct;
class CPageSupplyerPurchase;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// "供应商信息": a supplier's own fields above, its purchase lines and offered products in two
// tabs below. It writes nothing of the supplier: the supplier list stores what comes back.
class CDialogSupplyInfo : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSupplyInfo(QWidget* parent = nullptr);

    SupplierInfo supplier;
    int isModify = 0;
    QString addpersion; // a new supplier is added and owned by the current member
    QString ownpersion;

    QLineEdit* compEdit = nullptr;
    QLineEdit* contactEdit = nullptr;
    QLineEdit* phoneEdit = nullptr;
    QLineEdit* addrEdit = nullptr;
    QLineEdit* legagentEdit = nullptr;
    QLineEdit* faxEdit = nullptr;
    QLineEdit* legagentPhoneEdit = nullptr;
    QLineEdit* establishEdit = nullptr;
    QLineEdit* taxEdit = nullptr;
    QLineEdit* regEdit = nullptr;
    QLineEdit* bankAccEdit = nullptr;
    QLineEdit* bankNameEdit = nullptr;
    QPlainTextEdit* supplyProductEdit = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;
    QTabWidget* tabs = nullptr;
    CPageSupplyerPurchase* purchasePage = nullptr;
    CPageSupplyerProduct* productPage = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void OnInitDialog();
    // The fields as typed into `supplier`, without any check.
    void CommitEdits();
    void OnOK();
};
