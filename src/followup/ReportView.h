#pragma once

#include "common/ViewRegistry.h"
#include "data/FollowupRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <vector>

class CMyReport;
class CWorkReportEditor;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class ReportRecord;

// "工作报告": the day, week or month reports (reportType 0, 1, 2) whose period starts from the
// begin to the end date, of one reporter or of all; a member sees his own reports in every state
// and the others' once submitted. Add, modify and delete; the navigation tree keeps the one view
// and switches its kind.
class CReportView : public QWidget, public INavigationTarget
{
    Q_OBJECT

public:
    explicit CReportView(QWidget* parent = nullptr);

    int reportType = 0;
    QDateTime beginDate;
    QDateTime endDate;
    QString filterText; // the reporter, or "全部"
    int wordWrap = 0;
    std::vector<MemberReportInfo> reports;
    std::vector<ReportColumnInfo> columns;
    QString iniPath;
    int selectedIndex = -1;
    int initialised = 0;

    QDateEdit* beginEdit = nullptr;      // 1383
    QDateEdit* endEdit = nullptr;        // 1384
    QComboBox* reporterCombo = nullptr;  // 1931
    QPushButton* queryButton = nullptr;  // 1124
    QCheckBox* wrapCheck = nullptr;      // 1289
    CMyReport* list = nullptr;           // 1842
    QPushButton* addButton = nullptr;    // 1012
    QPushButton* modifyButton = nullptr; // 1015
    QPushButton* deleteButton = nullptr; // 1016

    void OnInitialUpdate();
    void ApplyNavigation(const NavigationEntry& entry) override;
    void SetupColumns();
    void OnQuery();
    bool LoadReports();
    void FillReport();
    void OnAddReport();
    void OnModifyReport();
    void OnDeleteReport();
    void OnWordWrap();
    void OnReportClick(ReportRecord* record);

    // The editor of the view's kind (day, week or month report).
    CWorkReportEditor* NewEditor() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void TakeControls();
    void LayoutControls();
    // Stores the editor's record and shows it in the list (its row when listed, else a new row).
    void StoreEdited(MemberReportInfo report);
};

// Registers the report list with the navigation tree and the toolbar's "添加工作报告".
void RegisterWorkReportWindows();
