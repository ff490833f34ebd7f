#pragma once

#include "data/CustomerRows.h"
#include "data/FollowupRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class CMyReport;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportRecord;

// "最近未联系客户": the customers whose last contact record lies N days back or more (and, when
// ticked, those never contacted), with the days since that contact before the customer's
// columns. Header filters narrow the rows; a double click opens the customer. N and the column
// layout live in RecentUnContact.ini. Nothing is loaded until "查询".
class CRecentUnContactView : public QWidget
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

    int days = 7;
    int includeNeverContacted = 0;
    int initialised = 0;
    std::vector<RecentUnContactInfo> rows;
    std::vector<CustomerColumnInfo> customerColumns;
    QString iniPath;
    QString statusText;
    std::vector<ReportColumnInfo> columns;
    int wordWrap = 0;
    std::vector<ColumnFilter> filters;
    QString filterText;

    CMyReport* list = nullptr;
    QLineEdit* daysEdit = nullptr;
    QCheckBox* neverCheck = nullptr;
    QPushButton* queryButton = nullptr;
    QLabel* statusLabel = nullptr;
    QCheckBox* wrapCheck = nullptr;
    QPushButton* settingsButton = nullptr;

    void OnInitialUpdate();
    bool OnQuery();
    void FillList();
    void ApplyColumnFilters();
    // The header's filter request at (x, y) of the list: the menu, then RunFilterCommand.
    void OnReportHeaderFilter(int x, int y);
    // "不过滤" or "过滤" on the column with that item index.
    void RunFilterCommand(int command, int itemIndex);
    void OnListDblClk(ReportRecord* record);
    void OnWordWrap();
    void OnColumnSettings();
    void SaveSettings();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateColumns(const std::vector<ReportColumnInfo>& defs);
    void TakeControls();
    void ShowControls();
    void LayoutControls();
    void ReplaceFilter(const ColumnFilter& filter);
    bool Passes(const ColumnFilter& filter, const ReportRecord* record) const;
};
