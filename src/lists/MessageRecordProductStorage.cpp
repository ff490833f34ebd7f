/*
 * Shows a product's stock in one storage as three cells built in the constructor, and reads them
 * back through the same table.
 */
#include "lists/MessageRecordProductStorage.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<ProductStockInfo>& ProductStorageCells()
{
    using I = ProductStockInfo;
    // The last cell is tied to no field, so the row type has to be spelled out for it.
    static const RecordCells<I> cells{
        Cell::Text(&I::storagename),
        Cell::Quantity(&I::curnum),
        Cell::Fixed<I>(QString()),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordProductStorage);

CMessageRecordProductStorage::CMessageRecordProductStorage(ProductStockInfo info)
{
    ProductStorageCells().Build(this, info);
}

void CMessageRecordProductStorage::GetInfo(int index, ProductStockInfo* out) const
{
    ProductStorageCells().Read(RecordAt(index), out);
}
