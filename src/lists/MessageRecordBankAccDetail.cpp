/*
 * Shows one line of an account's flow as a row of cells. Both constructors hand the base class the
 * same cell table plus a source for the line, either the line itself or a row of a shared store.
 * GetInfo and SetInfo use that table too, so the cell order is the same on each path.
 */
#include "lists/MessageRecordBankAccDetail.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<BankAccDetailInfo>& BankAccDetailCells()
{
    using I = BankAccDetailInfo;
    // Money in and money out have cells of their own (2 and 3); four number cells close the row, 7
    // to 10.
    static const RecordCells<I> cells{
        CellRule::Date(&I::proctime, QStringLiteral("%Y-%m-%d"), DateFallback::RawText),
        Cell::LabelN(&I::proctype, {QStringLiteral("存入"), QStringLiteral("取出")}),
        Cell::Money(&I::inmoneynum),
        Cell::Money(&I::outmoneynum),
        Cell::Text(&I::bankaccname),
        Cell::Text(&I::addpersion),
        Cell::Text(&I::summary),
        Cell::Number(&I::bankproclistid),
        Cell::Number(&I::bankaccid),
        Cell::Number(&I::fromrecord),
        Cell::Number(&I::genid),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordBankAccDetail);

CMessageRecordBankAccDetail::CMessageRecordBankAccDetail(BankAccDetailInfo info)
    : CStoredRowRecord(BankAccDetailCells(), std::move(info))
{
}

CMessageRecordBankAccDetail::CMessageRecordBankAccDetail(std::shared_ptr<const BankAccDetailRowStore> store,
                                                         int row)
    : CStoredRowRecord(BankAccDetailCells(), std::move(store), row)
{
}

void CMessageRecordBankAccDetail::GetInfo(int index, BankAccDetailInfo* out) const
{
    BankAccDetailCells().Read(RecordAt(index), out);
}

void CMessageRecordBankAccDetail::SetInfo(int index, BankAccDetailInfo info)
{
    BankAccDetailCells().Write(RecordAt(index), info);
}
