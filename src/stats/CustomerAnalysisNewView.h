#pragma once

#include "data/CustomerRows.h"
#include "stats/AnalysisQuery.h"

#include <QWidget>

#include <vector>

class CStripeListCtrl;
class QCheckBox;
class QComboBox;
class QDateEdit;

// "客户分析": the customers counted per value of one customer column, with their shares and a
// total row, restricted by add time, seller and extra conditions; broken down by period, drawn
// as a chart and exported to Excel.
class CCustomerAnalysisNewView : public QWidget
{
    Q_OBJECT
public:
    explicit CCustomerAnalysisNewView(QWidget* parent = nullptr);
    ~CCustomerAnalysisNewView() override;

    // The seller and column choices, the list, then the first analysis.
    void OnInitialUpdate();
    // Runs the analysis with the extra condition for this run only; false after its message.
    bool RunAnalysis(const SqlCondition& extra = {});
    void FillList();
    // "查询", "更多", a double-click on a row, "分时间段显示", "生成图表", "导出到Excel".
    void OnQuery();
    void OnMoreConditions();
    void OnRowDoubleClick(int row);
    void OnPeriodStatistics();
    void OnChart();
    void OnExport();

    QCheckBox* addTimeBox() const { return m_addTimeBox; }
    QDateEdit* startDate() const { return m_start; }
    QDateEdit* endDate() const { return m_end; }
    QCheckBox* sellerBox() const { return m_sellerBox; }
    QComboBox* sellerList() const { return m_seller; }
    QComboBox* columnList() const { return m_column; }
    CStripeListCtrl* list() const { return m_list; }
    const std::vector<AnalysisResultInfo>& results() const { return m_results; }
    const AnalysisStatement& lastTail() const { return m_tail; }
    const std::vector<CustomerColumnInfo>& columns() const { return m_columns; }

private:
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    QCheckBox* m_addTimeBox = nullptr;
    QCheckBox* m_sellerBox = nullptr;
    QComboBox* m_seller = nullptr;
    QComboBox* m_column = nullptr;
    CStripeListCtrl* m_list = nullptr;
    std::vector<CustomerColumnInfo> m_columns;
    std::vector<AnalysisResultInfo> m_results;
    QString m_columnName; // as the customers table spells it
    QString m_columnCaption;
    AnalysisStatement m_tail;
    bool m_initialised = false;
};

// The customer columns an analysis may group by: shown catalogue rows of the category columns
// and the seller, in catalogue order.
std::vector<CustomerColumnInfo> AnalysableCustomerColumns(const std::vector<CustomerColumnInfo>& catalogue);
