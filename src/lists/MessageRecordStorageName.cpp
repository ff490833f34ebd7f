/*
 * Builds, reads and rewrites a storage row through one two-cell table, so all three agree on which
 * cell holds which field. Only the name and the id pass through the cells; a caller that needs
 * other fields must keep them itself.
 */
#include "lists/MessageRecordStorageName.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<StorageNameInfo>& StorageNameCells()
{
    using I = StorageNameInfo;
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
    StorageNameCells().Build(this, info);
}

void CMessageRecordStorageName::GetInfo(int index, StorageNameInfo* out) const
{
    StorageNameCells().Read(RecordAt(index), out);
}

void CMessageRecordStorageName::SetInfo(int index, StorageNameInfo info)
{
    StorageNameCells().Write(RecordAt(index), info);
}
