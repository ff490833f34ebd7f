/*
 * Shows one stock check as a row of cells; the constructor, GetInfo and SetInfo share one table
 * and so agree on the order of the cells.
 */
#include "lists/MessageRecordCheckStorage.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<StorageCheckInfo>& CheckStorageCells()
{
    using I = StorageCheckInfo;
    // checktime is shown as a day and has the Empty fallback. storagecheckid is the last cell, 5,
    // and comes back with GetInfo.
    static const RecordCells<I> cells{
        Cell::Text(&I::checktitle),
        CellRule::Date(&I::checktime, QStringLiteral("%Y-%m-%d"), DateFallback::Empty),
        Cell::Text(&I::storagename),
        Cell::Text(&I::checkpersion),
        Cell::Text(&I::summary),
        Cell::Number(&I::storagecheckid),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordCheckStorage);

CMessageRecordCheckStorage::CMessageRecordCheckStorage(StorageCheckInfo info)
{
    CheckStorageCells().Build(this, info);
}

void CMessageRecordCheckStorage::GetInfo(int index, StorageCheckInfo* out) const
{
    CheckStorageCells().Read(RecordAt(index), out);
}

void CMessageRecordCheckStorage::SetInfo(int index, StorageCheckInfo info)
{
    CheckStorageCells().Write(RecordAt(index), info);
}
