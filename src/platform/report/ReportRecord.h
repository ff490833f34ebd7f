#pragma once

#include "platform/report/ReportTypes.h"

#include <memory>
#include <vector>

class ReportRecordItem;
class ReportRecords;
struct ReportRow;

// One row of data: an ordered list of cells (item i is what a column with item index i shows)
// and, optionally, child records shown under it in the tree column. A record owns its items;
// the collection it was added to owns the record.
class ReportRecord
{
public:
    ReportRecord();
    virtual ~ReportRecord();
    ReportRecord(const ReportRecord&) = delete;
    ReportRecord& operator=(const ReportRecord&) = delete;

    // Appends a cell and takes ownership of it; returns it for chaining.
    template <class Item> Item* AddItem(Item* item)
    {
        AppendItem(item);
        return item;
    }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Null when the record has no item at that index.
    ReportRecordItem* GetItem(int index) const;
    int IndexOfItem(const ReportRecordItem* item) const;

    // Position in the collection the record belongs to (insertion order); -1 before it is added.
    int GetIndex() const { return m_index; }
    ReportRecords* GetRecords() const { return m_records; }
    ReportRecord* GetParentRecord() const;

    // Child records (made on first use).
    ReportRecords* GetChilds();
    bool HasChildren() const;
    void SetExpanded(bool expanded) { m_expanded = expanded; }
    bool IsExpanded() const { return m_expanded; }

    // Per-cell colour hook, called for every cell of this record that is drawn. The default
    // leaves the metrics as they are.
    virtual void GetItemMetrics(const ReportDrawArgs& args, ReportItemMetrics* metrics) const;

private:
    friend class ReportRecords;
    friend class ReportModel;
    void AppendItem(ReportRecordItem* item);

    std::vector<std::unique_ptr<ReportRecordItem>> m_items;
    std::unique_ptr<ReportRecords> m_childs;
    ReportRecords* m_records = nullptr;
    ReportRow* m_row = nullptr; // the row showing it after the last populate; owned by the model
    int m_index = -1;
    bool m_expanded = true;
};
