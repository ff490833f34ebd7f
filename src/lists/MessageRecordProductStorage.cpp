#include "lists/MessageRecordProductStorage.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

using I = ProductStockInfo;

const RecordCells<I>& Cells()
{
    static const RecordCells<I> cells{
        Cell::Text(&I::storagename),
        Cell::Money(&I::curnum),
        Cell::Fixed<I>(QString()),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordProductStorage);

CMessageRecordProductStorage::CMessageRecordProductStorage(ProductStockInfo info)
{
    Cells().Build(this, info);
}

void CMessageRecordProductStorage::GetInfo(int index, ProductStockInfo* out) const
{
    Cells().Read(RecordAt(index), out);
}
