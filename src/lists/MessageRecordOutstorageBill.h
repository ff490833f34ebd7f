#pragma once

#include "data/InventoryRows.h"
#include "lists/MessageRecord.h"

// One out-storage bill of the bill list. The owner turns a "未发货" status into a link of its own.
class CMessageRecordOutstorageBill : public CMessageRecord
{
public:
    CMessageRecordOutstorageBill() = default; // no cells (made by class name)
    explicit CMessageRecordOutstorageBill(OutStorageBillInfo info);
    void GetInfo(int index, OutStorageBillInfo* out) const;
    void SetInfo(int index, OutStorageBillInfo info);
};
