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

// "报价记录", the customer editor's tab of the customer's quotations with their total: add,
// modify and delete through the quotation editor, the customer's quoted products, a quotation
// turned into an order, and the export to Excel.
class CPageDialogDeclarePrice : public QWidget
{
    Q_OBJECT

public:
    CPageDialogDeclarePrice(ICustomerEditorContext& editor, QWidget* parent = nullptr);
    ~CPageDialogDeclarePrice() override;

    QDateTime fromDate; // the two pickers; no query reads them
    QDateTime toDate;
    QString totalText;
    std::vector<DeclarePriceInfo> quotations; // as loaded
    int initialised = 0;
    CustomerInfo customer;
    std::vector<ReportColumnInfo> columns;
    int selectedQuotation = -1;

    CMyReport* list = nullptr;
    QDateEdit* fromEdit = nullptr;
    QDateEdit* toEdit = nullptr;
    QPushButton* queryButton = nullptr;
    QLabel* totalLabel = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* orderButton = nullptr;
    QPushButton* detailButton = nullptr;

    // The editor's customer: a customer stored early (to add a quotation) is found by "查询".
    int CustomerId() const;

    void OnInitDialog();
    void OnQuery();
    void OnAddQuotation();
    void OnDelete();
    void OnConvertToOrder();
    void OnQuotedProducts();
    void OnExport();
    void OnRowClick(ReportRecord* record, int itemIndex);
    void OnRowDblClick(ReportRecord* record, int itemIndex);

    bool LoadQuotations();
    void FillList();
    void RefreshTotal();
    void SaveColumnLayout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutControls();
    ICustomerEditorContext& m_editor;
};
