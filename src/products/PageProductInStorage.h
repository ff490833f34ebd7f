#pragma once

#include "data/Rows.h"
#include "lists/ReportColumnInfo.h"

#include <QDateTime>
#include <QDialog>

#include <vector>

class CMyReport;
class QDateEdit;
class QLabel;
class ReportRecord;

// "进仓出库记录": the processed stock movements of one product in a period (whole days, both
// ends included), in one storage or all, with the period's totals; each bill number links to its
// stock bill. Opens on the current month.
class CPageProductInStorage : public QDialog
{
    Q_OBJECT

public:
    explicit CPageProductInStorage(QWidget* parent = nullptr);
    ~CPageProductInStorage() override;

    ProductInfo m_productInfo; // set by the caller
    QString m_iniPath;
    std::vector<InStorageInfo> m_movements;
    QDateTime m_dateFrom; // the first day of this month, 00:00:00
    QDateTime m_dateTo;   // now
    int m_layoutReady = 0;
    QString m_totalText;
    std::vector<ReportColumnInfo> m_columnDefs;
    CMyReport* m_list = nullptr;
    QString m_storageFilter; // empty: every storage

    QDateEdit* m_fromPicker = nullptr;
    QDateEdit* m_toPicker = nullptr;
    QLabel* m_totalLabel = nullptr;

    void OnInitDialog();
    void OnQuery();
    void LoadMovements(int productid);
    void FillMovementList();
    void OnBillClick(ReportRecord* record);
    void OnExport();
    void OnDestroy();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    bool m_destroyed = false;
};
