/*
 * Keeps an exact sum and shows it unless a caption has been set over it.
 */
#include "lists/MessageRecordItemSum.h"

void CMessageRecordItemSum::SetSum(StoredAmountSum sum)
{
    m_sum = sum;
    // A caption set earlier would otherwise go on hiding the new sum.
    ClearCaption();
}

QString CMessageRecordItemSum::GetCaption() const
{
    return HasCaption() ? ReportRecordItem::GetCaption() : m_sum.Text();
}

int CMessageRecordItemSum::Compare(const ReportRecordItem* other) const
{
    // Sum cells compare exactly; a null or another kind of cell goes to the base comparison.
    if (const auto* s = dynamic_cast<const CMessageRecordItemSum*>(other))
        return m_sum < s->m_sum ? -1 : (s->m_sum < m_sum ? 1 : 0);
    return ReportRecordItem::Compare(other);
}
