#pragma once

#include "common/ViewRegistry.h"
#include "common/listpage/ListPage.h"
#include "data/FollowupRows.h"

#include <QString>

#include <vector>

class CWorkReportEditor;
class ReportRecord;

// "工作报告": the day, week or month reports (reportType 0, 1, 2) whose period starts from the
// begin to the end date, of one reporter or of every member ("全部"); a member sees his own
// reports in every state and the others' once submitted. The reporter choice lists the members
// the user may see. Modify acts on the list's selected row. Add, modify and delete;
// the navigation tree keeps the one view and switches its kind.
class CReportView final : public CListPage, public INavigationTarget
{
    Q_OBJECT

public:
    explicit CReportView(QWidget* parent = nullptr);

    // The strip's period and reporter.
    static constexpr int kPeriodFilter = 1383;
    static constexpr int kReporterFilter = 1931;

    int ReportType() const { return m_reportType; }
    const std::vector<MemberReportInfo>& Reports() const { return m_reports; }

    void ApplyNavigation(const NavigationEntry& entry) final override;
    // The columns of the view's kind.
    void SetupColumns();
    void OnAddReport();
    void OnModifyReport();
    // The editor of the view's kind (day, week or month report).
    CWorkReportEditor* NewEditor() const;

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void RowsChanged() final override;

private:
    std::vector<ReportColumnInfo> ColumnDefinitions(bool widths) const;
    // Shows the report the editor stored: its row when listed, else a new row.
    void ShowStored(const MemberReportInfo& report);

    int m_reportType = 0;
    std::vector<MemberReportInfo> m_reports;
};

// Registers the report list with the navigation tree and the toolbar's "添加工作报告".
void RegisterWorkReportWindows();
