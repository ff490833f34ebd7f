#pragma once

#include "data/FinanceRows.h"
#include "lists/MessageRecord.h"

// One bank account of the account list with the balances of the period.
class CMessageRecordBankAcc : public CMessageRecord
{
public:
    CMessageRecordBankAcc() = default; // no cells (made by class name)
    explicit CMessageRecordBankAcc(BankAccInfo info);
    void GetInfo(int index, BankAccInfo* out) const;
};
