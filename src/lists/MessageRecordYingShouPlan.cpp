/*
 * Shows receivable plans from a stored row, making the cells by one static table when they are
 * needed. The status depends on the current day as well as on the row, so StatusText can answer
 * without making the cell.
 */
#include "lists/MessageRecordYingShouPlan.h"

#include "lists/PlanStatus.h"
#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<YingShouPlanInfo>& YingShouPlanCells()
{
    using I = YingShouPlanInfo;
    // The status is cell 5, the number StatusText relies on; it needs both the finished flag and
    // the expected date.
    static const RecordCells<I> cells{
        CellRule::Date(&I::expectrecvtime, QStringLiteral("%Y-%m-%d"), DateFallback::RawText),
        Cell::Money(&I::yinshouprice),
        Cell::Text(&I::compname),
        Cell::Text(&I::sellno),
        Cell::Text(&I::yingshouplancount),
        CellRule::PlanStatus(&I::isyingshoufinish, &I::expectrecvtime),
        CellRule::Date(&I::owetime, QStringLiteral("%Y-%m-%d"), DateFallback::RawText),
        Cell::Text(&I::responspersion),
        CellRule::Date(&I::addtime, QStringLiteral("%Y-%m-%d"), DateFallback::RawText),
        Cell::Text(&I::addpersion),
        Cell::Text(&I::summary),
        Cell::Number(&I::yingshouid),
        Cell::Number(&I::customerid),
        Cell::Number(&I::tradeid),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordYingShouPlan);

CMessageRecordYingShouPlan::CMessageRecordYingShouPlan(YingShouPlanInfo info)
    : CStoredRowRecord(YingShouPlanCells(), std::move(info))
{
}

CMessageRecordYingShouPlan::CMessageRecordYingShouPlan(std::shared_ptr<const YingShouPlanRowStore> store,
                                                       int row)
    : CStoredRowRecord(YingShouPlanCells(), std::move(store), row)
{
}

void CMessageRecordYingShouPlan::GetInfo(int index, YingShouPlanInfo* out) const
{
    YingShouPlanCells().Read(RecordAt(index), out);
}

QString CMessageRecordYingShouPlan::StatusText(const QDate& today) const
{
    constexpr int kStatusCell = 5;
    // A made cell wins over today, so the answer agrees with what the list shows. A cell made
    // yesterday keeps yesterday's status, while an unmade one is judged by the day passed in.
    if (IsItemMade(kStatusCell))
        return CellText(kStatusCell);
    // Working from the row keeps a pass over many plans from making a cell for each.
    const YingShouPlanInfo& row = StoredRow();
    return PlanStatusLabel(row.isyingshoufinish, row.expectrecvtime, today);
}

void CMessageRecordYingShouPlan::SetInfo(int index, YingShouPlanInfo info)
{
    YingShouPlanCells().Write(RecordAt(index), info);
}
