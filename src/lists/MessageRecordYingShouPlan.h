#pragma once

#include "data/FinanceRows.h"
#include "lists/MessageRecord.h"
#include "lists/RecordRowStore.h"

#include <QDate>

#include <memory>

using YingShouPlanRowStore = RecordRowStore<YingShouPlanInfo>;

// One receivable plan. Its status ("未完成", "已完成", "逾期") is worked out against today when the cell
// is made (first drawn or asked for) or rewritten.
class CMessageRecordYingShouPlan : public CStoredRowRecord<YingShouPlanInfo>
{
public:
    CMessageRecordYingShouPlan() = default; // no cells (made by class name)
    explicit CMessageRecordYingShouPlan(YingShouPlanInfo info);
    // Row `row` of the store.
    CMessageRecordYingShouPlan(std::shared_ptr<const YingShouPlanRowStore> store, int row);
    void GetInfo(int index, YingShouPlanInfo* out) const;
    void SetInfo(int index, YingShouPlanInfo info);
    // The text of the status cell (5): as the cell shows it once made, else worked out from the
    // row against `today` without making the cell.
    QString StatusText(const QDate& today) const;
};
