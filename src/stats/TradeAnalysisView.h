#pragma once

#include "stats/AnalysisReportView.h"

#include <vector>

class ReportRecord;

// "销售分析": the deals of a done-time range counted and summed per seller or per value of a
// customer column, with their shares and a total row; a click on a group lists its customers.
class CTradeAnalysisView : public CAnalysisReportView
{
    Q_OBJECT
public:
    explicit CTradeAnalysisView(QWidget* parent = nullptr);
    ~CTradeAnalysisView() override;

    void OnInitialUpdate();
    void OnQuery() override;
    // The grouping menu over the first column's header.
    void OnReportHeaderFilter(int x, int y) override;
    // A click on the group text of the record.
    void OnGroupLinkClick(ReportRecord* record);

    const std::vector<AnalysisResultInfo>& results() const { return m_results; }

private:
    void RunQuery();
    void FillRows();

    std::vector<AnalysisResultInfo> m_results;
};
