/*
 * Holds the date rules, row markup, queries and writes that the schedule views call. Periods and
 * the due and overdue tests work on whole days, taking the day from the start of the stored time
 * text. The load functions combine SQL text with bound values and report failure by their result,
 * leaving the message to the caller. The store functions show their own failure message, so
 * callers only need to react to false.
 */
#include "followup/Schedules.h"

#include "common/listpage/ListRights.h"

#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/ListConditions.h"
#include "data/RowTables.h"
#include "data/ScopedLookups.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportMarkup.h"

namespace {

QString DateText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// The day of a stored schedule time (its first ten characters).
QDate ScheduleDay(const TimeScheduleInfo& schedule)
{
    return ParseStoredDate(schedule.scheduletime.left(10));
}

} // namespace

SchedulePeriod WeekPeriod(const QDate& day)
{
    // A Wednesday is day 3, so 1 - 3 goes back two days; a Sunday is day 7 and goes back six, to
    // the Monday before it. A Monday stays where it is.
    const QDate monday = day.addDays(1 - day.dayOfWeek()); // Qt: Monday 1 ... Sunday 7
    return {monday, monday.addDays(6)};
}

SchedulePeriod MonthPeriod(const QDate& day)
{
    const QDate first(day.year(), day.month(), 1);
    // One month on and one day back gives the last day without a table of month lengths: 1
    // February becomes 1 March, then 28 or 29 February.
    return {first, first.addMonths(1).addDays(-1)};
}

bool IsScheduleDue(const TimeScheduleInfo& schedule, const QDate& day)
{
    const QDate date = ScheduleDay(schedule);
    // The validity test matters because two invalid dates compare equal, which would make an
    // unreadable entry due on an invalid day.
    return date.isValid() && date == day;
}

bool IsScheduleOverdue(const TimeScheduleInfo& schedule, const QDate& today)
{
    const QDate date = ScheduleDay(schedule);
    // An invalid QDate sorts before every valid one, so without the validity test an entry with an
    // unreadable date would count as overdue. Today's entries are not overdue yet.
    return schedule.finishstatus == 0 && date.isValid() && date < today;
}

QString ScheduleResultLinkText()
{
    return QStringLiteral("添加执行结果");
}

QString BuildSchedulePopupMarkup(const TimeScheduleInfo& schedule)
{
    // Blank content marks a free day row, which gets no markup and so no link either.
    const QString content = schedule.content.trimmed();
    if (content.isEmpty())
        return {};
    // A bare date shows midnight; otherwise the last eight characters are the time.
    const QString time =
        schedule.scheduletime.contains(u':') ? schedule.scheduletime.right(8) : QStringLiteral("00:00:00");
    using ReportMarkup::Escape;
    const QString customer = schedule.asscustomer.trimmed();
    QString markup = QStringLiteral("<StackPanel>");
    markup += QStringLiteral("<TextBlock><Bold>主题: </Bold>") + Escape(schedule.scheduletitle) +
              QStringLiteral("</TextBlock>");
    markup += QStringLiteral("<TextBlock>时间: ") + Escape(time) + QStringLiteral("</TextBlock>");
    if (!customer.isEmpty())
        markup += QStringLiteral("<TextBlock>") + Escape(customer) + QStringLiteral("</TextBlock>");
    markup += QStringLiteral("<TextBlock>内容: ") + Escape(content) + QStringLiteral("</TextBlock>");
    // This hyperlink is the element whose click leads to CScheduleListView::OnScheduleLinkClick.
    markup += QStringLiteral("<TextBlock><Hyperlink>") + ScheduleResultLinkText() +
              QStringLiteral("</Hyperlink></TextBlock>");
    markup += QStringLiteral("</StackPanel>");
    return markup;
}

// The executor is bound as a parameter, and joining the two conditions keeps that value together
// with those of the date range.
bool LoadExecutorSchedules(const QString& executor, const QDate& first, const QDate& last,
                           std::vector<TimeScheduleInfo>* out)
{
    const SqlCondition where =
        SqlCondition{QStringLiteral("procpersion = ?"), {executor}} &&
        DayRangeCondition(QStringLiteral("scheduletime"), DateText(first), DateText(last));
    return QueryRowsWhere(where.sql, where.params, out);
}

bool LoadOverdueSchedules(const QStringList& executors, const QDate& today,
                          std::vector<TimeScheduleInfo>* out)
{
    const SqlCondition before = DayBeforeCondition(QStringLiteral("scheduletime"), DateText(today));
    // The parentheses keep the date condition one unit, whatever operators it contains, when the
    // other tests are joined to it with "and".
    QString condition = QStringLiteral("finishstatus = 0 and (") + before.sql + QStringLiteral(")");
    // Values bind by position: those of the date condition come first because its placeholders
    // stand first in the text, and the names follow.
    QVariantList params = before.params;
    if (!executors.isEmpty()) {
        // One placeholder is added per name, so three executors give "in (?, ?, ?)" with three
        // more values.
        QStringList marks;
        for (const QString& name : executors) {
            marks << QStringLiteral("?");
            params << name;
        }
        condition +=
            QStringLiteral(" and procpersion in (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    return QueryRowsWhere(condition, params, out);
}

// Has the shape of the editors' store callback: the entry is passed by reference, and false comes
// back after the message has been shown.
bool StoreTimeSchedule(TimeScheduleInfo& schedule)
{
    if (StoreRow(schedule))
        return true;
    ShowMessage(ScheduleSaveFailedText());
    return false;
}

bool StoreScheduleResult(const TimeScheduleInfo& schedule)
{
    // Any result other than 1 is treated as nothing stored.
    if (UpdateScheduleResult(schedule.timescheduleid, schedule.contentresult, schedule.finishstatus) == 1)
        return true;
    ShowMessage(ScheduleSaveFailedText());
    return false;
}

QStringList VisibleScheduleMembers()
{
    // The schedule lists' rows of the visibility table all name the schedule rights.
    const ListRightsRow* rights = FindListRights(QStringLiteral("CDayReportView"));
    // When the rights row is not found the list of names is empty.
    const std::vector<DeptMemberInfo> members =
        rights ? VisibleMembersOf(*rights) : std::vector<DeptMemberInfo>();
    QStringList names;
    for (const DeptMemberInfo& m : members)
        names << m.name;
    return names;
}

QString ScheduleQueryFailedText()
{
    return QStringLiteral("查询数据库timeschedule失败");
}

QString ScheduleSaveFailedText()
{
    return QStringLiteral("保存日程失败");
}

QString ScheduleDeleteFailedText()
{
    return QStringLiteral("删除日程失败");
}

QString RightClickAddHint()
{
    return QStringLiteral("(右击可添加新日程)");
}

QString NoDataText()
{
    return QStringLiteral("没有数据");
}
