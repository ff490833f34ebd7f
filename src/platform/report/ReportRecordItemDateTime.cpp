#include "platform/report/ReportRecordItemDateTime.h"

#include "platform/Clock.h"
#include "platform/report/ReportFormat.h"

ReportRecordItemDateTime::ReportRecordItemDateTime(const QDateTime& value, const QString& format)
    : m_value(value), m_format(format)
{
}

QString ReportRecordItemDateTime::GetCaption() const
{
    return HasCaption() ? ReportRecordItem::GetCaption() : FormatReportDate(m_value, m_format);
}

int ReportRecordItemDateTime::Compare(const ReportRecordItem* other) const
{
    if (const auto* d = dynamic_cast<const ReportRecordItemDateTime*>(other)) {
        // An invalid date sorts before every date.
        if (!m_value.isValid() || !d->m_value.isValid())
            return int(m_value.isValid()) - int(d->m_value.isValid());
        return m_value < d->m_value ? -1 : (m_value > d->m_value ? 1 : 0);
    }
    return ReportRecordItem::Compare(other);
}

void ReportRecordItemDateTime::OnEditChanged(const ReportEditArgs&, const QString& text)
{
    const QDateTime value = ParseStoredDateTime(text.trimmed());
    if (value.isValid()) {
        m_value = value;
        ClearCaption();
    }
}
