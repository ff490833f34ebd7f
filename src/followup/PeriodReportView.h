#pragma once

#include "followup/ScheduleListView.h"
#include "followup/Schedules.h"

#include <QPoint>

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
    // The filter of the member choice.
    static constexpr int kMemberFilter = 1;

    const QString& PeriodStart() const { return m_periodStart; } // "%Y-%m-%d", the first day shown
    const QString& PeriodEnd() const { return m_periodEnd; }     // the last day
    QLabel* PeriodLabel() const { return m_periodLabel; }
    QPlainTextEdit* PlanEdit() const { return m_planEdit; }
    QPlainTextEdit* SummaryEdit() const { return m_summaryEdit; }
    bool IsPlanPanelShown() const { return m_planPanelShown; }

    void Refresh();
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
    void RunMenuCommand(int command, const QDate& groupDay = {});
    // The sort order of the list: by date and time; texts that are no date go last.
    static bool CompareScheduleTime(const TimeScheduleInfo& a, const TimeScheduleInfo& b);

protected:
    struct Texts
    {
        const char16_t* view;    // the class name: the view's row of the visibility table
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

    bool LoadRows() final override;
    void FillList() final override;
    void OnOpening() final override;
    void RowsChanged() final override;
    void AfterScheduleResult(bool customerLinked) final override;

private:
    bool LoadPlans();
    void ShowPlanRows();
    void ShowTexts();
    void SetPeriod(const SchedulePeriod& period);
    void ShiftPeriod(bool forward);
    void ReloadForPeriodOrMember();
    // The plan (0) or summary (1) panel: label, add button, text, comment, comment button.
    QWidget* MakePanel(int contenttype);
    // The plan (0) or summary (1) commands.
    void EditPlanText(int contenttype);
    void CommentPlanText(int contenttype);
    PlanAndSummaryInfo* FirstPlanRow(int contenttype);

    Texts m_texts;
    QString m_planText;
    QString m_summaryText;
    QString m_planComment;
    QString m_summaryComment;
    QString m_periodText;
    QString m_periodStart;
    QString m_periodEnd;
    std::vector<TimeScheduleInfo> m_schedules; // loaded entries and the blank day rows
    std::vector<PlanAndSummaryInfo> m_planRows;
    bool m_planPanelShown = false;
    QLabel* m_periodLabel = nullptr;
    QPushButton* m_panelButton = nullptr;
    QWidget* m_planPanel = nullptr;
    QWidget* m_summaryPanel = nullptr;
    QPlainTextEdit* m_planEdit = nullptr;
    QPushButton* m_addPlanButton = nullptr;
    QPlainTextEdit* m_planCommentEdit = nullptr;
    QPushButton* m_commentPlanButton = nullptr;
    QPlainTextEdit* m_summaryEdit = nullptr;
    QPushButton* m_addSummaryButton = nullptr;
    QPlainTextEdit* m_summaryCommentEdit = nullptr;
    QPushButton* m_commentSummaryButton = nullptr;
};
