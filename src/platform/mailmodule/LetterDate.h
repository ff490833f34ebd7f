#pragma once

#include <QByteArrayView>
#include <QDateTime>

// A letter's date as its writer wrote it: with a zone, the instant it names; without one, the wall
// time it writes (in local time: the desktop shows it as written); without a time, its day alone
// (at midnight, `dayOnly`).
struct LetterDay
{
    QDateTime date; // invalid when it reads none
    bool dayOnly = false;
};

// The date of a Date field's unfolded value: as RFC 5322 writes it ("Fri, 1 Mar 2024 09:30:00
// +0800", "1 Mar 24 09:30 GMT", "Fri Mar  1 09:30:00 2024"), else as mail programs write dates
// outside it ("2026-12-07 09:30:00", "12/07/2026 09:30", "2026-12-07T09:30:00+08:00", a dotted time
// "10.00.00"), else as GMime's lenient reading takes it.
LetterDay LetterDate(QByteArrayView unfolded);
