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
    void ChooseGrouping(int index);
    // A click on the group text of the record.
    void OnGroupLinkClick(ReportRecord* record);

    const std::vector<CustomerColumnInfo>& groupings() const { return m_groupings; }
    int grouping() const { return m_grouping; }
    const std::vector<AnalysisResultInfo>& results() const { return m_results; }

private:
    bool BySeller() const;
    void RunQuery();
    void FillRows();

    std::vector<CustomerColumnInfo> m_groupings;
    int m_grouping = -1;
    QString m_groupColumn; // as the customers table spells it
    QString m_groupCaption;
    std::vector<AnalysisResultInfo> m_results;
};
