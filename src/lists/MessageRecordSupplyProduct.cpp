/*
 * Carries a supplier's product offer between its row struct and the record's cells. Constructor,
 * GetInfo and SetInfo share one static table, so a field added there is built, read and rewritten
 * without touching the methods.
 */
#include "lists/MessageRecordSupplyProduct.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<SupplyProductInfo>& SupplyProductCells()
{
    using I = SupplyProductInfo;
    // The three ids come last, in cells 11 to 13; a new cell put before them shifts their numbers.
    static const RecordCells<I> cells{
        Cell::Text(&I::supplyer),    Cell::Text(&I::contactor),         Cell::Text(&I::phone),
        Cell::Text(&I::productname), Cell::Text(&I::productspecs),      Cell::Text(&I::producttype),
        Cell::Text(&I::productno),   Cell::Amount(&I::supplycostprice), Cell::Amount(&I::sellprice),
        Cell::Text(&I::otherinfo),   Cell::Text(&I::summary),           Cell::Number(&I::supplyproductid),
        Cell::Number(&I::productid), Cell::Number(&I::supplyerid),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordSupplyProduct);

CMessageRecordSupplyProduct::CMessageRecordSupplyProduct(SupplyProductInfo info)
{
    SupplyProductCells().Build(this, info);
}

void CMessageRecordSupplyProduct::GetInfo(int index, SupplyProductInfo* out) const
{
    SupplyProductCells().Read(RecordAt(index), out);
}

void CMessageRecordSupplyProduct::SetInfo(int index, SupplyProductInfo info)
{
    SupplyProductCells().Write(RecordAt(index), info);
}
