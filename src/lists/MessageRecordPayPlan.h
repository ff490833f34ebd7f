#pragma once

#include "data/FinanceRows.h"
#include "lists/MessageRecord.h"
#include "lists/RecordRowStore.h"

#include <memory>

using PayPlanRowStore = RecordRowStore<PayPlanInfo>;

// One payable plan of a supplier. Its status is worked out against today when the cell is made (first
// drawn or asked for) or rewritten.
class CMessageRecordPayPlan : public CStoredRowRecord<PayPlanInfo>
{
public:
    CMessageRecordPayPlan() = default; // no cells (made by class name)
    explicit CMessageRecordPayPlan(PayPlanInfo info);
    // Row `row` of the store.
    CMessageRecordPayPlan(std::shared_ptr<const PayPlanRowStore> store, int row);
    void GetInfo(int index, PayPlanInfo* out) const;
    void SetInfo(int index, PayPlanInfo info);
};
