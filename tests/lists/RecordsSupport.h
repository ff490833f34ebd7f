#pragma once

#include "ListFixtures.h"
#include "lists/MessageRecord.h"

#include <memory>
#include <utility>

// One list holding the records a test adds, the way owners fill theirs.
struct RecordList
{
    std::unique_ptr<CMyReport> report = MakeReport(60);

    template <class Record, class... Args> Record* Add(Args&&... args)
    {
        return report->AddRecord(new Record(std::forward<Args>(args)...));
    }
};

// What cell `i` shows.
inline QString Shown(const ReportRecord* record, int i)
{
    const ReportRecordItem* item = record->GetItem(i);
    return item ? item->GetCaption() : QStringLiteral("<no cell>");
}
