#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

// Every "now" and "today" of the program comes from here, so tests can fix the time.
QDateTime Now();
QDate Today();

// "%Y-%m-%d %H:%M:%S" and "%Y-%m-%d" of Now(): the forms dates are stored in.
QString NowText();
QString TodayText();

// Tests: fix the clock at a moment, or let it run again.
void SetFixedNow(const QDateTime& moment);
void ClearFixedNow();

// Parses the stored forms "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" (also "yyyy-MM-dd HH:mm")
// independently of the user's locale. Invalid when the text is neither.
QDateTime ParseStoredDateTime(const QString& text);
QDate ParseStoredDate(const QString& text);

// The calendar day a stored date text starts with, as the period filters read it: the first ten
// characters "yyyy-MM-dd", or a year of four digits with a month and a day of one or two digits
// ("2026-12-2", "2026-1-2 9:30"; '/' also separates), followed by anything but a digit.
// Invalid for any other text (also for year 0). The UTF-8 form reads the bytes SQLite hands over.
QDate StoredDayOf(QStringView text);
QDate StoredDayOf(const char* utf8, qsizetype bytes);
