#pragma once

#include <memory>
#include <vector>

class ReportControl;
class ReportRecord;

// An ordered collection of records: the records of a list, or the children of one record.
// Positions are the order of adding and never change by sorting, grouping or filtering.
class ReportRecords
{
public:
    explicit ReportRecords(ReportControl* control, ReportRecord* owner = nullptr);
    ~ReportRecords();
    ReportRecords(const ReportRecords&) = delete;
    ReportRecords& operator=(const ReportRecords&) = delete;

    // Appends the record and takes ownership; returns it.
    template <class Record> Record* Add(Record* record)
    {
        Append(record);
        return record;
    }
    int GetCount() const { return static_cast<int>(m_records.size()); }
    // Null for a position outside the collection.
    ReportRecord* GetAt(int index) const;
    // Removes and frees the record at that position (and its row, when it is shown).
    void RemoveAt(int index);
    void RemoveAll();

    ReportControl* GetControl() const;
    // The record whose children these are; null for the list's own records.
    ReportRecord* GetOwnerRecord() const { return m_owner; }

private:
    friend class ReportRecord;
    void Append(ReportRecord* record);

    ReportControl* m_control;
    ReportRecord* m_owner;
    std::vector<std::unique_ptr<ReportRecord>> m_records;
};
