#pragma once

#include "platform/report/ReportTypes.h"

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class ReportRecordItem;
class ReportRecords;
struct ReportRow;

// One row of data: an ordered list of cells (item i is what a column with item index i shows)
// and, optionally, child records shown under it in the tree column. A record owns its items;
// the collection it was added to owns the record.
//
// A record may also make its cells on demand (SetItemsOnDemand): a list of 100,000 rows then
// holds cells only for what was drawn, edited or otherwise asked for by GetItem, and readers
// that only look at a cell (sorting, filtering, export) use PeekItem, which keeps nothing.
class ReportRecord
{
public:
    ReportRecord();
    virtual ~ReportRecord();
    ReportRecord(const ReportRecord&) = delete;
    ReportRecord& operator=(const ReportRecord&) = delete;

    // Appends a cell made with new and takes ownership of it; returns it.
    template <class Item> Item* AddItem(Item* item)
    {
        AppendItem(item);
        return item;
    }
    // Makes a cell in the record's own storage and appends it. Lists hold millions of cells:
    // one allocation per record instead of one per cell keeps filling fast and memory small.
    template <class Item, class... Args> Item* EmplaceItem(Args&&... args)
    {
        Item* item = new (AllocateItem(sizeof(Item), alignof(Item))) Item(std::forward<Args>(args)...);
        AppendItem(item);
        return item;
    }
    // Room for this many cells (a hint).
    void ReserveItems(int count);
    int GetItemCount() const { return m_onDemand >= 0 ? m_onDemand : static_cast<int>(m_items.size()); }
    // Null when the record has no item at that index. A cell made on demand is made here and
    // kept: it is the cell from now on (edits go to it).
    ReportRecordItem* GetItem(int index) const;
    // The cell for a quick look: the cell when it exists; for a cell not made yet, a copy made
    // for the caller alone and handed over in `scratch` (the record keeps nothing). Null like
    // GetItem.
    const ReportRecordItem* PeekItem(int index, std::unique_ptr<ReportRecordItem>* scratch) const;
    int IndexOfItem(const ReportRecordItem* item) const;
    // Whether cell `index` exists as an item (always, for a record whose cells are added).
    bool IsItemMade(int index) const;
    // Cell `index` of a record that makes its cells on demand is made again when next asked (what
    // it is made from changed); a record whose cells are added keeps its cells.
    void ForgetItem(int index);
    // The value of cell `index` when it is a plain text cell (a text item without caption) that
    // is not made yet and the record can tell it without making it; false otherwise.
    bool PeekPlainText(int index, QString* text) const;
    // Whether PeekPlainText would give cell `index`, told without reading its value.
    bool IsPlainTextUnmade(int index) const;
    // At least the length of the text PeekPlainText would give for cell `index`, told without
    // making that text; false when the record cannot tell it so.
    bool PeekPlainTextBound(int index, qsizetype* bound) const;
    // The text PeekPlainText would give for cell `index` as the UTF-8 bytes the record keeps it
    // in, when it keeps it so (valid until the record's rows change); false otherwise. Sorting and
    // filtering read a column of 100,000 rows this way without making a string of each.
    bool PeekPlainUtf8(int index, QByteArrayView* bytes) const;
    // Whether cell `index`, not made yet, would carry no check box, told without making it (a
    // list lays out 100,000 rows asking each row whether its cell can be ticked); false when the
    // record cannot tell.
    bool IsUncheckableUnmade(int index) const;
    // The value of cell `index` when it would be a number cell and is not made yet, told without
    // making it (a totals line reads a column of every row); false when the record cannot tell.
    bool PeekPlainNumber(int index, double* value) const;

    // Position in the collection the record belongs to (insertion order); -1 before it is added.
    int GetIndex() const { return m_index; }
    ReportRecords* GetRecords() const { return m_records; }
    ReportRecord* GetParentRecord() const;

    // A record kept after the others whatever the sort order (a total row); records kept last
    // stay in the order they were added.
    void SetKeptLast(bool kept) { m_keptLast = kept; }
    bool IsKeptLast() const { return m_keptLast; }

    // Child records (made on first use).
    ReportRecords* GetChilds();
    bool HasChildren() const;
    void SetExpanded(bool expanded) { m_expanded = expanded; }
    bool IsExpanded() const { return m_expanded; }

    // Per-cell colour hook, called for every cell of this record that is drawn. The default
    // leaves the metrics as they are.
    virtual void GetItemMetrics(const ReportDrawArgs& args, ReportItemMetrics* metrics) const;

protected:
    // The record has `count` cells that it makes when first asked for (MakeItem). Call once,
    // in the constructor, before any cell is added.
    void SetItemsOnDemand(int count);
    // Makes cell `index` (0 <= index < the count) of a record with cells on demand by adding
    // exactly one item (AddItem or EmplaceItem), which becomes that cell.
    virtual void MakeItem(int index);
    // For PeekPlainText: the value of cell `index` (not made yet) when it would be a plain text
    // cell. The default knows none.
    virtual bool PlainItemText(int index, QString* text) const;
    // For IsPlainTextUnmade: whether cell `index` (not made yet) would be a plain text cell. The
    // default asks PlainItemText.
    virtual bool IsPlainItem(int index) const;
    // For PeekPlainTextBound: at least the length of the plain text of cell `index` (not made
    // yet), told without making it. The default cannot tell.
    virtual bool PlainItemTextBound(int index, qsizetype* bound) const;
    // For PeekPlainUtf8: the UTF-8 bytes of the plain text of cell `index` (not made yet). The
    // default keeps none.
    virtual bool PlainItemUtf8(int index, QByteArrayView* bytes) const;
    // For IsUncheckableUnmade: whether cell `index` (not made yet) would carry no check box. The
    // default knows it of plain text cells (IsPlainItem).
    virtual bool IsUncheckableItem(int index) const;
    // For PeekPlainNumber: the value of cell `index` (not made yet) when it would be a number cell.
    // The default knows none.
    virtual bool PlainItemNumber(int index, double* value) const;

private:
    friend class ReportRecords;
    friend class ReportModel;
    void AppendItem(ReportRecordItem* item);
    void* AllocateItem(size_t size, size_t align);
    bool InStorage(const void* p) const;
    // Destroys a cell the record owns.
    void Drop(ReportRecordItem* item) const;
    ReportRecordItem* MadeItem(int index) const;
    ReportRecordItem* MakeItemNow(int index, bool keep) const;

    // A cell made on demand, by index; kept sorted by index.
    struct MadeCell
    {
        int index;
        ReportRecordItem* item;
    };

    struct Block;
    struct BlockFree
    {
        void operator()(Block* b) const;
    };
    std::vector<ReportRecordItem*> m_items; // owned: in m_storage, or made with new
    std::vector<MadeCell> m_made;           // cells made on demand (owned like m_items)
    std::unique_ptr<Block, BlockFree> m_storage;
    std::unique_ptr<ReportRecords> m_childs;
    ReportRecords* m_records = nullptr;
    ReportRow* m_row = nullptr; // the row showing it after the last populate; owned by the model
    int m_index = -1;
    int m_onDemand = -1; // the count of cells made on demand; -1: cells are added
    int m_making = -1;   // the cell MakeItem is making
    bool m_makingScratch = false;
    bool m_expanded = true;
    bool m_keptLast = false;
    ReportRecordItem* m_scratch = nullptr; // the cell made for PeekItem
};
