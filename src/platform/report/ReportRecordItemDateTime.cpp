/*
 * Implements a cell that holds a date and a time as separate parts and joins them only in
 * GetValue. Display and sorting work on the parts directly, while a set caption replaces the
 * displayed text but not the sort value.
 */
#include "platform/report/ReportRecordItemDateTime.h"

#include "platform/Clock.h"
#include "platform/report/ReportFormat.h"

ReportRecordItemDateTime::ReportRecordItemDateTime(const QDateTime& value, const QString& format)
    : m_format(InternReportFormat(format))
{
    SetValue(value);
}

// A time without a valid date is dropped, so a cell without a date holds no time either.
ReportRecordItemDateTime::ReportRecordItemDateTime(const QDate& date, const QTime& time,
                                                   const QString& format)
    : m_date(date), m_time(date.isValid() ? time : QTime()), m_format(InternReportFormat(format))
{
}

QDateTime ReportRecordItemDateTime::GetValue() const
{
    // A valid date without a valid time is given as midnight.
    return m_date.isValid() ? QDateTime(m_date, m_time.isValid() ? m_time : QTime(0, 0)) : QDateTime();
}

void ReportRecordItemDateTime::SetValue(const QDateTime& value)
{
    m_date = value.isValid() ? value.date() : QDate();
    m_time = value.isValid() ? value.time() : QTime();
}

void ReportRecordItemDateTime::SetFormatString(const QString& format)
{
    m_format = InternReportFormat(format);
}

QString ReportRecordItemDateTime::GetCaption() const
{
    if (HasCaption())
        return ReportRecordItem::GetCaption();
    return FormatReportDate(m_date, m_time, *m_format);
}

int ReportRecordItemDateTime::Compare(const ReportRecordItem* other) const
{
    // The cast also fails for null, which then falls to the caption comparison below.
    if (const auto* d = dynamic_cast<const ReportRecordItemDateTime*>(other)) {
        // A cell without a date sorts before every date.
        if (!m_date.isValid() || !d->m_date.isValid())
            return int(m_date.isValid()) - int(d->m_date.isValid());
        if (m_date != d->m_date)
            return m_date < d->m_date ? -1 : 1;
        return m_time < d->m_time ? -1 : (d->m_time < m_time ? 1 : 0);
    }
    return ReportRecordItem::Compare(other);
}

void ReportRecordItemDateTime::OnEditChanged(const ReportEditArgs&, const QString& text)
{
    const QDateTime value = ParseStoredDateTime(text.trimmed());
    // Clearing the caption lets the new value show. Text that does not parse leaves both value and
    // caption alone.
    if (value.isValid()) {
        SetValue(value);
        ClearCaption();
    }
}
