#pragma once

#include <QDate>
#include <QString>

// Labels of the finished state that stock bills and payment plans show.
QString UnfinishedLabel(); // "未完成"
QString FinishedLabel();   // "已完成"
QString OverdueLabel();    // "逾期"

// The status of a receivable or payable plan: "已完成" when finished (flag not 0); otherwise
// "逾期" when the due date reads as a date earlier than today (Clock), "未完成" when it reads as
// today or later, and no state (an empty text) when it is no date. A plan due today is not
// overdue yet.
QString PlanStatusLabel(int finished, const QString& dueDate);
// The same against the day given as today (a list works it out once for all its rows).
QString PlanStatusLabel(int finished, const QString& dueDate, const QDate& today);

// The finished flag a status label stands for: 0 for "未完成" and "逾期", 1 for "已完成"
// (ignoring case); `unchanged` for any other text.
int PlanFinishedFromLabel(const QString& label, int unchanged);
