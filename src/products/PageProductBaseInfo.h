#pragma once

#include "data/ProductRows.h"
#include "lists/ReportColumnInfo.h"

#include <QWidget>

#include <vector>

class CMyReport;
class QLabel;
class ReportRecord;

// "基本信息", the product editor's first tab: the product's stock in every storage with the
// total, each row linking to the product's stock ledger in that storage. Computed once, when
// the tab is first shown.
class CPageProductBaseInfo : public QWidget
{
    Q_OBJECT

public:
    explicit CPageProductBaseInfo(QWidget* parent = nullptr);

    ProductInfo m_productInfo; // set by the editor before the tab is shown
    std::vector<ReportColumnInfo> m_columnDefs;
    CMyReport* m_list = nullptr;
    QLabel* m_totalLabel = nullptr;
    QString m_totalText;
    std::vector<ProductStockInfo> m_stocks;
    int m_layoutReady = 0;

    void OnInitDialog();
    void FillStockList();
    void OnDetailClick(ReportRecord* record);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
