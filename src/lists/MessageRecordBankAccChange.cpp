/*
 * Shows one transfer between two accounts as a row of cells. Building, reading back and rewriting
 * go through the same table, so a field added there takes part in all three.
 */
#include "lists/MessageRecordBankAccChange.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<BankAccChangeInfo>& BankAccChangeCells()
{
    using I = BankAccChangeInfo;
    // The account names stand as out, then in (cells 2 and 3), but the ids as in, then out (cells
    // 7 and 8).
    static const RecordCells<I> cells{
        CellRule::Date(&I::proctime, QStringLiteral("%Y-%m-%d"), DateFallback::RawText),
        Cell::Money(&I::chanagemoney),
        Cell::Text(&I::outbankaccname),
        Cell::Text(&I::inbankaccname),
        Cell::Text(&I::addpersion),
        Cell::Text(&I::summary),
        Cell::Number(&I::bankaccchangeid),
        Cell::Number(&I::inbankid),
        Cell::Number(&I::outbankid),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordBankAccChange);

CMessageRecordBankAccChange::CMessageRecordBankAccChange(BankAccChangeInfo info)
{
    BankAccChangeCells().Build(this, info);
}

void CMessageRecordBankAccChange::GetInfo(int index, BankAccChangeInfo* out) const
{
    BankAccChangeCells().Read(RecordAt(index), out);
}

void CMessageRecordBankAccChange::SetInfo(int index, BankAccChangeInfo info)
{
    BankAccChangeCells().Write(RecordAt(index), info);
}
