#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// One period table for every list that filters by a period: the 5th to the 20th of December
// 2026, and stored day texts in it and around it, with and without zero padding (as imported
// rows may hold them) and with a time. A list shows exactly the rows of the days marked in.
struct PeriodDay
{
    QString stored;
    bool in;
};

inline QDate PeriodFirstDay()
{
    return QDate(2026, 12, 5);
}

inline QDate PeriodLastDay()
{
    return QDate(2026, 12, 20);
}

inline const std::vector<PeriodDay>& PeriodDays()
{
    static const std::vector<PeriodDay> days = {
        {QStringLiteral("2026-12-05"), true},
        {QStringLiteral("2026-12-5"), true},      // no padding: the text sorts after "2026-12-20"
        {QStringLiteral("2026-12-5 9:30"), true}, // the time unpadded as well
        {QStringLiteral("2026-12-05 09:30:00"), true},
        {QStringLiteral("2026/12/5"), true},
        {QStringLiteral("2026-12-20 23:59:59"), true},
        {QStringLiteral("2026-12-4"), false},
        {QStringLiteral("2026-12-1"), false}, // sorts between "2026-12-05" and "2026-12-21"
        {QStringLiteral("2026-12-04 23:59:59"), false},
        {QStringLiteral("2026-12-21"), false},
        {QStringLiteral("2026-1-9"), false},
        {QStringLiteral("不是日期"), false},
    };
    return days;
}

// The stored texts of the days in the period, sorted.
inline QStringList PeriodDaysIn()
{
    QStringList in;
    for (const PeriodDay& d : PeriodDays())
        if (d.in)
            in << d.stored;
    in.sort();
    return in;
}
