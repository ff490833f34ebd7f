#include "lists/MessageRecordBankAccChange.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

using I = BankAccChangeInfo;

const RecordCells<I>& Cells()
{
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
    Cells().Build(this, info);
}

void CMessageRecordBankAccChange::GetInfo(int index, BankAccChangeInfo* out) const
{
    Cells().Read(RecordAt(index), out);
}

void CMessageRecordBankAccChange::SetInfo(int index, BankAccChangeInfo info)
{
    Cells().Write(RecordAt(index), info);
}
