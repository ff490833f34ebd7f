#pragma once

#include "data/CustomerRows.h"
#include "data/SettingsRows.h"
#include "data/SqlCondition.h"
#include "stats/AnalysisQuery.h"

#include <QWidget>

#include <functional>
#include <set>
#include <vector>

class CMessageRecord;
class CMyReport;
class QCheckBox;
class QDateEdit;
class ReportRecord;

// The frame of the deal and product analyses: "成交时间" with two day pickers and "查询" above a
// report list whose first column header offers the view's menu; parent rows of a category tree
// are bold and the total row "合计" is bold on its own colour.
class CAnalysisReportView : public QWidget
{
    Q_OBJECT
public:
    explicit CAnalysisReportView(QWidget* parent = nullptr);
    ~CAnalysisReportView() override;

    // Runs the analysis and fills the list ("查询").
    virtual void OnQuery() = 0;
    // The menu of the first column's header at a point of the list.
    virtual void OnReportHeaderFilter(int x, int y) = 0;
    // Groups by candidate i: the first column takes its caption, the analysis runs.
    void ChooseGrouping(int index);

    const std::vector<CustomerColumnInfo>& groupings() const { return m_groupings; }
    int grouping() const { return m_grouping; }

    CMyReport* list() const { return m_list; }
    QCheckBox* periodBox() const { return m_periodBox; }
    QDateEdit* startDate() const { return m_start; }
    QDateEdit* endDate() const { return m_end; }
    // The first-column text of the displayed records, one level indented by two blanks per
    // level, with the figures: what a user reads.
    QStringList ShownRows() const;

protected:
    // The day range on the column while "成交时间" is ticked; empty otherwise.
    SqlCondition PeriodCondition(const QString& column) const;
    // The rows of the category values below the root of the tree: a value whose parent is a
    // top-level value becomes its child (wherever it comes in the order); a value whose parent
    // is no top-level value is added at the top level, expanded.
    void AddCategoryRows(const std::vector<TreeParamInfo>& values,
                         const std::function<CMessageRecord*(const QString& name)>& make);
    // The first top-level or child record whose first cell equals the text (ignoring case).
    ReportRecord* FindRow(const QString& text) const;
    void MarkBold(const ReportRecord* record) { m_bold.insert(record); }
    // The total row: bold on its own colour, and last whatever column the rows are sorted by.
    void MarkTotal(ReportRecord* record);
    // Empties the list and forgets the marks.
    void ResetRows();
    void SetFirstCaption(const QString& caption);
    // The grouping candidates and the one to start with (the last "area" one, whose caption the
    // first column takes; else the first).
    void LoadGroupings();
    // The chosen candidate's column (as the customers table spells it) and caption.
    void TakeGrouping();
    bool BySeller() const;
    // Calls the function for every top-level record and its children.
    void ForEachRow(const std::function<void(CMessageRecord*)>& visit) const;
    // The first-cell texts of the record and of its children.
    static QStringList GroupValues(ReportRecord* record);

    bool m_initialised = false;
    std::vector<CustomerColumnInfo> m_groupings;
    int m_grouping = -1;
    QString m_groupColumn;
    QString m_groupCaption;

private:
    CMyReport* m_list = nullptr;
    QCheckBox* m_periodBox = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    std::set<const ReportRecord*> m_bold;
    const ReportRecord* m_total = nullptr;
};

// The customer columns the deal and product analyses group by: the analysable ones, the seller's
// caption "销售员".
std::vector<CustomerColumnInfo> GroupingColumns();
// The index of the candidate the view starts with: the last "area" one, else 0 (-1 without any).
int DefaultGrouping(const std::vector<CustomerColumnInfo>& candidates);
// The item index of the customer column in the drill-down lists (two figure columns, then the
// customer list's catalogue; ignoring case), -1 when absent.
int CustomerCatalogueColumn(const QString& column);
