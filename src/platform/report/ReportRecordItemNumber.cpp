/*
 * Implements a cell that holds a double and formats it on request. A set caption hides the number
 * on display, but sorting between number cells and the editor text still use the value.
 */
#include "platform/report/ReportRecordItemNumber.h"

#include "platform/Dialogs.h"
#include "platform/LeadingNumber.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportFormat.h"

ReportRecordItemNumber::ReportRecordItemNumber(double value, const QString& format)
    : m_value(value), m_format(InternReportFormat(format))
{
}

QString ReportRecordItemNumber::GetCaption() const
{
    return HasCaption() ? ReportRecordItem::GetCaption() : FormatValue(*m_format);
}

QString ReportRecordItemNumber::FormatValue(const QString& format) const
{
    return FormatReportNumber(format, m_value);
}

int ReportRecordItemNumber::Compare(const ReportRecordItem* other) const
{
    // Compares values, so 9 sorts before 10, which a text comparison would reverse. Other kinds of
    // cell are compared by caption.
    if (const auto* n = dynamic_cast<const ReportRecordItemNumber*>(other))
        return m_value < n->m_value ? -1 : (m_value > n->m_value ? 1 : 0);
    return ReportRecordItem::Compare(other);
}

QString ReportRecordItemNumber::GetEditText() const
{
    // Skips a set caption on purpose: the editor must start from the number, since the typed text
    // is read back as one.
    return FormatValue(*m_format);
}

void ReportRecordItemNumber::OnEditChanged(const ReportEditArgs& args, const QString& text)
{
    // Typed as atof reads it; what gives no finite number ("inf", "1e999") is refused with its
    // message under the column's caption, and the cell keeps its value.
    NumberRefusal refusal = NumberRefusal::NotANumber;
    const std::optional<double> typed = ParseLeadingNumber(text, &refusal);
    if (!typed) {
        // The column may be null, in which case the message gets an empty caption.
        ShowMessage(
            TypedNumberRefusedText(args.column ? args.column->GetCaption() : QString(), text, refusal));
        return;
    }
    m_value = *typed;
    // Without this, a caption set earlier would go on hiding the number just typed.
    ClearCaption();
}

void ReportRecordItemNumber::SetFormatString(const QString& format)
{
    m_format = InternReportFormat(format);
}
