#pragma once

#include "data/FinanceRows.h"
#include "lists/MessageRecord.h"

// One payable plan of a supplier. Its status is worked out against today when the row is built or
// rewritten.
class CMessageRecordPayPlan : public CMessageRecord
{
public:
    CMessageRecordPayPlan() = default; // no cells (made by class name)
    explicit CMessageRecordPayPlan(PayPlanInfo info);
    void GetInfo(int index, PayPlanInfo* out) const;
    void SetInfo(int index, PayPlanInfo info);
};
