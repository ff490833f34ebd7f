#pragma once

#include "followup/ScheduleListView.h"
#include "followup/Schedules.h"

#include <QPoint>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// What the week and month views share: one member's schedules of the period grouped by day (a
// blank row for every day without one), and above and below them the member's plan and summary
// of the period with their comments (a panel the button "计划>>" shows). The user pages through
// the periods, picks the member, adds, changes, deletes and finishes schedules, writes the plan
// and summary, comments on them and exports the period.
class CPeriodReportView : public CScheduleListView
{
    Q_OBJECT

public:
    QString planText;
    QString summaryText;
    QString planComment;
    QString summaryComment;
    QString periodText;
    QString periodStart; // "%Y-%m-%d", the first day shown
    QString periodEnd;   // the last day
    QString memberName;
    std::vector<TimeScheduleInfo> schedules; // loaded entries and the blank day rows
    std::vector<PlanAndSummaryInfo> planRows;
    int planPanelShown = 0;

    QLabel* titleLabel = nullptr;
    QPushButton* prevButton = nullptr;            // 1845
    QLabel* periodLabel = nullptr;                // 1850
    QPushButton* nextButton = nullptr;            // 1846
    QComboBox* memberCombo = nullptr;             // 1847
    QPushButton* panelButton = nullptr;           // 1856
    QLabel* planLabel = nullptr;                  // 1857
    QPlainTextEdit* planEdit = nullptr;           // 1848
    QPushButton* addPlanButton = nullptr;         // 1044
    QPlainTextEdit* planCommentEdit = nullptr;    // 1852
    QPushButton* commentPlanButton = nullptr;     // 1045
    QLabel* summaryLabel = nullptr;               // 1083
    QPlainTextEdit* summaryEdit = nullptr;        // 1101
    QPushButton* addSummaryButton = nullptr;      // 1046
    QPlainTextEdit* summaryCommentEdit = nullptr; // 1102
    QPushButton* commentSummaryButton = nullptr;  // 1047

    void OnInitialUpdate();
    bool LoadSchedules();
    bool LoadPlans();
    void FillScheduleList();
    void Refresh();
    void ShowPlanRows();
    void OnPrevPeriod();
    void OnNextPeriod();
    void OnMemberChanged();
    void OnAddPlan();
    void OnAddSummary();
    void OnCommentPlan();
    void OnCommentSummary();
    void OnTogglePlanPanel();
    void OnListDblClk(ReportRecord* record);
    void OnListRClick(ReportRecord* record, const QPoint& globalPos);
    // The popup commands: on the selected rows, or, for a group row, on the group's day.
    void RunCommand(int command, const QDate& groupDay = {});

    // The sort order of the list: by date and time; texts that are no date go last.
    static bool CompareScheduleTime(const TimeScheduleInfo& a, const TimeScheduleInfo& b);

protected:
    struct Texts
    {
        const char16_t* title;   // "周报告"
        const char16_t* prev;    // "上一周"
        const char16_t* next;    // "下一周"
        const char16_t* plan;    // "本周计划："
        const char16_t* summary; // "本周总结："
        const char16_t* sheet;   // "本周日程"
    };
    CPeriodReportView(const QString& iniName, const Texts& texts, QWidget* parent);

    // The period that holds the day, and how the view names it.
    virtual SchedulePeriod PeriodOf(const QDate& day) const = 0;
    virtual QString PeriodCaption(const SchedulePeriod& period) const = 0;
    // timetype of the period's plan and summary rows.
    virtual int PlanTimeType() const = 0;

    void AfterScheduleResult(bool customerLinked) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetPeriod(const SchedulePeriod& period);
    void ShiftPeriod(bool forward);
    void ReloadForPeriodOrMember();
    void ShowMembers();
    void LayoutControls();
    // The plan (0) or summary (1) commands.
    void EditPlanText(int contenttype);
    void CommentPlanText(int contenttype);
    PlanAndSummaryInfo* FirstPlanRow(int contenttype);

    Texts m_texts;
};
