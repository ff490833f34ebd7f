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
        // "未发货" (booked for an order, not delivered yet) is a red link to its delivery.
        CellRule::Linked<I>(
            Cell::LabelN(&I::outstoragestatus,
                         {UnfinishedLabel(), FinishedLabel(), QStringLiteral("未发货")}),
            [](const I&) { return true; }, [](const I& i) { return i.outstoragestatus == 2; }),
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
    : CStoredRowRecord(OutstorageBillCells(), std::move(info))
{
}

CMessageRecordOutstorageBill::CMessageRecordOutstorageBill(
    std::shared_ptr<const OutStorageBillRowStore> store, int row)
    : CStoredRowRecord(OutstorageBillCells(), std::move(store), row)
{
}

void CMessageRecordOutstorageBill::GetInfo(int index, OutStorageBillInfo* out) const
{
    OutstorageBillCells().Read(RecordAt(index), out);
}

void CMessageRecordOutstorageBill::SetInfo(int index, OutStorageBillInfo info)
{
    OutstorageBillCells().Write(RecordAt(index), info);
}
