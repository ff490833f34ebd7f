#include "platform/report/ReportRecordItemNumber.h"

#include "platform/LeadingNumber.h"
#include "platform/report/ReportFormat.h"

ReportRecordItemNumber::ReportRecordItemNumber(double value, const QString& format)
    : m_value(value), m_format(InternReportFormat(format))
{
}

QString ReportRecordItemNumber::GetCaption() const
{
    return HasCaption() ? ReportRecordItem::GetCaption() : FormatReportNumber(*m_format, m_value);
}

int ReportRecordItemNumber::Compare(const ReportRecordItem* other) const
{
    if (const auto* n = dynamic_cast<const ReportRecordItemNumber*>(other))
        return m_value < n->m_value ? -1 : (m_value > n->m_value ? 1 : 0);
    return ReportRecordItem::Compare(other);
}

QString ReportRecordItemNumber::GetEditText() const
{
    return FormatReportNumber(*m_format, m_value);
}

void ReportRecordItemNumber::OnEditChanged(const ReportEditArgs&, const QString& text)
{
    // typed as atof reads it; what it reads as no finite number is 0
    m_value = ParseLeadingNumber(text).value_or(0.0);
    ClearCaption();
}

void ReportRecordItemNumber::SetFormatString(const QString& format)
{
    m_format = InternReportFormat(format);
}
