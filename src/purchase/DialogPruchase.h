#pragma once

#include "common/LineBillEditor.h"
#include "data/InventoryRows.h"
#include "data/PurchaseRows.h"
#include "data/SalesRows.h"
#include "lists/ReportColumnInfo.h"

#include <QTime>

#include <optional>
#include <vector>

class CMyReport;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class ReportRecord;
class SplitPrintButton;

// "采购信息": one purchase bill with its product lines. Its OK stores the purchase and its lines
// together (StorePurchase) and stays open with its message when that is refused or fails. A new
// bill draws its number when the form opens and uses it up only when it was stored.
class CDialogPruchase : public CLineBillEditor
{
    Q_OBJECT

public:
    explicit CDialogPruchase(QWidget* parent = nullptr);
    ~CDialogPruchase() override;

    PurchaseInfo purchase;                  // in: the stored purchase (modifyMode 1); out: as stored
    std::vector<PurchaseProductInfo> lines; // in: its lines; out: the stored lines with their ids
    int modifyMode = 0;
    bool viewOnly = false; // opened to look at a stored purchase: OK only closes
    int supplierId = -1;
    QString addPerson;
    int assCustomerId = 0;
    int assTradeId = 0;
    std::vector<TransactionBriefInfo> orders;
    std::vector<StorageNameInfo> storages;

    QLineEdit* titleEdit = nullptr;
    QLineEdit* numberEdit = nullptr;
    QLineEdit* supplierEdit = nullptr;
    QPushButton* supplierButton = nullptr;
    QLineEdit* contactEdit = nullptr;
    QLineEdit* phoneEdit = nullptr;
    QLineEdit* faxEdit = nullptr;
    QLineEdit* countEdit = nullptr;
    QLineEdit* amountEdit = nullptr;
    QDateEdit* purchaseDate = nullptr;
    QComboBox* statusCombo = nullptr;
    QDateEdit* doneDate = nullptr;
    QLineEdit* buyerEdit = nullptr;
    QComboBox* storageCombo = nullptr;
    QRadioButton* paidYes = nullptr;
    QRadioButton* paidNo = nullptr;
    QButtonGroup* inStorageGroup = nullptr;
    QRadioButton* inStorageYes = nullptr;
    QRadioButton* inStorageNo = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;
    QLineEdit* assCustomerEdit = nullptr;
    QPushButton* assCustomerButton = nullptr;
    QComboBox* orderCombo = nullptr;
    QPushButton* addProductButton = nullptr;
    QPushButton* deleteProductButton = nullptr;
    SplitPrintButton* printButton = nullptr;
    QPushButton* templateButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void OnInitDialog() override;
    void OnChooseSupplier();
    void OnChooseCustomer();
    void OnOrderSelChange(int index);
    void OnAddProduct();
    void OnDeleteProduct();
    void OnUnitButton(ReportRecord* record, int itemIndex) override;
    void OnUnitTyped(ReportRecord* record, int itemIndex, const QString& text) override;
    void RecalcTotals() override;
    void FillLines();
    // The lines as the grid shows them, each read back into a copy of the line it was made from.
    std::vector<PurchaseProductInfo> GridLines() const;
    // The purchase as the form shows it now; the lines carry its copies.
    PurchaseInfo FormBill(std::vector<PurchaseProductInfo>* formLines) const;

    BillPrintRequest MakePrintRequest(BillOutput output) override;

protected:
    bool StoreBill() override;
    bool IsViewOnly() const override { return viewOnly; }

private:
    void LoadStorageNames();

    std::vector<PurchaseProductInfo> m_storedLines; // the lines as the editor was opened on them
    // What the form gave of the stored bill and its lines when it opened on them (modify).
    std::optional<PurchaseInfo> m_openedBill;
    std::vector<PurchaseProductInfo> m_openedLines;
    QTime m_clock; // the time of day a new or changed date takes
};
