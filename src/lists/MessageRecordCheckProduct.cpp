/*
 * Lays out one product line of a stock check as cells and reads it back, both through one table.
 * Three of the cells are built with a special number item class, the rest with plain cell kinds.
 */
#include "lists/MessageRecordCheckProduct.h"

#include "lists/BillLineNumberItem.h"
#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<ProductCheckInfo>& CheckProductCells()
{
    using I = ProductCheckInfo;
    // accnum and totalprice, cells 1 and 5, are not number items, unlike the three cells between
    // them.
    static const RecordCells<I> cells{
        Cell::Text(&I::productinfo),
        Cell::Quantity(&I::accnum),
        Cell::NumberItem<CCheckProductNumberItem>(&I::actualnum),
        Cell::NumberItem<CCheckProductNumberItem>(&I::disnum),
        Cell::AmountItem<CCheckProductNumberItem>(&I::perprice),
        Cell::Money(&I::totalprice),
        Cell::Text(&I::summary),
        Cell::Number(&I::productcheckid),
        Cell::Number(&I::checkstorageid),
        Cell::Number(&I::productid),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordCheckProduct);

CMessageRecordCheckProduct::CMessageRecordCheckProduct(ProductCheckInfo info)
{
    CheckProductCells().Build(this, info);
}

void CMessageRecordCheckProduct::GetInfo(int index, ProductCheckInfo* out) const
{
    CheckProductCells().Read(RecordAt(index), out);
}
