#pragma once

#include "common/BillPrinting.h"
#include "common/listpage/CustomerTabPage.h"
#include "common/listpage/StoredRowsPage.h"
#include "data/DeliveryRows.h"
#include "delivery/DeliveryForms.h"
#include "lists/PlainRecordList.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPoint;
class QPushButton;
class QRadioButton;

// "售后投诉": one complaint. It edits only the record it is given; its caller
// stores it.
class CDialogAferMarket : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogAferMarket(QWidget* parent = nullptr);

    AfterMarketInfo afterMarketInfo; // in when modifying; out on OK (the id unchanged)
    int isModify = 0;
    bool viewOnly = false; // opened to look at the complaint: OK only closes
    int urgency = 1;
    int customerId = 0;

    QLineEdit* contactEdit = nullptr;
    QLineEdit* companyEdit = nullptr;
    QLineEdit* donePersonEdit = nullptr;
    QComboBox* typeCombo = nullptr;
    QDateEdit* timePicker = nullptr;
    QComboBox* statusCombo = nullptr;
    QRadioButton* urgencyRadios[3] = {};
    QPlainTextEdit* reasonEdit = nullptr;
    QPlainTextEdit* suggestEdit = nullptr;
    QPlainTextEdit* resultEdit = nullptr;
    QPlainTextEdit* summaryEdit = nullptr;
    QPushButton* okButton = nullptr;

    void OnInitDialog();
    void OnSelectCustomer();
    void OnConfirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};

// The urgency as the lists show it: 1 "一般", 2 "紧急", 3 "非常紧急", another
// code as its number.
QString UrgencyText(int mergedep);

// "客户投诉": every complaint; add, modify, look at (a double click or the row menu's
// "售后详情"), delete, export and print one.
class CAftermarketView final : public CStoredRowsPage<AfterMarketInfo>
{
    Q_OBJECT

public:
    explicit CAftermarketView(QWidget* parent = nullptr);
    ~CAftermarketView() override;

    CPlainRecords<AfterMarketInfo>& AfterMarkets() { return Rows(); }

    void OnAddAfterMarket();
    void OnModifyAfterMarket();
    // The complaint of the row (-1: none, "请选择售后记录").
    void OnAfterMarketDetails(int row);
    // The row menu at a point of the list: "售后详情", "客户详情", "导出到Excel".
    void OnListRightClick(const QPoint& pos);
    // Prints the current complaint with the default template (tests: to a PDF).
    void OnPrint();
    void PrintTo(BillOutput output, const QString& pdfPath);

protected:
    bool LoadRows() final override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool EditRow(int row);

    BillOutput m_printOutput = BillOutput::Preview;
    QString m_printPdf;
    BillPrintState m_printState;
};

// "投诉记录": the customer editor's tab of the customer's complaints, all or
// those of a period. A double click opens a complaint to change it, or only to look at it
// while the editor only shows the customer.
class CPageDialogAfterMarket final : public CStoredRowsPage<AfterMarketInfo, CCustomerTabPage>
{
    Q_OBJECT

public:
    CPageDialogAfterMarket(ICustomerEditorContext& editor, QWidget* parent = nullptr);
    ~CPageDialogAfterMarket() override;

    static constexpr int kPeriodFilter = 1451;

    CPlainRecords<AfterMarketInfo>& AfterMarkets() { return Rows(); }
    const AfterSalesPeriod& Period() const { return m_period; }
    void OnAddAfterMarket();
    void OnModifyAfterMarket(int row);

protected:
    bool LoadRows() final override;
    void FillList() final override;

private:
    AfterSalesPeriod m_period;
};

// The complaint editor's store: a new complaint is inserted (its id comes
// back), a stored one updated.
bool StoreAfterMarket(AfterMarketInfo& complaint);
