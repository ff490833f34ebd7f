#pragma once

#include "data/FinanceRows.h"
#include "lists/MessageRecord.h"

// One receivable plan. Its status ("未完成", "已完成", "逾期") is worked out against today when the row is
// built or rewritten.
class CMessageRecordYingShouPlan : public CMessageRecord
{
public:
    CMessageRecordYingShouPlan() = default; // no cells (made by class name)
    explicit CMessageRecordYingShouPlan(YingShouPlanInfo info);
    void GetInfo(int index, YingShouPlanInfo* out) const;
    void SetInfo(int index, YingShouPlanInfo info);
};
