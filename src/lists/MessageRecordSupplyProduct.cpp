#include "lists/MessageRecordSupplyProduct.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

using I = SupplyProductInfo;

const RecordCells<I>& Cells()
{
    static const RecordCells<I> cells{
        Cell::Text(&I::supplyer),    Cell::Text(&I::contactor),        Cell::Text(&I::phone),
        Cell::Text(&I::productname), Cell::Text(&I::productspecs),     Cell::Text(&I::producttype),
        Cell::Text(&I::productno),   Cell::Money(&I::supplycostprice), Cell::Money(&I::sellprice),
        Cell::Text(&I::otherinfo),   Cell::Text(&I::summary),          Cell::Number(&I::supplyproductid),
        Cell::Number(&I::productid), Cell::Number(&I::supplyerid),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordSupplyProduct);

CMessageRecordSupplyProduct::CMessageRecordSupplyProduct(SupplyProductInfo info)
{
    Cells().Build(this, info);
}

void CMessageRecordSupplyProduct::GetInfo(int index, SupplyProductInfo* out) const
{
    Cells().Read(RecordAt(index), out);
}

void CMessageRecordSupplyProduct::SetInfo(int index, SupplyProductInfo info)
{
    Cells().Write(RecordAt(index), info);
}
