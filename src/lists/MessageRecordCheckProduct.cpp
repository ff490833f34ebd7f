#include "lists/MessageRecordCheckProduct.h"

#include "lists/BillLineNumberItem.h"
#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

using I = ProductCheckInfo;

const RecordCells<I>& Cells()
{
    static const RecordCells<I> cells{
        Cell::Text(&I::productinfo),
        Cell::Money(&I::accnum),
        Cell::NumberItem<CCheckProductNumberItem>(&I::actualnum),
        Cell::NumberItem<CCheckProductNumberItem>(&I::disnum),
        Cell::NumberItem<CCheckProductNumberItem>(&I::perprice),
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
    Cells().Build(this, info);
}

void CMessageRecordCheckProduct::GetInfo(int index, ProductCheckInfo* out) const
{
    Cells().Read(RecordAt(index), out);
}
