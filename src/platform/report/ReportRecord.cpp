#include "platform/report/ReportRecord.h"

#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"

ReportRecord::ReportRecord() = default;
ReportRecord::~ReportRecord() = default;

void ReportRecord::AppendItem(ReportRecordItem* item)
{
    m_items.emplace_back(item);
}

ReportRecordItem* ReportRecord::GetItem(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

int ReportRecord::IndexOfItem(const ReportRecordItem* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

ReportRecord* ReportRecord::GetParentRecord() const
{
    return m_records ? m_records->GetOwnerRecord() : nullptr;
}

ReportRecords* ReportRecord::GetChilds()
{
    if (!m_childs)
        m_childs = std::make_unique<ReportRecords>(nullptr, this);
    return m_childs.get();
}

bool ReportRecord::HasChildren() const
{
    return m_childs && m_childs->GetCount() > 0;
}

void ReportRecord::GetItemMetrics(const ReportDrawArgs&, ReportItemMetrics*) const {}
