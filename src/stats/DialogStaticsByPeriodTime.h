#pragma once

#include "stats/AnalysisQuery.h"

#include <QDialog>

#include <vector>

class CStripeListCtrl;
class QComboBox;

// "分时段统计": the figures of an analysis per day, week, month or year. The opener sets the tail
// (the select list of the count and sum columns with FROM and WHERE, values bound), the kind and
// the title, then calls OnInitDialog().
class CDialogStaticsByPeriodTime : public QDialog
{
    Q_OBJECT
public:
    explicit CDialogStaticsByPeriodTime(QWidget* parent = nullptr);
    ~CDialogStaticsByPeriodTime() override;

    void OnInitDialog();
    // Runs the grouped query of the chosen period; false after its message.
    bool RunQuery();
    void FillList();
    // "生成图表", "导出到Excel".
    void OnChart();
    void OnExport();

    QComboBox* periodList() const { return m_period; }
    CStripeListCtrl* list() const { return m_list; }
    const std::vector<AnalysisResultInfo>& results() const { return m_results; }

    AnalysisStatement tail;
    int kind = AnalysisCustomers;
    QString title;

private:
    QComboBox* m_period = nullptr;
    CStripeListCtrl* m_list = nullptr;
    std::vector<AnalysisResultInfo> m_results;
    bool m_initialised = false;
};

// Opens the statistics by period modally on the tail.
void ShowPeriodStatistics(QWidget* parent, const AnalysisStatement& tail, int kind, const QString& title);
