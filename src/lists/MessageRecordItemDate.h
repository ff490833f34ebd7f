#pragma once

#include "platform/report/ReportRecordItemDateTime.h"

// A date cell shown in its record's format (trimmed; "%Y-%m-%d" when empty). Grouped by its
// column, its group caption is the date "%Y-%m-%d", " 星期" and the weekday ("日" … "六").
class CMessageRecordItemDate : public ReportRecordItemDateTime
{
public:
    explicit CMessageRecordItemDate(const QDateTime& value = {}, const QString& format = {});
    CMessageRecordItemDate(const QDate& date, const QTime& time, const QString& format);

    QString GetGroupCaption() const override;
};

// Reads a stored date text the way the record cells take it: "yyyy-M-d" or "yyyy/M/d",
// optionally followed by "H:mm" or "H:mm:ss". Invalid when the text is no date (an empty text
// never is).
QDateTime ParseRecordDate(const QString& text);
// The same, as a date and a time (no time-zone work: quick for filling long lists). False when
// the text is no date.
bool ParseRecordDate(const QString& text, QDate* date, QTime* time);
