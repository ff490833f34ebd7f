#include "lists/MessageRecordPurchase.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<PurchaseInfo>& PurchaseCells()
{
    using I = PurchaseInfo;
    static const RecordCells<I> cells{
        Cell::Text(&I::purchasetilte),
        Cell::Text(&I::purchaseno),
        CellRule::Date(&I::purchasetime, QStringLiteral("%Y-%m-%d"), DateFallback::Empty),
        Cell::Money(&I::purchaseacc),
        CellRule::Linked<I>(
            CellRule::LabelOne(&I::haspaid, QStringLiteral("未付款"), QStringLiteral("已付款")),
            [](const I& i) { return i.haspaid == 0; }),
        Cell::Money(&I::needpay),
        CellRule::Linked<I>(
            Cell::LabelN(&I::needinstorage,
                         {QStringLiteral("已入库"), QStringLiteral("未入库"), QStringLiteral("部分入库")}),
            [](const I& i) { return i.needinstorage != 0; }),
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
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordPurchase);

CMessageRecordPurchase::CMessageRecordPurchase(PurchaseInfo info)
    : CStoredRowRecord(PurchaseCells(), std::move(info))
{
}

CMessageRecordPurchase::CMessageRecordPurchase(std::shared_ptr<const PurchaseRowStore> store, int row)
    : CStoredRowRecord(PurchaseCells(), std::move(store), row)
{
}

void CMessageRecordPurchase::GetInfo(int index, PurchaseInfo* out) const
{
    PurchaseCells().Read(RecordAt(index), out);
}

void CMessageRecordPurchase::SetInfo(int index, PurchaseInfo info)
{
    PurchaseCells().Write(RecordAt(index), info);
}
