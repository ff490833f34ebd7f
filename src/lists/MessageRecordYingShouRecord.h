#pragma once

#include "data/FinanceRows.h"
#include "lists/MessageRecord.h"
#include "lists/RecordRowStore.h"

#include <memory>

using YingShouRecordRowStore = RecordRowStore<YingShouRecordInfo>;

// One receipt or payment.
class CMessageRecordYingShouRecord : public CStoredRowRecord<YingShouRecordInfo>
{
public:
    CMessageRecordYingShouRecord() = default; // no cells (made by class name)
    explicit CMessageRecordYingShouRecord(YingShouRecordInfo info);
    // Row `row` of the store.
    CMessageRecordYingShouRecord(std::shared_ptr<const YingShouRecordRowStore> store, int row);
    void GetInfo(int index, YingShouRecordInfo* out) const;
    void SetInfo(int index, YingShouRecordInfo info);
};
