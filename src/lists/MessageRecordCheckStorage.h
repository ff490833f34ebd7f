#pragma once

#include "data/InventoryRows.h"
#include "lists/MessageRecord.h"

// One stock check of the stock-check list.
class CMessageRecordCheckStorage : public CMessageRecord
{
public:
    CMessageRecordCheckStorage() = default; // no cells (made by class name)
    explicit CMessageRecordCheckStorage(StorageCheckInfo info);
    void GetInfo(int index, StorageCheckInfo* out) const;
    void SetInfo(int index, StorageCheckInfo info);
};
