#pragma once

#include "data/FinanceRows.h"
#include "lists/MessageRecord.h"

// One transfer between two accounts.
class CMessageRecordBankAccChange : public CMessageRecord
{
public:
    CMessageRecordBankAccChange() = default; // no cells (made by class name)
    explicit CMessageRecordBankAccChange(BankAccChangeInfo info);
    void GetInfo(int index, BankAccChangeInfo* out) const;
    void SetInfo(int index, BankAccChangeInfo info);
};
