/*
 * Describes the cells of an in-storage bill in one static table and hands it to the
 * CStoredRowRecord base, which makes the cells from the bill's row. The row is either given to the
 * record itself or found by number in a shared store. GetInfo and SetInfo use the same table, so
 * they agree with the cells on the order of the fields.
 */
#include "lists/MessageRecordInstorageBill.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

// Entry order is cell order: the visible columns take cells 0 to 11, the ids and intype cells 12
// to 16.
const RecordCells<InStorageBillInfo>& InstorageBillCells()
{
    using I = InStorageBillInfo;
    static const RecordCells<I> cells{
        Cell::Text(&I::instoragetitle),
        Cell::Text(&I::instorageno),
        Cell::Label2(&I::instoragestatus, UnfinishedLabel(), FinishedLabel()),
        Cell::Text(&I::storagename),
        Cell::Text(&I::addpersion),
        Cell::Text(&I::supplyername),
        Cell::Text(&I::asspurchase),
        Cell::Text(&I::assreturngoods),
        CellRule::Date(&I::addtime, QStringLiteral("%Y-%m-%d"), DateFallback::Empty),
        CellRule::Date(&I::intime, QStringLiteral("%Y-%m-%d"), DateFallback::Empty),
        Cell::Text(&I::inpersion),
        Cell::Text(&I::summary),
        Cell::Number(&I::instoragebillid),
        Cell::Number(&I::asspurchaseid),
        Cell::Number(&I::assreturngoodsid),
        Cell::Number(&I::supplyerid),
        Cell::Number(&I::intype),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordInstorageBill);

CMessageRecordInstorageBill::CMessageRecordInstorageBill(InStorageBillInfo info)
    : CStoredRowRecord(InstorageBillCells(), std::move(info))
{
}

// Shared ownership keeps the store alive as long as a record refers to it.
CMessageRecordInstorageBill::CMessageRecordInstorageBill(std::shared_ptr<const InStorageBillRowStore> store,
                                                         int row)
    : CStoredRowRecord(InstorageBillCells(), std::move(store), row)
{
}

void CMessageRecordInstorageBill::GetInfo(int index, InStorageBillInfo* out) const
{
    InstorageBillCells().Read(RecordAt(index), out);
}

void CMessageRecordInstorageBill::SetInfo(int index, InStorageBillInfo info)
{
    InstorageBillCells().Write(RecordAt(index), info);
}
