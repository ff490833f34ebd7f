/*
 * Shows a stock movement as 43 cells, with the bill number either as plain text or as a link. A
 * record made from a single row gets the plain table, and one made from a store and row number
 * gets the linked one. Both tables come from the same builder, so cell numbers and fields agree
 * between them and GetInfo can use the plain one for either form.
 */
#include "lists/MessageRecordProductStorageDetail.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

// The cells of a movement; with `billLink`, the bill number is a link to its bill.
RecordCells<InStorageInfo> MakeProductStorageDetailCells(bool billLink)
{
    using I = InStorageInfo;
    // The first 15 cells run from the kind at 0 to the unit at 14. The bill number stays at cell 4
    // in both forms, since the condition only chooses how that cell is made.
    RecordCells<I> c{
        Cell::LabelN(&I::type, StockMoveKindLabels()),
        Cell::Text(&I::storagename),
        Cell::Quantity(&I::innum),
        Cell::Quantity(&I::outnum),
        billLink ? CellRule::Linked(Cell::Text(&I::billname)) : Cell::Text(&I::billname),
        Cell::LabelN(&I::isproc, {QStringLiteral("未处理"), QStringLiteral("已处理")}),
        Cell::Text(&I::supplierorcustomer),
        Cell::Text(&I::tradepurchaseno),
        CellRule::Date(&I::intime, QStringLiteral("%Y-%m-%d"), DateFallback::Empty),
        Cell::Text(&I::procpersion),
        Cell::Text(&I::productname),
        Cell::Text(&I::productno),
        Cell::Text(&I::specs),
        Cell::Text(&I::producttype),
        Cell::Text(&I::productunit),
    };
    // Nine texts take cells 15 to 23 and the three dates 24 to 26.
    c += CellRule::Texts<I>({&I::inproductselfdef0, &I::inproductselfdef1, &I::inproductselfdef2,
                             &I::inproductselfdef3, &I::inproductselfdef4, &I::inproductselfdef5,
                             &I::inproductselfdef6, &I::inproductselfdef7, &I::inproductselfdef8});
    c += CellRule::Dates<I>({&I::inproductselfdef9, &I::inproductselfdef10, &I::inproductselfdef11},
                            QStringLiteral("%Y-%m-%d"), DateFallback::Empty);
    c += {Cell::Text(&I::addpersion),
          Cell::Text(&I::summary),
          Cell::Number(&I::instorageid),
          Cell::Number(&I::productid),
          Cell::Number(&I::instoragebillid),
          Cell::Quantity(&I::num),
          Cell::Text(&I::productpic),
          Cell::Number(&I::unitid),
          Cell::Number(&I::multunit),
          Cell::Number(&I::multspecs),
          Cell::Quantity(&I::unitpercent),
          Cell::Number(&I::puchaseid),
          Cell::Number(&I::customersupplyerid),
          Cell::Quantity(&I::discount),
          Cell::Money(&I::perprice),
          Cell::Money(&I::totalprice)};
    return c;
}

// The builder is passed as a template argument and the table comes back by reference, so it has to
// outlive the call.
const RecordCells<InStorageInfo>& ProductStorageDetailCells(bool billLink)
{
    return CellRule::PlainOrLinked<InStorageInfo, MakeProductStorageDetailCells>(billLink);
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordProductStorageDetail);

CMessageRecordProductStorageDetail::CMessageRecordProductStorageDetail(InStorageInfo info)
    : CStoredRowRecord(ProductStorageDetailCells(false), std::move(info))
{
}

CMessageRecordProductStorageDetail::CMessageRecordProductStorageDetail(
    std::shared_ptr<const ProductStorageDetailRowStore> store, int row)
    : CStoredRowRecord(ProductStorageDetailCells(true), std::move(store), row)
{
}

void CMessageRecordProductStorageDetail::GetInfo(int index, InStorageInfo* out) const
{
    ProductStorageDetailCells(false).Read(RecordAt(index), out);
}
