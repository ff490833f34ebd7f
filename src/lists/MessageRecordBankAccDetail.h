#pragma once

#include "data/FinanceRows.h"
#include "lists/MessageRecord.h"
#include "lists/RecordRowStore.h"

#include <memory>

using BankAccDetailRowStore = RecordRowStore<BankAccDetailInfo>;

// One line of an account's flow (deposit or withdrawal). The cells are made from the line when
// first needed.
class CMessageRecordBankAccDetail : public CStoredRowRecord<BankAccDetailInfo>
{
public:
    CMessageRecordBankAccDetail() = default; // no cells (made by class name)
    explicit CMessageRecordBankAccDetail(BankAccDetailInfo info);
    // Row `row` of the store.
    CMessageRecordBankAccDetail(std::shared_ptr<const BankAccDetailRowStore> store, int row);
    void GetInfo(int index, BankAccDetailInfo* out) const;
    void SetInfo(int index, BankAccDetailInfo info);
};
