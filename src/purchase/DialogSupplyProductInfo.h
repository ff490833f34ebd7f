#pragma once

#include "data/PurchaseRows.h"
#include "lists/KeptFigure.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "供应商产品信息": one supplier's offer of one product (supply and market price). It writes
// nothing: the caller stores the entry it returns after OK.
class CDialogSupplyProductInfo : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSupplyProductInfo(QWidget* parent = nullptr);

    int isModify = 0;
    SupplyProductInfo supplyProduct; // in: the entry to change; out after OK: the entry
    int productId = 0;
    int supplierId = 0;

    QLineEdit* supplierName = nullptr;
    QLineEdit* contactor = nullptr;
    QLineEdit* phone = nullptr;
    QLineEdit* productName = nullptr;
    QLineEdit* productSpecs = nullptr;
    QLineEdit* productType = nullptr;
    QLineEdit* productNo = nullptr;
    QLineEdit* supplyPrice = nullptr;
    QLineEdit* marketPrice = nullptr;
    QPlainTextEdit* otherInfo = nullptr;
    QPlainTextEdit* summary = nullptr;
    QPushButton* chooseSupplierButton = nullptr;
    QPushButton* chooseProductButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void OnInitDialog();
    void OnChooseSupplier();
    void OnChooseProduct();
    void OnOK();

private:
    // The stored prices and their texts (modify).
    KeptFigure m_shownSupplyPrice;
    KeptFigure m_shownMarketPrice;
};
