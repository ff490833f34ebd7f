#pragma once

#include "data/FinanceRows.h"
#include "lists/MessageRecord.h"
#include "lists/RecordRowStore.h"

#include <QDate>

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
    // The text of the status cell (5): as the cell shows it once made, else worked out from the
    // row against `today` without making the cell.
    QString StatusText(const QDate& today) const;
};
