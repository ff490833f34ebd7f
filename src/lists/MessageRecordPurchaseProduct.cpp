/*
 * Lays out an editable purchase line as 40 cells, built in the constructor and read or rewritten
 * through the same table. Cells 5 to 8 hold quantity, price, discount and total as number items
 * that work together, while the rest are ordinary cells. Since edits land in the cells, GetInfo is
 * the way to get the current values of a line.
 */
#include "lists/MessageRecordPurchaseProduct.h"

#include "lists/BillLineNumberItem.h"
#include "lists/BillLineUnit.h"
#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<PurchaseProductInfo>& PurchaseProductCells()
{
    using I = PurchaseProductInfo;
    static const RecordCells<I> cells = [] {
        // The test behind the unit button looks at the row's multunit, which is also kept as a
        // cell of its own further down, so it survives a GetInfo.
        RecordCells<I> c{
            Cell::Text(&I::productname),
            Cell::Text(&I::productno),
            Cell::Text(&I::specs),
            Cell::Text(&I::producttype),
            Cell::UnitText(&I::unit).WithButton([](const I& i) { return i.multunit != 0; }),
            Cell::NumberItem<CPurchaseProductNumberItem>(&I::num),
            Cell::AmountItem<CPurchaseProductNumberItem>(&I::perprice),
            Cell::NumberItem<CPurchaseProductNumberItem>(&I::discount),
            Cell::AmountItem<CPurchaseProductNumberItem>(&I::totalprice),
        };
        // These follow the nine cells above: texts at 9 to 17, dates at 18 to 20.
        c += CellRule::Texts<I>({&I::selfdef0, &I::selfdef1, &I::selfdef2, &I::selfdef3, &I::selfdef4,
                                 &I::selfdef5, &I::selfdef6, &I::selfdef7, &I::selfdef8});
        c += CellRule::Dates<I>({&I::selfdef9, &I::selfdef10, &I::selfdef11}, QStringLiteral("%Y-%m-%d"),
                                DateFallback::Empty);
        // The remaining cells, 21 to 39, carry what has to travel with the line, such as its ids
        // and unit ratio. A field without a cell here would be missing from what GetInfo gives
        // back.
        c += {Cell::Text(&I::summary),         Cell::Number(&I::purchaseproductid),
              Cell::Number(&I::purchaseid),    Cell::Number(&I::customerid),
              Cell::Number(&I::includetax),    Cell::Number(&I::productid),
              Cell::Quantity(&I::innum),       Cell::Quantity(&I::uninnum),
              Cell::Text(&I::purchasepersion), Cell::Text(&I::purchasetitle),
              Cell::Text(&I::purchaseno),      Cell::Text(&I::supplier),
              Cell::Text(&I::purchasetime),    Cell::Text(&I::picpath),
              Cell::Number(&I::unitid),        Cell::Number(&I::multunit),
              Cell::Number(&I::multspecs),     Cell::Quantity(&I::unitpercent),
              Cell::Number(&I::type)};
        return c;
    }();
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordPurchaseProduct);

CMessageRecordPurchaseProduct::CMessageRecordPurchaseProduct(PurchaseProductInfo info)
{
    PurchaseProductCells().Build(this, info);
}

void CMessageRecordPurchaseProduct::GetInfo(int index, PurchaseProductInfo* out) const
{
    PurchaseProductCells().Read(RecordAt(index), out);
}

void CMessageRecordPurchaseProduct::SetInfo(int index, PurchaseProductInfo info)
{
    PurchaseProductCells().Write(RecordAt(index), info);
}
