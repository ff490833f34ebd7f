/*
 * The cell keeps one string as value and edit text; a caption set over it takes its place for
 * display and sorting until an edit clears it.
 */
#include "platform/report/ReportRecordItemText.h"

#include "platform/TextCodec.h"

ReportRecordItemText::ReportRecordItemText(const QString& value) : m_value(value) {}

QString ReportRecordItemText::GetCaption() const
{
    return HasCaption() ? ReportRecordItem::GetCaption() : m_value;
}

int ReportRecordItemText::Compare(const ReportRecordItem* other) const
{
    // A null cell compares as empty text.
    return CompareGbk(GetCaption(), other ? other->GetCaption() : QString());
}

QString ReportRecordItemText::GetEditText() const
{
    return m_value;
}

void ReportRecordItemText::OnEditChanged(const ReportEditArgs&, const QString& text)
{
    m_value = text;
    ClearCaption();
}
