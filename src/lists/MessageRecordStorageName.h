#pragma once

#include "data/InventoryRows.h"
#include "lists/MessageRecord.h"

// One storage of the storage list; the permitted members have no cell.
class CMessageRecordStorageName : public CMessageRecord
{
public:
    CMessageRecordStorageName() = default; // no cells (made by class name)
    explicit CMessageRecordStorageName(StorageNameInfo info);
    void GetInfo(int index, StorageNameInfo* out) const;
    void SetInfo(int index, StorageNameInfo info);
};
