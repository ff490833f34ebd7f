#pragma once

#include "data/Rows.h"
#include "lists/ReportColumnInfo.h"

#include <QWidget>

#include <vector>

class CDialogProduct;
class CMyReport;
class QCheckBox;

// "供应商信息", the product editor's third tab: who supplies the product at what price. For a
// stored product every change is written at once; for one not stored yet the entries wait in
// m_pendingSupply (row i of the list is entry i) until the product is inserted.
class CPageProductSupplyInfo : public QWidget
{
    Q_OBJECT

public:
    explicit CPageProductSupplyInfo(QWidget* parent = nullptr);
    ~CPageProductSupplyInfo() override;

    CDialogProduct* m_owner = nullptr;
    ProductInfo m_productInfo;
    std::vector<SupplyProductInfo> m_pendingSupply;
    std::vector<SupplyProductInfo> m_supplyRows;
    int m_layoutReady = 0;
    std::vector<ReportColumnInfo> m_columns;
    CMyReport* m_report = nullptr;
    QString m_iniPath;
    int m_wordWrap = 0;
    QCheckBox* m_wordWrapCheck = nullptr;

    void OnInitDialog();
    int LoadSupplyProducts();
    void FillSupplyList();
    void OnAddSupply();
    void OnSupplyDblClk(int itemIndex);
    void OnDeleteSupply();
    void OnWordWrap();
    void OnExportSupply();
    void OnDestroy();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_destroyed = false;
};
