/*
 * Owns records in a vector and keeps each record's back pointer and stored index in step with its
 * place there. Before records are freed, the control is told, if one can be reached directly or up
 * through the owner records.
 */
#include "platform/report/ReportRecords.h"

#include "platform/report/ReportControl.h"
#include "platform/report/ReportRecord.h"

ReportRecords::ReportRecords(ReportControl* control, ReportRecord* owner) : m_control(control), m_owner(owner)
{
}

ReportRecords::~ReportRecords() = default;

ReportControl* ReportRecords::GetControl() const
{
    if (m_control)
        return m_control;
    // Children reach the list through the record they belong to.
    return m_owner && m_owner->GetRecords() ? m_owner->GetRecords()->GetControl() : nullptr;
}

void ReportRecords::Append(ReportRecord* record)
{
    record->m_records = this;
    // Read before the record is stored, so the first one gets 0.
    record->m_index = GetCount();
    m_records.emplace_back(record);
}

ReportRecord* ReportRecords::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_records[static_cast<size_t>(index)].get();
}

void ReportRecords::RemoveAt(int index)
{
    ReportRecord* record = GetAt(index);
    if (!record)
        return;
    // The row goes first, so the view never holds a freed record.
    if (ReportControl* control = GetControl())
        control->RecordAboutToBeRemoved(record);
    m_records.erase(m_records.begin() + index);
    // Later records moved down by one: after removing index 1 of 4, the old 2 and 3 become 1 and
    // 2.
    for (int i = index; i < GetCount(); ++i)
        m_records[static_cast<size_t>(i)]->m_index = i;
}

void ReportRecords::RemoveAll()
{
    if (m_records.empty())
        return;
    if (ReportControl* control = GetControl())
        control->AllRecordsAboutToBeRemoved(this);
    m_records.clear();
}
