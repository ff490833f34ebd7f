#pragma once

#include "data/FinanceRows.h"
#include "lists/MessageRecord.h"

// One receipt or payment.
class CMessageRecordYingShouRecord : public CMessageRecord
{
public:
    CMessageRecordYingShouRecord() = default; // no cells (made by class name)
    explicit CMessageRecordYingShouRecord(YingShouRecordInfo info);
    void GetInfo(int index, YingShouRecordInfo* out) const;
    void SetInfo(int index, YingShouRecordInfo info);
};
