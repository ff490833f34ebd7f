/*
 * Keeps the cells of one row in one of two ways: appended by the caller into m_items, or made on
 * request through MakeItem and listed in m_made. The sign of m_onDemand chooses: below zero means
 * appended cells. GetItem keeps the cell it makes, while PeekItem hands its caller a throwaway
 * one. Both go through MakeItemNow, which leaves the wanted index in m_making for AppendItem to
 * pick up, so even these const calls write to the record.
 */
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

// Frees raw memory only, so the items inside must be destroyed before. The loop reads next first,
// because the block holding it is about to go.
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
    // The items are destroyed here because m_storage, a member, is freed only after this body and
    // still holds their memory.
    for (ReportRecordItem* item : m_items)
        Drop(item);
    for (const MadeCell& cell : m_made)
        Drop(cell.item);
}

void ReportRecord::Drop(ReportRecordItem* item) const
{
    // An item from EmplaceItem has no allocation of its own, so only its destructor runs; delete
    // would hand the heap an address inside a block.
    if (InStorage(item))
        item->~ReportRecordItem();
    else
        delete item;
}

void ReportRecord::ForgetItem(int index)
{
    const auto at = std::lower_bound(m_made.begin(), m_made.end(), index,
                                     [](const MadeCell& c, int i) { return c.index < i; });
    // Only a cell that was made on demand goes on from here. It is destroyed, so a pointer to it
    // from an earlier GetItem must not be used afterwards.
    if (m_onDemand < 0 || at == m_made.end() || at->index != index)
        return;
    // Its room in the storage stays unused until the record goes.
    Drop(at->item);
    m_made.erase(at);
}

void ReportRecord::AppendItem(ReportRecordItem* item)
{
    if (m_onDemand < 0) {
        m_items.push_back(item);
        return;
    }
    // A look-only cell must stay out of m_made: its caller deletes it, and the record would
    // destroy it a second time.
    if (m_making >= 0 && m_makingScratch) {
        m_scratch = item;
        m_making = -1;
        return;
    }
    // The cell being made, or a cell added after the ones made on demand.
    int index = m_making;
    // With a count of 5, a cell added outside MakeItem gets index 5 and the count becomes 6.
    if (index < 0)
        index = m_onDemand++;
    m_making = -1;
    // Inserting at the lower bound keeps m_made sorted, which the binary searches need: with cells
    // 2 and 7 made, cell 4 goes between them.
    const auto at = std::lower_bound(m_made.begin(), m_made.end(), index,
                                     [](const MadeCell& c, int i) { return c.index < i; });
    m_made.insert(at, MadeCell{index, item});
}

void ReportRecord::ReserveItems(int count)
{
    if (count > 0 && m_onDemand < 0)
        m_items.reserve(static_cast<size_t>(count));
}

void ReportRecord::SetItemsOnDemand(int count)
{
    // A negative count becomes 0, since a value below zero would mean a record with appended
    // cells.
    m_onDemand = std::max(0, count);
}

void ReportRecord::MakeItem(int) {}

ReportRecordItem* ReportRecord::MadeItem(int index) const
{
    const auto at = std::lower_bound(m_made.begin(), m_made.end(), index,
                                     [](const MadeCell& c, int i) { return c.index < i; });
    return at != m_made.end() && at->index == index ? at->item : nullptr;
}

ReportRecordItem* ReportRecord::MakeItemNow(int index, bool keep) const
{
    // Making a cell changes no cell the record shows: it only gives one a body.
    auto* self = const_cast<ReportRecord*>(this);
    // Resets the state on the way out, also when MakeItem throws or adds nothing; otherwise the
    // next cell added would take the old index.
    struct Making
    {
        ReportRecord* r;
        ~Making()
        {
            r->m_making = -1;
            r->m_makingScratch = false;
        }
    } making{self};
    self->m_making = index;
    self->m_makingScratch = !keep;
    self->m_scratch = nullptr;
    self->MakeItem(index);
    // AppendItem has filed the cell in m_made by now; the lookup gives null if MakeItem added
    // none.
    if (keep)
        return MadeItem(index);
    ReportRecordItem* made = m_scratch;
    self->m_scratch = nullptr;
    return made;
}

void* ReportRecord::AllocateItem(size_t size, size_t align)
{
    // A look-only cell belongs to its caller, who deletes it.
    if (m_makingScratch)
        return ::operator new(size);
    Block* b = m_storage.get();
    if (b) {
        // Rounds the offset up to the alignment, a power of two: with 40 bytes used and an
        // alignment of 16, (40 + 15) & ~15 gives 48.
        const size_t at = (b->used + align - 1) & ~(align - 1);
        if (at + size <= b->capacity) {
            b->used = at + size;
            return b->data + at;
        }
    }
    // A new block in front: room for this cell and about twenty more of its size (a record that
    // makes its cells on demand mostly makes one or two).
    const size_t capacity = std::max<size_t>(size * (m_onDemand >= 0 ? 2 : 21), b ? b->capacity * 2 : 0);
    // For a first cell of 48 bytes the block holds 1008 bytes, or 96 when cells are made on
    // demand. Later blocks at least double, which keeps the chain that InStorage walks short.
    auto* nb = static_cast<Block*>(::operator new(offsetof(Block, data) + capacity));
    // release() lets go of the old chain without freeing it, so the reset() below does not delete
    // the blocks next now leads to.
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
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    if (m_onDemand < 0)
        return m_items[static_cast<size_t>(index)];
    if (ReportRecordItem* made = MadeItem(index))
        return made;
    return MakeItemNow(index, true);
}

const ReportRecordItem* ReportRecord::PeekItem(int index, std::unique_ptr<ReportRecordItem>* scratch) const
{
    // GetItem makes nothing in these cases: the cells are appended ones, or the index is out of
    // range and gives null.
    if (m_onDemand < 0 || index < 0 || index >= m_onDemand)
        return GetItem(index);
    if (ReportRecordItem* made = MadeItem(index))
        return made;
    // The returned pointer lasts only while scratch holds this cell; peeking at another unmade
    // cell with the same scratch destroys it.
    scratch->reset(MakeItemNow(index, false));
    return scratch->get();
}

bool ReportRecord::IsItemMade(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return false;
    return m_onDemand < 0 || MadeItem(index) != nullptr;
}

bool ReportRecord::PeekPlainText(int index, QString* text) const
{
    // A made cell may have been edited since, so the hook is asked only while the cell is unmade.
    return m_onDemand >= 0 && !IsItemMade(index) && PlainItemText(index, text);
}

bool ReportRecord::PlainItemText(int, QString*) const
{
    return false;
}

bool ReportRecord::IsPlainTextUnmade(int index) const
{
    return m_onDemand >= 0 && !IsItemMade(index) && IsPlainItem(index);
}

bool ReportRecord::PeekPlainTextBound(int index, qsizetype* bound) const
{
    return m_onDemand >= 0 && !IsItemMade(index) && PlainItemTextBound(index, bound);
}

bool ReportRecord::PlainItemTextBound(int, qsizetype*) const
{
    return false;
}

bool ReportRecord::PeekPlainUtf8(int index, QByteArrayView* bytes) const
{
    return m_onDemand >= 0 && !IsItemMade(index) && PlainItemUtf8(index, bytes);
}

bool ReportRecord::PlainItemUtf8(int, QByteArrayView*) const
{
    return false;
}

bool ReportRecord::IsUncheckableUnmade(int index) const
{
    return m_onDemand >= 0 && !IsItemMade(index) && IsUncheckableItem(index);
}

bool ReportRecord::IsUncheckableItem(int index) const
{
    return IsPlainItem(index);
}

bool ReportRecord::PeekPlainNumber(int index, double* value) const
{
    return m_onDemand >= 0 && !IsItemMade(index) && PlainItemNumber(index, value);
}

bool ReportRecord::PlainItemNumber(int, double*) const
{
    return false;
}

bool ReportRecord::IsPlainItem(int index) const
{
    // The text is built only to be thrown away; a subclass that can tell without building it
    // should override this.
    QString text;
    return PlainItemText(index, &text);
}

int ReportRecord::IndexOfItem(const ReportRecordItem* item) const
{
    // A linear search by address. A look-only cell from PeekItem is in neither list and gives -1.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == item)
            return static_cast<int>(i);
    for (const MadeCell& cell : m_made)
        if (cell.item == item)
            return cell.index;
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
    // Reads m_childs directly, since GetChilds would create an empty collection for each record
    // asked.
    return m_childs && m_childs->GetCount() > 0;
}

void ReportRecord::GetItemMetrics(const ReportDrawArgs&, ReportItemMetrics*) const {}
