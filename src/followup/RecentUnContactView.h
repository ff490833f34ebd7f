#pragma once

#include "common/listpage/ListPage.h"
#include "data/CustomerRows.h"
#include "data/FollowupRows.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class QLineEdit;
class ReportRecord;

// "最近未联系客户": the customers whose last contact record lies N days back or more (and, when
// ticked, those never contacted), with the days since that contact before the customer's
// columns. Header filters narrow the rows; a double click opens the customer. N and the column
// layout live in RecentUnContact.ini. Nothing is loaded until "查询".
class CRecentUnContactView final : public CListPage
{
    Q_OBJECT

public:
    // One active header filter of the list (at most one per column, in the order set).
    struct ColumnFilter
    {
        int kind = 0; // 0 text contains, 1 one of the values, 2 date range, 3 number range
        double minValue = 0;
        double maxValue = 0;
        QDate fromDate;
        QDate toDate;
        QString text;
        QStringList values;
        QString caption;
        int column = 0; // the list column's item index
        QString description;
        int fromOn = 0;
        int toOn = 0;
        int minOn = 0;
        int maxOn = 0;
    };

    enum FilterCommand
    {
        ID_NO_FILTER = 32958,
        ID_FILTER = 32959,
    };

    explicit CRecentUnContactView(QWidget* parent = nullptr);

    // The filter of "包含从未联系客户".
    static constexpr int kNeverFilter = 1;

    const std::vector<RecentUnContactInfo>& Rows() const { return m_rows; }
    QLineEdit* DaysEdit() const { return m_daysEdit; }

    // "查询": false after the failure message (the rows stay as they were).
    bool Query();
    void ApplyColumnFilters();
    // The header's filter request at (x, y) of the list: the menu, then RunFilterCommand.
    void OnReportHeaderFilter(int x, int y);
    // "不过滤" or "过滤" on the column with that item index.
    void RunFilterCommand(int command, int itemIndex);
    void OnListDblClk(ReportRecord* record);
    void SaveSettings();

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    void closeEvent(QCloseEvent* event) final override;

private:
    std::vector<ReportColumnInfo> ColumnDefinitions();
    void ReplaceFilter(const ColumnFilter& filter);
    bool Passes(const ColumnFilter& filter, const ReportRecord* record) const;

    QLineEdit* m_daysEdit = nullptr;
    int m_days = 7;
    std::vector<RecentUnContactInfo> m_rows;
    std::vector<CustomerColumnInfo> m_customerColumns;
    std::vector<ColumnFilter> m_filters;
};
