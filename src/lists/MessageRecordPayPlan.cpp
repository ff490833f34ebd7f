/*
 * Maps a payment plan row to the twelve cells of a list record and back through one shared table.
 * Both constructors hand that table to CStoredRowRecord, together with either the row itself or a
 * store and a row number. GetInfo and SetInfo go through the same table, so the order of its
 * entries is the cell numbering.
 */
#include "lists/MessageRecordPayPlan.h"

#include "lists/PlanStatus.h"
#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<PayPlanInfo>& PayPlanCells()
{
    using I = PayPlanInfo;
    static const RecordCells<I> cells{
        CellRule::Date(&I::planpaytime, QStringLiteral("%Y-%m-%d"), DateFallback::Empty),
        Cell::Money(&I::paymoney),
        Cell::Text(&I::supplyer),
        Cell::Text(&I::purchasetitle),
        Cell::Text(&I::periode),
        CellRule::PlanStatus(&I::paystatus, &I::planpaytime),
        Cell::Text(&I::responpersion),
        Cell::Text(&I::addpersion),
        Cell::Text(&I::summary),
        Cell::Number(&I::planpayid),
        Cell::Number(&I::purchaseid),
        Cell::Number(&I::supplyerid),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordPayPlan);

CMessageRecordPayPlan::CMessageRecordPayPlan(PayPlanInfo info)
    : CStoredRowRecord(PayPlanCells(), std::move(info))
{
}

CMessageRecordPayPlan::CMessageRecordPayPlan(std::shared_ptr<const PayPlanRowStore> store, int row)
    : CStoredRowRecord(PayPlanCells(), std::move(store), row)
{
}

void CMessageRecordPayPlan::GetInfo(int index, PayPlanInfo* out) const
{
    PayPlanCells().Read(RecordAt(index), out);
}

QString CMessageRecordPayPlan::StatusText(const QDate& today) const
{
    // Must match the place of CellRule::PlanStatus in PayPlanCells, counting from 0; a cell
    // inserted before it moves this number too.
    constexpr int kStatusCell = 5;
    // A made cell wins over `today`: a label made yesterday is returned as it stands, so the text
    // agrees with the list.
    if (IsItemMade(kStatusCell))
        return CellText(kStatusCell);
    const PayPlanInfo& row = StoredRow();
    return PlanStatusLabel(row.paystatus, row.planpaytime, today);
}

void CMessageRecordPayPlan::SetInfo(int index, PayPlanInfo info)
{
    PayPlanCells().Write(RecordAt(index), info);
}
