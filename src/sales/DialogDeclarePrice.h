#pragma once

#include "common/BillEditor.h"
#include "common/ContractColumnInfo.h"
#include "data/ProductRows.h"
#include "data/SalesRows.h"
#include "lists/KeptFigure.h"
#include "lists/ReportColumnInfo.h"
#include "sales/QuotationStore.h"
#include "sales/SalesBillKinds.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class CMyReport;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ReportRecord;
class SplitPrintButton;

// "报价信息": one quotation with its header, its product lines (picked with the product chooser,
// quantities, prices and discounts edited in place), its total, its contract fields and its
// printing. Its OK (CBillEditor) stores the quotation with its lines and contract fields
// (StoreNewQuotation, StoreChangedQuotation) and stays open with the message when that fails; on
// OK `quotation`, `lines` and `contract` are as stored. It also writes the contract-field
// catalogue (all or nothing) and, once the quotation is stored, its bill counter.
class CDialogDeclarePrice : public CBillEditor
{
    Q_OBJECT

public:
    explicit CDialogDeclarePrice(QWidget* parent = nullptr);
    ~CDialogDeclarePrice() override;

    QString number;
    QString contactPerson;
    QString companyName;
    QString phone;
    QString fax;
    QDateTime quotationDate;
    QDateTime validUntil;
    QString quotingMember;
    QString remark;
    DeclarePriceInfo quotation;
    DeclareContactInfo contract;
    std::vector<ContractColumnInfo> contractCatalogue;
    std::vector<DeclareProductInfo> lines;
    QString addPerson;
    int customerId = 0;
    int modifyMode = 0;
    std::array<QString, 8> contractValues; // 合同编号, then the seven slots
    QString iniPath;
    std::vector<ReportColumnInfo> columns;
    QString title;
    QString totalText;

    QLineEdit* numberEdit = nullptr;
    QLineEdit* contactEdit = nullptr;
    QLineEdit* companyEdit = nullptr;
    QLineEdit* phoneEdit = nullptr;
    QLineEdit* faxEdit = nullptr;
    QDateEdit* dateEdit = nullptr;
    QDateEdit* validEdit = nullptr;
    QLineEdit* memberEdit = nullptr;
    QPlainTextEdit* remarkEdit = nullptr;
    QLineEdit* titleEdit = nullptr;
    QLineEdit* totalEdit = nullptr;
    CMyReport* lineList = nullptr;
    std::array<QLabel*, 8> contractLabels{};
    std::array<QLineEdit*, 8> contractEdits{};
    QPushButton* findButton = nullptr;
    QPushButton* addProductButton = nullptr;
    QPushButton* deleteProductButton = nullptr;
    SplitPrintButton* printButton = nullptr;
    QPushButton* templateButton = nullptr;
    QPushButton* columnButton = nullptr;
    QPushButton* contractButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void OnInitDialog();
    QString MakeQuotationNumber();
    void BuildLineColumns();
    void FillLines();
    void RecalcTotals();
    void OnChooseCustomer();
    void OnAddProducts();
    // The chosen products as lines: each product once, none already quoted.
    void AddProducts(const std::vector<ProductInfo>& products);
    void OnDeleteProduct();
    void ShowContractFields();
    void OnContractSettings();
    // The catalogue and the values of dropped fields, one transaction; false when nothing changed.
    bool SaveContractColumns(const std::vector<ContractColumnInfo>& removed);
    void OnColumnSettings();

    // The total typed into 报价总额 by the checked parser; false after the message.
    bool CheckTotal();
    // The print of the quotation as the dialog shows it now.
    BillPrintRequest MakePrintRequest(BillOutput output) override;
    void UpdateData(bool save);
    // The quotation and its contract fields as the form shows them (UpdateData(true) first).
    DeclarePriceInfo FormQuotation() const;
    DeclareContactInfo FormContract() const;

protected:
    // The rights, the contact and the lines, the total, then the store.
    bool StoreBill() override;
    bool CheckPrint() override { return CheckTotal(); }

private:
    // The lines as the list shows them (typed quantities, prices and discounts included).
    std::vector<DeclareProductInfo> ListedLines() const;
    void MakeLinesEditable();

    KeptFigure m_shownTotal; // the stored total and its text (modify)
};

class CMyReport;

// What the quotation list and the customer editor's quotation tab do alike.
// Opens the editor on a new quotation (preset: the customer's id and texts, when known), which
// stores it; true with the stored quotation.
bool AddQuotationWithEditor(QWidget* parent, const DeclarePriceInfo& preset, DeclarePriceInfo* stored);
// Opens the editor on a stored quotation (as stored now: a list's copy gives its id) with its
// lines and contract fields, which stores the changes; true with the quotation as stored.
bool ModifyQuotationWithEditor(QWidget* parent, DeclarePriceInfo& quotation);
