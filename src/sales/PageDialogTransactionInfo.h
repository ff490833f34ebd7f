#pragma once

#include "data/CustomerRows.h"
#include "data/SalesRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <vector>

class CMyReport;
class ICustomerEditorContext;
class QDateEdit;
class QLabel;
class QPushButton;
class ReportRecord;

// "交易记录", the customer editor's tab of the customer's orders: the list with its delivery,
// payment and audit state as links, the total, received and outstanding amounts, add (with the
// order's after-sales visit), modify, delete, the bought products and the Excel export.
class CPageDialogTransactionInfo : public QWidget
{
    Q_OBJECT

public:
    CPageDialogTransactionInfo(ICustomerEditorContext& editor, QWidget* parent = nullptr);
    ~CPageDialogTransactionInfo() override;

    std::vector<TransactionInfo> orders; // as loaded
    std::vector<ColumnFieldInfo> catalogue;
    QDateTime fromDate; // the two pickers; no query reads them
    QDateTime toDate;
    QString totalsText;
    int initialised = 0;
    CustomerInfo customer;
    std::vector<ReportColumnInfo> columns;

    CMyReport* list = nullptr;
    QDateEdit* fromEdit = nullptr;
    QDateEdit* toEdit = nullptr;
    QPushButton* queryButton = nullptr;
    QLabel* totalsLabel = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* boughtButton = nullptr;

    // The customer whose orders the page lists: the editor's, so that a customer stored early
    // (to add an order under it) is found by the next "查询".
    int CustomerId() const;

    void OnInitDialog();
    void OnQuery();
    void OnExport();
    void OnAddTransaction();
    void OnDelete();
    void OnBoughtProducts();
    void OnRowDblClick(ReportRecord* record, int itemIndex);
    void OnStatusLinkClick(ReportRecord* record, int itemIndex);

    void CreateColumns();
    void SetupReportColumns();
    bool LoadTransactions();
    void FillList();
    void RefreshStatusAndTotals();
    bool DeleteTransaction(int transactionid);
    void SaveColumnLayout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutControls();
    ICustomerEditorContext& m_editor;
};
