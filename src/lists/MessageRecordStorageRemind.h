#pragma once

#include "data/InventoryRows.h"
#include "lists/MessageRecord.h"

// One product of the stock-alert list: its upper and lower stock limits and its actual stock.
class CMessageRecordStorageRemind : public CMessageRecord
{
public:
    CMessageRecordStorageRemind() = default; // no cells (made by class name)
    explicit CMessageRecordStorageRemind(StorageRemindInfo info);
    void GetInfo(int index, StorageRemindInfo* out) const;
};
