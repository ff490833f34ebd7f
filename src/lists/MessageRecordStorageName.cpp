#include "lists/MessageRecordStorageName.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

using I = StorageNameInfo;

const RecordCells<I>& Cells()
{
    static const RecordCells<I> cells{
        Cell::Text(&I::storagename),
        Cell::Number(&I::storageid),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordStorageName);

CMessageRecordStorageName::CMessageRecordStorageName(StorageNameInfo info)
{
    Cells().Build(this, info);
}

void CMessageRecordStorageName::GetInfo(int index, StorageNameInfo* out) const
{
    Cells().Read(RecordAt(index), out);
}

void CMessageRecordStorageName::SetInfo(int index, StorageNameInfo info)
{
    Cells().Write(RecordAt(index), info);
}
