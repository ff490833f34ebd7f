#pragma once

#include "data/InventoryRows.h"
#include "lists/MessageRecord.h"

// One in-storage bill of the bill lists. The status shows "已完成" for any code but 0.
class CMessageRecordInstorageBill : public CMessageRecord
{
public:
    CMessageRecordInstorageBill() = default; // no cells (made by class name)
    explicit CMessageRecordInstorageBill(InStorageBillInfo info);
    void GetInfo(int index, InStorageBillInfo* out) const;
    void SetInfo(int index, InStorageBillInfo info);
};
