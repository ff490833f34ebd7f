/*
 * Turns one bank account into a row of list cells and back again. A single cell table drives both
 * directions: the constructor builds the cells from it, and GetInfo reads them back through it.
 */
#include "lists/MessageRecordBankAcc.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<BankAccInfo>& BankAccCells()
{
    using I = BankAccInfo;
    // Cell order is table order, which puts bankaccinfoid in the last cell, 12.
    static const RecordCells<I> cells{
        Cell::Text(&I::accname),         Cell::Text(&I::bankpersion), Cell::Text(&I::bankname),
        Cell::Text(&I::bankacc),         Cell::Money(&I::origmoney),  Cell::Money(&I::inmoney),
        Cell::Money(&I::outmoney),       Cell::Money(&I::lastmoney),  Cell::Text(&I::childdepartment),
        Cell::Text(&I::moneytype),       Cell::Text(&I::lookpersion), Cell::Text(&I::summary),
        Cell::Number(&I::bankaccinfoid),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordBankAcc);

CMessageRecordBankAcc::CMessageRecordBankAcc(BankAccInfo info)
{
    BankAccCells().Build(this, info);
}

void CMessageRecordBankAcc::GetInfo(int index, BankAccInfo* out) const
{
    BankAccCells().Read(RecordAt(index), out);
}
