#pragma once

#include "stats/MemberStatistics.h"

#include <QDialog>

#include <memory>
#include <utility>

class CStripeListCtrl;
template <class Row> class CPlainRecords;
class QLabel;

// "统计概况": one member's figures per month, year or day (summed from his daily figures), listed,
// exported to Excel and drawn as a chart.
class CDialogPersionalStatics : public QDialog
{
    Q_OBJECT
public:
    explicit CDialogPersionalStatics(QWidget* parent = nullptr);
    ~CDialogPersionalStatics() override;

    // Columns, then the sums and the list.
    void OnInitDialog();
    // "生成图表": the chart of the daily figures, summed by the chart per period.
    void OnChart();
    // "导出到Excel".
    void OnExport();

    CStripeListCtrl* list() const { return m_list; }
    const MemberStatsByKey& result() const { return m_result; }

    MemberStatsByKey dailyStatistics;
    int periodMode = 0; // 0 by month, 1 by year, 2 by day
    QString label;      // shown above the list
    QString chartTitle;

private:
    void Fill();

    using PeriodRow = std::pair<QString, MemberStatInfo>;

    QLabel* m_label = nullptr;
    CStripeListCtrl* m_list = nullptr;
    std::unique_ptr<CPlainRecords<PeriodRow>> m_records;
    MemberStatsByKey m_result;
};
