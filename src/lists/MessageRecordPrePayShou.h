#pragma once

#include "data/FinanceRows.h"
#include "lists/MessageRecord.h"

// One advance received or paid, with what has been deducted from it and what still can be.
class CMessageRecordPrePayShou : public CMessageRecord
{
public:
    CMessageRecordPrePayShou() = default; // no cells (made by class name)
    explicit CMessageRecordPrePayShou(PrePayShouInfo info);
    void GetInfo(int index, PrePayShouInfo* out) const;
    void SetInfo(int index, PrePayShouInfo info);
};
