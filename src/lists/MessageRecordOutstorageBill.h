#pragma once

#include "data/InventoryRows.h"
#include "lists/MessageRecord.h"
#include "lists/RecordRowStore.h"

#include <memory>

using OutStorageBillRowStore = RecordRowStore<OutStorageBillInfo>;

// One out-storage bill of the bill list. As the list shows it, a bill booked for an order but
// not yet delivered shows its status "未发货" as a red link. The cells are made from the bill's
// row when first needed.
class CMessageRecordOutstorageBill : public CStoredRowRecord<OutStorageBillInfo>
{
public:
    CMessageRecordOutstorageBill() = default; // no cells (made by class name)
    explicit CMessageRecordOutstorageBill(OutStorageBillInfo info);
    // Row `row` of the store, as the list shows it ("未发货" a red link).
    CMessageRecordOutstorageBill(std::shared_ptr<const OutStorageBillRowStore> store, int row);
    void GetInfo(int index, OutStorageBillInfo* out) const;
    void SetInfo(int index, OutStorageBillInfo info);
    bool IsLinked() const { return m_linked; }

private:
    bool m_linked = false;
};
