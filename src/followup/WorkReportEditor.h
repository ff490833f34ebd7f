#pragma once

#include "data/FollowupRows.h"
#include "followup/WorkReports.h"
#include "lists/KeptFigure.h"
#include "lists/ReportColumnInfo.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <vector>

class CListViewCtrl;
class CMyReport;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ReportRecord;

// What the day, week and month report editors share. For the chosen day's period and the reporter
// the editor shows the figures planned (from the reporter's previous submitted report) against
// those reached, each reached figure a link to the records behind it, and their completion
// rates; the reporter writes the summary, the plan and the planned figures of the next period and
// saves or submits. Saving and submitting store the report at once (StoreMemberReport): the editor
// ends with IDOK holding the stored record, with its id; when the store is refused or fails it
// says so and stays open with everything typed. Replies to a submitted report are written at once.
//
//     CDialogWeekReport editor;
//     editor.report = stored; editor.modifyMode = 1; // or leave both for a new report
//     editor.OnInitDialog();
//     if (ExecModal(&editor) == IDOK) show(editor.report);
//
// Opening on a new report, or picking another day, loads the reporter's report of that period
// when there is one, so a period keeps one report.
class CWorkReportEditor : public QDialog
{
    Q_OBJECT

public:
    int reportKind = kDayReport;
    MemberReportInfo report;
    int modifyMode = 0; // 1: report is a stored report the caller copied in
    QString reporter;
    QDateTime chosenDate;
    QString addTime; // the moment the editor was made
    WorkReportPeriod period;
    std::vector<WorkFigureInfo> figures; // the planned and the reached line
    std::vector<ReplyReportInfo> replies;
    std::vector<ReportColumnInfo> figureColumns;

    QDateEdit* dateEdit = nullptr;            // 1383 / 1641
    QLineEdit* periodEdit = nullptr;          // week and month: the period text
    QLabel* reporterLabel = nullptr;          // 1930
    QPushButton* scheduleButton = nullptr;    // 1932
    CMyReport* figureList = nullptr;          // 1842
    QPlainTextEdit* summaryEdit = nullptr;    // 1628 / 1633 / 1638
    QPlainTextEdit* planEdit = nullptr;       // 1629 / 1634 / 1639
    QLineEdit* contactsEdit = nullptr;        // 1650
    QLineEdit* newCustomersEdit = nullptr;    // 1643
    QLineEdit* dealCustomersEdit = nullptr;   // 1644
    QLineEdit* amountEdit = nullptr;          // 1645
    QPushButton* saveButton = nullptr;        // 1630 / 1635 / 1642
    QPushButton* submitButton = nullptr;      // 1044
    QLabel* replyLabel = nullptr;             // 1651
    CListViewCtrl* replyList = nullptr;       // 1647
    QPushButton* addReplyButton = nullptr;    // 1649
    QPushButton* deleteReplyButton = nullptr; // 1652

    void OnInitDialog();
    void OnDateChange();
    void OnSave();
    void OnSubmit();
    void OnAddReply();
    void OnDeleteReply();
    void OnViewReply(int row);
    void OnScheduleReference();
    void OnFigureLinkClick(ReportRecord* record, int itemIndex);

    void BuildFigures();
    void FillFigureList();
    void LoadReplies();
    void FillReplyList();

protected:
    struct Texts
    {
        const char16_t* caption;     // "日报"
        const char16_t* dateLabel;   // "日报时间："
        const char16_t* summary;     // "今日总结："
        const char16_t* plan;        // "明日计划："
        const char16_t* contacts;    // "联系客户："
        const char16_t* planRow;     // "本日计划"
        const char16_t* reachedRow;  // "本日统计"
        const char16_t* addReply;    // "新增回复/补充"
        const char16_t* deleteReply; // "删除回复/补充"
        bool units;                  // "次", "个", "个", "元" after the figures
        bool periodShown;            // the period text beside the date
    };
    CWorkReportEditor(int kind, const Texts& texts, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowRecord();
    void ShowReplyControls();
    void TakeDate();
    // Checks the texts, completes the record and stores it; false, with the message shown and
    // the editor as it was, when a check refused or the store failed.
    bool StoreRecord(bool submit);

    bool m_initialised = false;
    KeptFigure m_shownAmount; // the stored 成交金额 and its text (a stored report)
    QString m_planRowLabel;
    QString m_reachedRowLabel;
};
