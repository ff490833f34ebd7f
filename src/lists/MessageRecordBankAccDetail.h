#pragma once

#include "data/FinanceRows.h"
#include "lists/MessageRecord.h"

// One line of an account's flow (deposit or withdrawal).
class CMessageRecordBankAccDetail : public CMessageRecord
{
public:
    CMessageRecordBankAccDetail() = default; // no cells (made by class name)
    explicit CMessageRecordBankAccDetail(BankAccDetailInfo info);
    void GetInfo(int index, BankAccDetailInfo* out) const;
    void SetInfo(int index, BankAccDetailInfo info);
};
