/*
 * Fills a stock-alert record from its row once, at construction, and reads it back through the
 * same static table.
 */
#include "lists/MessageRecordStorageRemind.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<StorageRemindInfo>& StorageRemindCells()
{
    using I = StorageRemindInfo;
    // The product id takes the last cell, 4, so that GetInfo can tell which product an alert
    // belongs to.
    static const RecordCells<I> cells{
        Cell::Text(&I::productinfo),   Cell::Quantity(&I::above),   Cell::Quantity(&I::below),
        Cell::Quantity(&I::infactnum), Cell::Number(&I::productid),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordStorageRemind);

CMessageRecordStorageRemind::CMessageRecordStorageRemind(StorageRemindInfo info)
{
    StorageRemindCells().Build(this, info);
}

void CMessageRecordStorageRemind::GetInfo(int index, StorageRemindInfo* out) const
{
    StorageRemindCells().Read(RecordAt(index), out);
}
