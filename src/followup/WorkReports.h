#pragma once

#include "data/FollowupRows.h"
#include "data/LocalDatabase.h"

#include <QDate>
#include <QString>

#include <vector>

// What the day, week and month report editors and the report list share: the periods of the
// three kinds, the number check of the planned figures, the planned and reached figures with their
// completion rates, the one report of a reporter and period, and the save and submit rules.

enum WorkReportKind
{
    kDayReport = 0,
    kWeekReport = 1,
    kMonthReport = 2,
};

// The period of a report. A day report covers its day; a week report Sunday to Saturday,
// numbered by the week (weeks from Monday, the first Monday starting week 1) of its Sunday plus
// one; a month report the calendar month.
struct WorkReportPeriod
{
    int kind = kDayReport;
    QDate first;
    QDate last;
    QDate nextStart; // first day of the next period
    int number = 0;  // week or month number; 0 for a day
    QString text;    // "2013-09-11", "第36周(2013-09-08~2013-09-14)", "第9月(2013-09-01~2013-09-30)"

    QString FirstText() const;
    QString LastText() const;
};

WorkReportPeriod ReportPeriodOf(int kind, const QDate& day);

// The period condition on a stored time column: its date lies in the period (months compare the
// year and month of the stored text).
SqlCondition ReportPeriodCondition(const QString& column, const WorkReportPeriod& period);

// Checks a planned figure typed by the user: digits, or digits, a point and digits, blanks
// around allowed. On success the text is rewritten without leading zeros in the integer part
// ("007" -> "7", "03.50" -> "3.50"); otherwise it is only trimmed. Digit runs longer than 260
// characters and integer parts beyond the range of int are refused.
bool NormalizeNumberText(QString* text);

// What the member reached in the period: contacts (contact records), new customers (customers
// added as seller), deals and their amount (transactionlog as seller). Week reports count the
// customers with a deal, the other kinds the deals. A failing query leaves its figures and those
// after it at 0.
WorkFigureInfo CountReachedFigures(const QString& member, const WorkReportPeriod& period);

// What the reporter planned for the period: the figures of his last submitted report of the same
// kind whose next period starts in this one; zeros when there is none. False when the query
// failed (the figures are then 0).
bool LoadPlannedFigures(const QString& reporter, const WorkReportPeriod& period, WorkFigureInfo* out);

// reached x 100 / planned; 0 when nothing was planned.
double CompletionRate(double planned, double reached);
WorkRateInfo CompletionRates(const WorkFigureInfo& planned, const WorkFigureInfo& reached);

// Whether the current user may read the report: his own in any state, others' once submitted.
bool MaySeeReport(const MemberReportInfo& report);

// The reporter's report of the period that the current user may see; the empty record when
// there is none or nobody is logged in. False when the query failed.
bool LoadReportOfPeriod(const QString& reporter, const WorkReportPeriod& period, MemberReportInfo* out);

// Saves (submit false) or submits the finished record of its reporter and period, the rules and
// the write in one transaction: saving is refused while a submitted report of the period exists;
// submitting over a submitted report needs the record to be a stored report and the right to
// modify schedules. One report per reporter, kind and period: a record without id updates the
// period's stored report when there is one and is inserted otherwise, and gets its id.
// Empty when it was stored; else the message to show (the refusal, "查询数据库memberreport失败"
// or "保存工作报告失败"), nothing was written and the record is as it was handed in.
QString StoreMemberReport(MemberReportInfo* report, bool submit);

// The lines behind a reached figure (0 contacts, 1 new customers, 2 deal customers, 3 deal
// amounts) of the member from the first to the last day, in the database's order. False when
// the query failed.
bool LoadFinishedThings(int kind, const QString& member, const QString& first, const QString& last,
                        std::vector<FinishedThingInfo>* out);

// Texts the report windows share.
QString ReportQueryFailedText(); // "查询数据库memberreport失败"
QString ReplyQueryFailedText();  // "查询数据库replyreport失败"
QString StoreReportFailedText(); // "保存工作报告失败"
