#include "lists/MessageRecordStorageRemind.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

using I = StorageRemindInfo;

const RecordCells<I>& Cells()
{
    static const RecordCells<I> cells{
        Cell::Text(&I::productinfo), Cell::Money(&I::above),      Cell::Money(&I::below),
        Cell::Money(&I::infactnum),  Cell::Number(&I::productid),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordStorageRemind);

CMessageRecordStorageRemind::CMessageRecordStorageRemind(StorageRemindInfo info)
{
    Cells().Build(this, info);
}

void CMessageRecordStorageRemind::GetInfo(int index, StorageRemindInfo* out) const
{
    Cells().Read(RecordAt(index), out);
}
