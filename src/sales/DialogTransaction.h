#pragma once

#include "common/BillEditor.h"
#include "common/PlacedForm.h"
#include "data/CustomerRows.h"
#include "data/SalesRows.h"
#include "lists/KeptFigure.h"
#include "sales/SalesBillKinds.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class COrderLineGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SplitPrintButton;
class QWidget;
class ReportRecord;

// "交易记录": the editor of one order: its header fields, the configurable order fields, and its
// product lines in an editable grid whose running totals follow every edit. Its OK (CBillEditor)
// stores the order with its lines (StoreOrder), the customer's "成交客户" state when ticked and,
// when asked, the return visit, all or nothing; when that fails it stays open with the message and
// what was typed. Its other writes are the order and cost column settings and its INI file (the
// after-sales defaults, the bill counter once the order is stored, and the grid layout).
class CDialogTransaction : public CBillEditor
{
    Q_OBJECT

public:
    explicit CDialogTransaction(QWidget* parent = nullptr);
    ~CDialogTransaction() override;

    // Set by the caller before the dialog is shown; read back after OK.
    TransactionInfo m_transaction;
    std::vector<TransactionProductInfo> m_lines;
    int m_modifyMode = 0; // 1: an existing order (no number drawn, the modify rights tested)
    int m_viewOnly = 0;   // 1: opened to look at an order: OK only closes
    int m_customerId = 0;
    int m_productContentId = 0;
    bool m_addAfterSalesPlan = false; // a new order's ticked return visit is stored with it
    // Runs after the user changed the custom order columns (the caller rebuilds its list).
    std::function<void()> m_columnsChanged;

    // Hidden members.
    QString m_processor;
    QString m_recordTime;
    QString m_productTable;
    int m_afterSellDays = 3;
    // The header's controls by id and the order catalogue's columns on them (m_orderColumns).
    CPlacedForm m_form;
    std::vector<ColumnFieldInfo>& m_orderColumns;
    QString m_iniPath; // config/dlgTransaction.ini: the counter, the defaults and the grid's layout

    // Controls.
    QLineEdit* sellTitleEdit = nullptr;
    QLineEdit* sellNoEdit = nullptr;
    QLineEdit* contactEdit = nullptr;
    QLineEdit* companyEdit = nullptr;
    QPushButton* searchButton = nullptr;
    QLineEdit* phoneEdit = nullptr;
    QLineEdit* faxEdit = nullptr;
    QLineEdit* addrEdit = nullptr;
    QRadioButton* statusRadios[3] = {};
    QCheckBox* dealStateCheck = nullptr;
    QCheckBox* afterSellCheck = nullptr;
    QLineEdit* afterSellDaysEdit = nullptr;
    QLabel* afterSellDaysLabel = nullptr;
    QLabel* customTextLabels[4] = {};
    QLineEdit* customTextEdits[4] = {};
    QLabel* customDateLabels[2] = {};
    QDateEdit* customDateEdits[2] = {};
    COrderLineGrid* lineGrid = nullptr; // the product lines, their columns and layout
    QLineEdit* totalNumEdit = nullptr;
    QLineEdit* totalPriceEdit = nullptr;
    QLabel* profitLabel = nullptr;
    QLineEdit* profitEdit = nullptr;
    QLabel* profitUnitLabel = nullptr;
    QDateTimeEdit* doneTimeEdit = nullptr;
    QComboBox* sellerCombo = nullptr;
    QComboBox* deliveryCombo = nullptr;
    QComboBox* paidCombo = nullptr;
    QLineEdit* receivedEdit = nullptr;
    QLineEdit* summaryEdit = nullptr;
    QPushButton* addProductButton = nullptr;
    QPushButton* deleteProductButton = nullptr;
    QPushButton* orderColumnsButton = nullptr;
    QPushButton* costColumnsButton = nullptr;
    QPushButton* lineColumnsButton = nullptr;
    SplitPrintButton* printButton = nullptr; // "打印订单" and its drop-down of templates
    QPushButton* printSettingsButton = nullptr;
    QPushButton* addReturnButton = nullptr; // "添加退货", for a stored order
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void OnInitDialog();
    void OnSearchCustomer();
    void OnAfterSellClicked();
    void AddProducts();
    void OnDeleteProduct();
    void OnLineUnitButton(ReportRecord* record, int itemIndex);
    void RecalcTotals();
    void OnOrderColumns();
    void OnCostColumns();
    void OnLineColumns();
    // "添加退货": a return bill taken over from the stored order (AddReturnFromOrder).
    void OnAddReturn();
    // The typed numbers (成交数目, 成交总价, 利润, 回款金额) as FormOrder reads them: 成交数目,
    // 成交总价 and 回款金额 by the number each text begins with, the profit whole. False after
    // the message naming the first one refused ("inf", an amount too large to keep).
    bool CheckTypedNumbers();

    // The order and its lines as the form and the grid show them now (what OK and printing take).
    TransactionInfo FormOrder() const;
    std::vector<TransactionProductInfo> GridLines() const;

    void ShowOrderFields();
    void FillLines();
    void SaveSettings();
    // What printing hands the print kit: the form's fields and the grid's lines as shown now.
    BillPrintRequest MakePrintRequest(BillOutput output) override;

protected:
    bool IsViewOnly() const override { return m_viewOnly != 0; }
    // The rights, the order fields and the typed numbers, then StoreOrder.
    bool StoreBill() override;
    bool CheckPrint() override { return CheckTypedNumbers(); }
    void showEvent(QShowEvent* event) override;
    // Every way the dialog ends (OK, Cancel, the window's close) keeps its settings.
    void done(int result) override;

private:
    void BuildForm();
    void ShowAfterSellDays();
    void SelectSeller(const QString& name);
    bool CheckOrderFields();

    bool m_initialised = false;
    bool m_settingsSaved = false;
    // The stored total, profit and received amount with the texts shown for them (modify).
    KeptFigure m_shownTotal;
    KeptFigure m_shownProfit;
    KeptFigure m_shownReceived;
    double m_receivedShown = 0.0;  // what the order received as shown when opened (OrderReceived)
    QLabel* m_fixedLabels[7] = {}; // contact, company, subject, number, phone, fax, address
};
