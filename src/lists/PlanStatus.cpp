/*
 * Turns a plan's finished flag and due date into a status label, and a label back into the flag.
 */
#include "lists/PlanStatus.h"

#include "lists/MessageRecordItemDate.h"
#include "platform/Clock.h"

QString UnfinishedLabel()
{
    return QStringLiteral("未完成");
}

QString FinishedLabel()
{
    return QStringLiteral("已完成");
}

QString OverdueLabel()
{
    return QStringLiteral("逾期");
}

QString PlanStatusLabel(int finished, const QString& dueDate)
{
    // A finished plan is answered without asking for today's date.
    return finished != 0 ? FinishedLabel() : PlanStatusLabel(finished, dueDate, Today());
}

QString PlanStatusLabel(int finished, const QString& dueDate, const QDate& today)
{
    if (finished != 0)
        return FinishedLabel();
    // due before today began: any time of an earlier day; a plan without a due date has no state
    QDate day;
    QTime time;
    if (!ParseRecordDate(dueDate, &day, &time))
        return QString();
    // Only the days are compared: yesterday at 23:59 is overdue, today at 00:00 is not.
    return day < today ? OverdueLabel() : UnfinishedLabel();
}

int PlanFinishedFromLabel(const QString& label, int unchanged)
{
    // Overdue is a form of unfinished, so both labels give 0.
    if (label.compare(UnfinishedLabel(), Qt::CaseInsensitive) == 0 ||
        label.compare(OverdueLabel(), Qt::CaseInsensitive) == 0)
        return 0;
    if (label.compare(FinishedLabel(), Qt::CaseInsensitive) == 0)
        return 1;
    return unchanged;
}
