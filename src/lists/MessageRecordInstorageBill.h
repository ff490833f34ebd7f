#pragma once

#include "data/InventoryRows.h"
#include "lists/MessageRecord.h"
#include "lists/RecordRowStore.h"

#include <memory>

using InStorageBillRowStore = RecordRowStore<InStorageBillInfo>;

// One in-storage bill of the bill lists. The status shows "已完成" for any code but 0. The cells
// are made from the bill's row when first needed.
class CMessageRecordInstorageBill : public CStoredRowRecord<InStorageBillInfo>
{
public:
    CMessageRecordInstorageBill() = default; // no cells (made by class name)
    explicit CMessageRecordInstorageBill(InStorageBillInfo info);
    // Row `row` of the store.
    CMessageRecordInstorageBill(std::shared_ptr<const InStorageBillRowStore> store, int row);
    void GetInfo(int index, InStorageBillInfo* out) const;
    void SetInfo(int index, InStorageBillInfo info);
};
