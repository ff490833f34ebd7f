/*
 * Shows a purchased product line together with its purchase as 42 cells, and reads them back. Both
 * constructors use the same table, whether the row is handed over or found in a shared store by
 * its number, so the purchase number is a link either way. The class offers no SetInfo of its own.
 */
#include "lists/MessageRecordPurchaseProductDetail.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<PurchaseProductInfo>& PurchaseProductDetailCells()
{
    using I = PurchaseProductInfo;
    static const RecordCells<I> cells = [] {
        // These are cells 0 to 13, led by the purchase's own data, with the link at cell 2. The
        // order differs from the editor's table for the same row type, so cell numbers cannot be
        // carried over: quantity is cell 6 here and cell 5 there.
        RecordCells<I> c{
            CellRule::Date(&I::purchasetime, QStringLiteral("%Y-%m-%d"), DateFallback::Empty),
            Cell::Text(&I::purchasetitle),
            CellRule::Linked(Cell::Text(&I::purchaseno)),
            Cell::Text(&I::purchasepersion),
            Cell::Text(&I::supplier),
            Cell::Money(&I::perprice),
            Cell::Quantity(&I::num),
            Cell::Quantity(&I::innum),
            Cell::Money(&I::totalprice),
            Cell::Text(&I::productname),
            Cell::Text(&I::productno),
            Cell::Text(&I::specs),
            Cell::Text(&I::producttype),
            Cell::Text(&I::unit),
        };
        c += CellRule::Texts<I>({&I::selfdef0, &I::selfdef1, &I::selfdef2, &I::selfdef3, &I::selfdef4,
                                 &I::selfdef5, &I::selfdef6, &I::selfdef7, &I::selfdef8});
        c += CellRule::Dates<I>({&I::selfdef9, &I::selfdef10, &I::selfdef11}, QStringLiteral("%Y-%m-%d"),
                                DateFallback::Empty);
        // Cells 26 to 41, the last four for returns. The row's discount and includetax have no
        // cell in this table, so GetInfo does not supply them.
        c += {Cell::Text(&I::summary),
              Cell::Number(&I::purchaseproductid),
              Cell::Number(&I::purchaseid),
              Cell::Number(&I::customerid),
              Cell::Number(&I::productid),
              Cell::Quantity(&I::uninnum),
              Cell::Text(&I::picpath),
              Cell::Number(&I::unitid),
              Cell::Number(&I::multunit),
              Cell::Number(&I::multspecs),
              Cell::Quantity(&I::unitpercent),
              Cell::Number(&I::type),
              Cell::Quantity(&I::returnnum),
              Cell::Money(&I::returnperprice),
              Cell::Quantity(&I::returndiscount),
              Cell::Money(&I::returntotalprice)};
        return c;
    }();
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordPurchaseProductDetail);

CMessageRecordPurchaseProductDetail::CMessageRecordPurchaseProductDetail(PurchaseProductInfo info)
    : CStoredRowRecord(PurchaseProductDetailCells(), std::move(info))
{
}

CMessageRecordPurchaseProductDetail::CMessageRecordPurchaseProductDetail(
    std::shared_ptr<const PurchaseLineRowStore> store, int row)
    : CStoredRowRecord(PurchaseProductDetailCells(), std::move(store), row)
{
}

void CMessageRecordPurchaseProductDetail::GetInfo(int index, PurchaseProductInfo* out) const
{
    PurchaseProductDetailCells().Read(RecordAt(index), out);
}
