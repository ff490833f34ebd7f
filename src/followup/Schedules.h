#pragma once

#include "data/FollowupRows.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// What every schedule list shares: the periods the views show, the due and overdue rules, the
// markup of a schedule's row, the reads, and who may change whose schedules.

// A period of days, both ends included.
struct SchedulePeriod
{
    QDate first;
    QDate last;
};

// Monday to Sunday of the week that holds the day.
SchedulePeriod WeekPeriod(const QDate& day);
// The first to the last day of the day's month.
SchedulePeriod MonthPeriod(const QDate& day);

// An entry is due on the days of its date (the first ten characters of scheduletime), whatever
// its time of day; it is overdue when it is open and its date lies before today. An entry whose
// date does not read as one is neither.
bool IsScheduleDue(const TimeScheduleInfo& schedule, const QDate& day);
bool IsScheduleOverdue(const TimeScheduleInfo& schedule, const QDate& today);

// The markup of a schedule's content cell: title, time, linked customer, content and the link
// "添加执行结果", one line each; empty when the content is blank. The values are escaped, so a
// title or content holding markup characters shows them as text.
QString BuildSchedulePopupMarkup(const TimeScheduleInfo& schedule);
// The link's text.
QString ScheduleResultLinkText();

// The executor's entries whose date lies from first to last, in the database's order. False when
// the query failed (out is then empty).
bool LoadExecutorSchedules(const QString& executor, const QDate& first, const QDate& last,
                           std::vector<TimeScheduleInfo>* out);
// The open entries dated before today whose executor is one of the members (any executor when
// the list is empty). False when the query failed.
bool LoadOverdueSchedules(const QStringList& executors, const QDate& today,
                          std::vector<TimeScheduleInfo>* out);

// Stores an entry: one without id is inserted (and gets its id), a stored one updated. False,
// after "保存日程失败", when nothing was written.
bool StoreTimeSchedule(TimeScheduleInfo& schedule);
// Stores a stored entry's result (contentresult) and status (finishstatus), and nothing else of
// it. False, after "保存日程失败", when nothing was written.
bool StoreScheduleResult(const TimeScheduleInfo& schedule);

// The members whose schedules the current user may see, in order (the executor lists).
QStringList VisibleScheduleMembers();

// Texts several schedule windows show.
QString ScheduleQueryFailedText();  // "查询数据库timeschedule失败"
QString ScheduleSaveFailedText();   // "保存日程失败"
QString ScheduleDeleteFailedText(); // "删除日程失败"
QString RightClickAddHint();        // "(右击可添加新日程)"
QString NoDataText();               // "没有数据"
