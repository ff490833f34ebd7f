#pragma once

#include "data/SalesRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <vector>

class CMyReport;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportRecord;

// "报价管理": the quotations the user may see, with their count and total; add, modify and delete
// through the quotation editor, and "生成交易单", which turns the selected quotation into an
// order shown in the order list.
class CDelarePriceView : public QWidget
{
    Q_OBJECT

public:
    explicit CDelarePriceView(QWidget* parent = nullptr);

    std::vector<DeclarePriceInfo> quotations; // the last load, plus those added since
    QString iniPath;
    int selectedRow = -1;
    std::vector<ReportColumnInfo> columns;
    QString statusText;
    int periodBox = 0;
    QDateTime fromDate;
    QDateTime toDate;
    int laidOut = 0;

    CMyReport* list = nullptr;
    QCheckBox* periodCheck = nullptr;
    QDateEdit* fromEdit = nullptr;
    QDateEdit* toEdit = nullptr;
    QPushButton* queryButton = nullptr;
    QLineEdit* filterEdit = nullptr;
    QLabel* statusLabel = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* modifyButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* orderButton = nullptr;

    void OnInitialUpdate();
    bool LoadQuotations();
    void FillQuotationList();
    void RefreshQuotationStatus();
    void OnQuery();
    void OnAdd();
    void OnModify();
    void OnDelete();
    void CreateOrderFromQuotation();
    void OnListClick(ReportRecord* record, int itemIndex);
    void OnListDblClick(ReportRecord* record, int itemIndex);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutControls();
};
