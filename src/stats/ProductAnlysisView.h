#pragma once

#include "data/ProductRows.h"
#include "stats/AnalysisReportView.h"

#include <vector>

class ReportRecord;

// "产品统计": the amount and quantity sold of up to 20 chosen products per value of a customer
// column (or per seller), category rows nested under their parents, with a total row; a click on
// a figure lists the customers who bought that product in that group.
class CProductAnlysisView : public CAnalysisReportView
{
    Q_OBJECT
public:
    explicit CProductAnlysisView(QWidget* parent = nullptr);
    ~CProductAnlysisView() override;

    static constexpr int kMaxProducts = 20;

    // The 20 newest products, the grouping columns, then the first analysis.
    void OnInitialUpdate();
    void OnQuery() override;
    // "产品过滤" and "分类设置" over the first column's header.
    void OnReportHeaderFilter(int x, int y) override;
    // "产品过滤": the products chosen, at most 20; false (with the message) for more.
    bool ChooseProducts(const std::vector<ProductInfo>& products);
    // A click on the figure cell `itemIndex` of the record.
    void OnFigureClick(ReportRecord* record, int itemIndex);

    const std::vector<ProductInfo>& products() const { return m_products; }
    const std::vector<AnalysisResultInfo>& results() const { return m_results; }

private:
    void BuildColumns();
    void RunQuery();
    void BuildLines();
    void FillRows();

    std::vector<ProductInfo> m_products;
    std::vector<AnalysisResultInfo> m_results;
    std::vector<TreeParamInfo> m_values;
    std::vector<ProductAnalysisInfo> m_lines;
};
