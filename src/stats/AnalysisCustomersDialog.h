#pragma once

#include "customers/ColumnFilterInfo.h"
#include "data/CustomerRows.h"
#include "data/SqlCondition.h"
#include "lists/ReportColumnInfo.h"

#include <QDate>
#include <QDialog>

#include <vector>

class CMessageRecord;
class CMyReport;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The customers behind a figure of an analysis: two figure columns ("成交金额" and a count) and
// every customer column, a day range with "查询", filters from the column headers and a status
// line with the sums of the rows shown. The opener sets the range, the filters and the
// condition its view counted with, then calls OnInitDialog().
class CAnalysisCustomersDialog : public QDialog
{
    Q_OBJECT
public:
    CAnalysisCustomersDialog(const QString& layoutFile, const QString& countCaption,
                             QWidget* parent = nullptr);
    ~CAnalysisCustomersDialog() override;

    // Columns and the saved layout, then the query, the rows and the filters.
    void OnInitDialog();
    // "查询": the rows of the range again; the filters stay stored but wait for the next choice.
    void OnQuery();
    // The header's "不过滤" / "过滤" at a point of the list.
    void OnReportHeaderFilter(int x, int y);
    // 32958 drops the column's filter, 32959 asks for one; false when nothing changed.
    bool RunHeaderFilterCommand(int itemIndex, int command);
    // Shows only the rows every filter passes and writes the status line of the rows shown.
    void ApplyFilters();
    // The status line of the rows shown, with the conditions when there are some.
    void UpdateStatus();

    CMyReport* list() const { return m_list; }
    QString StatusText() const;
    const std::vector<CustomerColumnInfo>& catalogue() const { return m_catalogue; }
    const std::vector<ReportColumnInfo>& appliedColumns() const { return m_columns; }
    // The item index of the customer column (ignoring case); -1 when the list has none.
    int ColumnItemIndex(const QString& databaseColumn) const;
    // The rows the list shows now.
    std::vector<CMessageRecord*> ShownRecords() const;

    static constexpr int kNoFilterCommand = 32958;
    static constexpr int kFilterCommand = 32959;

    QDate startDay = QDate::currentDate();
    QDate endDay = QDate::currentDate();
    // What the opening view counted with (its visible rows, a seller's deals), bound.
    SqlCondition scope;
    std::vector<ColumnFilterInfo> filters;

protected:
    // The rows of the day range (texts "yyyy-MM-dd") into records; false after the message.
    virtual bool Load(const QString& fromDay, const QString& toDay) = 0;
    virtual void AddRecords() = 0;
    // A filter's description: this dialog's wording.
    virtual QString ValueDescription(const QString& caption, const QStringList& values) const = 0;
    virtual QString TextDescription(const QString& caption, const QString& text) const = 0;
    // The descriptions of a number filter (the bounds it uses) and of a date filter (the dialog's
    // texts of the bounds ticked); by default the upper bound first, the column named once.
    virtual QString NumberDescription(const QString& caption, const ColumnFilterInfo& filter) const;
    virtual QString DateDescription(const QString& caption, bool useAfter, const QString& afterText,
                                    bool useBefore, const QString& beforeText) const;
    void FillList();
    QVBoxLayout* body() const { return m_body; }
    // Adds a button to the right of "查询".
    QPushButton* AddStripButton(const QString& caption);

private:
    void BuildColumns();

    QString m_countCaption;
    CMyReport* m_list = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    QLabel* m_status = nullptr;
    QVBoxLayout* m_body = nullptr;
    QHBoxLayout* m_strip = nullptr;
    std::vector<CustomerColumnInfo> m_catalogue;
    std::vector<ReportColumnInfo> m_columns;
    QString m_description;
    bool m_filtered = false;
};

// The customer list's catalogue with the stored captions and shown flags.
std::vector<CustomerColumnInfo> StoredCustomerCatalogue();
// The columns of a customers select with the figures: "customers.*" grouped by the customer.
QString CustomerGroupSelect(const QString& figures, const QString& from);
