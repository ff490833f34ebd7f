/*
 * Shows a purchase as 26 cells in a plain or a linked form, the linked one adding links and their
 * red rule to the paid and stock-in states. Records made from a store are linked and remember it
 * in m_linked; the others are plain. GetInfo and SetInfo first find the table for the record at
 * the given index, then read or write that record through it.
 */
#include "lists/MessageRecordPurchase.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

// The cells of a purchase; `linked` as the list shows it: the paid and stock-in states are links
// (red while not done).
RecordCells<PurchaseInfo> MakePurchaseCells(bool linked)
{
    using I = PurchaseInfo;
    const RecordCell<I> paid =
        CellRule::LabelOne(&I::haspaid, QStringLiteral("未付款"), QStringLiteral("已付款"));
    const RecordCell<I> stocked = Cell::LabelN(
        &I::needinstorage, {QStringLiteral("已入库"), QStringLiteral("未入库"), QStringLiteral("部分入库")});
    // Both forms keep the same fields at the same numbers, with the paid state at cell 4 and the
    // stock-in state at cell 6. The test on needinstorage is for any value but 0, so a partly
    // stocked purchase is marked red like one not stocked at all.
    return {
        Cell::Text(&I::purchasetilte),
        Cell::Text(&I::purchaseno),
        CellRule::Date(&I::purchasetime, QStringLiteral("%Y-%m-%d"), DateFallback::Empty),
        Cell::Money(&I::purchaseacc),
        linked ? CellRule::Linked<I>(paid, [](const I& i) { return i.haspaid == 0; }) : paid,
        Cell::Money(&I::needpay),
        linked ? CellRule::Linked<I>(stocked, [](const I& i) { return i.needinstorage != 0; }) : stocked,
        Cell::Text(&I::supplier),
        Cell::Text(&I::instoragename),
        Cell::LabelN(&I::purchasestatus,
                     {QStringLiteral("执行中"), QStringLiteral("审核中"), QStringLiteral("完成")}),
        CellRule::Date(&I::donetime, QStringLiteral("%Y-%m-%d"), DateFallback::Empty),
        Cell::Text(&I::purchasepersion),
        Cell::Text(&I::asscustomername),
        Cell::Text(&I::asstradeno),
        Cell::Text(&I::addpersion),
        Cell::Text(&I::summary),
        Cell::Number(&I::purchaseid),
        Cell::Number(&I::customerid),
        Cell::Text(&I::contactor),
        Cell::Text(&I::phone),
        Cell::Text(&I::fax),
        Cell::Number(&I::purchasenum, g_moneyFormat),
        Cell::Number(&I::asscustomerid),
        Cell::Number(&I::asstradeid),
        Cell::Number(&I::purchasetype),
        Cell::Money(&I::returnpurchasemoney),
    };
}

const RecordCells<PurchaseInfo>& PurchaseCells(bool linked)
{
    return CellRule::PlainOrLinked<PurchaseInfo, MakePurchaseCells>(linked);
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordPurchase);

CMessageRecordPurchase::CMessageRecordPurchase(PurchaseInfo info)
    : CStoredRowRecord(PurchaseCells(false), std::move(info))
{
}

CMessageRecordPurchase::CMessageRecordPurchase(std::shared_ptr<const PurchaseRowStore> store, int row)
    : CStoredRowRecord(PurchaseCells(true), std::move(store), row), m_linked(true)
{
}

void CMessageRecordPurchase::GetInfo(int index, PurchaseInfo* out) const
{
    CellRule::CellsOfRecordAt<CMessageRecordPurchase>(this, index, PurchaseCells).Read(RecordAt(index), out);
}

void CMessageRecordPurchase::SetInfo(int index, PurchaseInfo info)
{
    // The table is chosen for the record at `index`, which need not be this one. The red rules
    // exist only in the linked table, so a linked record has to be rewritten through that one.
    CellRule::CellsOfRecordAt<CMessageRecordPurchase>(this, index, PurchaseCells)
        .Write(RecordAt(index), info);
}
