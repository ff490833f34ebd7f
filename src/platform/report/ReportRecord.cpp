#include "platform/report/ReportRecord.h"

#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"

#include <algorithm>

// Cell storage: a chain of blocks; a record's cells normally fit in the first one.
struct ReportRecord::Block
{
    Block* next;
    size_t used;
    size_t capacity;
    alignas(std::max_align_t) unsigned char data[1];
};

void ReportRecord::BlockFree::operator()(Block* b) const
{
    while (b) {
        Block* next = b->next;
        ::operator delete(b);
        b = next;
    }
}

ReportRecord::ReportRecord() = default;

ReportRecord::~ReportRecord()
{
    for (ReportRecordItem* item : m_items) {
        if (InStorage(item))
            item->~ReportRecordItem();
        else
            delete item;
    }
}

void ReportRecord::AppendItem(ReportRecordItem* item)
{
    m_items.push_back(item);
}

void ReportRecord::ReserveItems(int count)
{
    if (count > 0)
        m_items.reserve(static_cast<size_t>(count));
}

void* ReportRecord::AllocateItem(size_t size, size_t align)
{
    Block* b = m_storage.get();
    if (b) {
        const size_t at = (b->used + align - 1) & ~(align - 1);
        if (at + size <= b->capacity) {
            b->used = at + size;
            return b->data + at;
        }
    }
    // A new block in front: room for this cell and about twenty more of its size.
    const size_t capacity = std::max<size_t>(size * 21, b ? b->capacity * 2 : 0);
    auto* nb = static_cast<Block*>(::operator new(offsetof(Block, data) + capacity));
    nb->next = m_storage.release();
    nb->used = size;
    nb->capacity = capacity;
    m_storage.reset(nb);
    return nb->data;
}

bool ReportRecord::InStorage(const void* p) const
{
    const auto* bytes = static_cast<const unsigned char*>(p);
    for (const Block* b = m_storage.get(); b; b = b->next)
        if (bytes >= b->data && bytes < b->data + b->capacity)
            return true;
    return false;
}

ReportRecordItem* ReportRecord::GetItem(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[static_cast<size_t>(index)];
}

int ReportRecord::IndexOfItem(const ReportRecordItem* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == item)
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
