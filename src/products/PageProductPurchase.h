#pragma once

#include "data/Rows.h"
#include "lists/ReportColumnInfo.h"

#include <QDateTime>
#include <QWidget>

#include <vector>

class CMyReport;
class QDateEdit;
class QLabel;
class ReportRecord;

// "采购记录", the product editor's second tab: the purchase lines of the product in a period that
// the user may see, with quantity, quantity in storage and amount; each purchase number links
// to its purchase bill. Reads only.
class CPageProductPurchase : public QWidget
{
    Q_OBJECT

public:
    explicit CPageProductPurchase(QWidget* parent = nullptr);
    ~CPageProductPurchase() override;

    QDateTime m_dateFrom;
    QDateTime m_dateTo;
    QString m_summaryText;
    int m_layoutReady = 0;
    std::vector<PurchaseProductInfo> m_lines;
    QString m_iniPath;
    ProductInfo m_productInfo; // set by the editor before the tab is shown
    std::vector<ReportColumnInfo> m_columns;
    CMyReport* m_report = nullptr;

    QDateEdit* m_fromPicker = nullptr;
    QDateEdit* m_toPicker = nullptr;
    QLabel* m_summaryLabel = nullptr;

    void OnInitDialog();
    int LoadPurchaseLines();
    void FillPurchaseList();
    void OnQuery();
    void OnPurchaseLineLinkClick(ReportRecord* record);
    void OnExportExcel();
    void OnDestroy();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_destroyed = false;
};
