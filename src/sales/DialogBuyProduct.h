#pragma once

#include "data/SalesRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDialog>
#include <QString>

#include <vector>

class CMyReport;
class QLabel;
class QLineEdit;
class QPushButton;

// "购买产品": every order line of one customer with the summed quantity (in base units) and
// amount, a quick filter and the export to Excel. It writes nothing.
class CDialogBuyProduct : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogBuyProduct(QWidget* parent = nullptr);

    int m_customerId = 0; // set by the caller; 0 lists nothing
    int m_tradeId = 0;    // when set: only the lines of that order of the customer
    std::vector<TransactionProductInfo> m_lines;
    std::vector<ReportColumnInfo> m_columns;
    QString m_summaryText;

    CMyReport* grid = nullptr;
    QLabel* summaryLabel = nullptr;
    QLineEdit* filterEdit = nullptr;
    QPushButton* exportButton = nullptr;

    void OnInitDialog();
    void LoadLines();
    void FillGrid();
    void OnExport();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
