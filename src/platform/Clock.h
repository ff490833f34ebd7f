#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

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
