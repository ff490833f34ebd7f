/*
 * Shows one stock movement of a product as ten cells, built in the constructor from a table that
 * GetInfo also uses to read them back.
 */
#include "lists/MessageRecordProductInOutDetail.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<InStorageInfo>& ProductInOutDetailCells()
{
    using I = InStorageInfo;
    // Only these ten fields of InStorageInfo have a cell, so GetInfo cannot supply the others,
    // such as the product or the price. The ids at the end let a caller get from a row to its
    // movement and bill.
    static const RecordCells<I> cells{
        CellRule::Date(&I::intime, QStringLiteral("%Y-%m-%d"), DateFallback::Empty),
        Cell::Text(&I::billname),
        Cell::Text(&I::storagename),
        Cell::Quantity(&I::innum),
        Cell::Quantity(&I::outnum),
        Cell::Text(&I::procpersion),
        Cell::Text(&I::summary),
        Cell::Number(&I::instorageid),
        Cell::Number(&I::type),
        Cell::Number(&I::instoragebillid),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordProductInOutDetail);

CMessageRecordProductInOutDetail::CMessageRecordProductInOutDetail(InStorageInfo info)
{
    ProductInOutDetailCells().Build(this, info);
}

void CMessageRecordProductInOutDetail::GetInfo(int index, InStorageInfo* out) const
{
    ProductInOutDetailCells().Read(RecordAt(index), out);
}
