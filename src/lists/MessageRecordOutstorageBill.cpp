#include "lists/MessageRecordOutstorageBill.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<OutStorageBillInfo>& OutstorageBillCells()
{
    using I = OutStorageBillInfo;
    static const RecordCells<I> cells{
        Cell::Text(&I::outstoragetitle),
        Cell::Text(&I::outstorageno),
        Cell::LabelN(&I::outstoragestatus, {UnfinishedLabel(), FinishedLabel(), QStringLiteral("未发货")}),
        Cell::Text(&I::storagename),
        Cell::Text(&I::addpersion),
        Cell::Text(&I::customername),
        Cell::Text(&I::asstradetitle),
        CellRule::Date(&I::addtime, QStringLiteral("%Y-%m-%d"), DateFallback::Empty),
        CellRule::Date(&I::outtime, QStringLiteral("%Y-%m-%d"), DateFallback::Empty),
        Cell::Text(&I::outpersion),
        Cell::Text(&I::summary),
        Cell::Number(&I::outstoragebillid),
        Cell::Number(&I::asstradeid),
        Cell::Number(&I::outtype),
        Cell::Number(&I::customerid),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordOutstorageBill);

CMessageRecordOutstorageBill::CMessageRecordOutstorageBill(OutStorageBillInfo info)
{
    OutstorageBillCells().Build(this, info);
}

void CMessageRecordOutstorageBill::GetInfo(int index, OutStorageBillInfo* out) const
{
    OutstorageBillCells().Read(RecordAt(index), out);
}

void CMessageRecordOutstorageBill::SetInfo(int index, OutStorageBillInfo info)
{
    OutstorageBillCells().Write(RecordAt(index), info);
}
