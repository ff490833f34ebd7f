#pragma once

#include "platform/report/ReportRecordItem.h"

#include <QDateTime>

// A date cell: a date and time shown with a strftime-style format ("%Y-%m-%d %H:%M:%S" unless
// another is given).
class ReportRecordItemDateTime : public ReportRecordItem
{
public:
    explicit ReportRecordItemDateTime(const QDateTime& value = {}, const QString& format = DefaultFormat());
    ReportRecordItemDateTime(const QDate& date, const QTime& time, const QString& format);

    static QString DefaultFormat() { return QStringLiteral("%Y-%m-%d %H:%M:%S"); }

    // Local date and time; invalid when the cell holds no date.
    QDateTime GetValue() const;
    void SetValue(const QDateTime& value);
    QDate GetDate() const { return m_date; }
    QTime GetTime() const { return m_time; }
    const QString& GetFormatString() const { return *m_format; }
    void SetFormatString(const QString& format);

    QString GetCaption() const override;
    int Compare(const ReportRecordItem* other) const override;
    // A typed text that reads as a date becomes the value; any other text leaves it.
    void OnEditChanged(const ReportEditArgs& args, const QString& text) override;

private:
    // Date and time kept apart: a local QDateTime costs a time-zone lookup to make, and a list
    // holds hundreds of thousands of date cells.
    QDate m_date;
    QTime m_time;
    const QString* m_format; // shared, see InternReportFormat
};
