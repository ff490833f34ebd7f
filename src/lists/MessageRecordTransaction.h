#pragma once

#include "data/SalesRows.h"
#include "lists/MessageRecord.h"

// A transaction (order) of the transaction lists.
class CMessageRecordTransaction : public CMessageRecord
{
public:
    CMessageRecordTransaction() = default;
    explicit CMessageRecordTransaction(TransactionInfo info);

    // Cell 8 (still outstanding) comes back in yingshouprice.
    void GetInfo(int index, TransactionInfo* out) const;
    void SetInfo(int index, TransactionInfo info);

    static int CellCount();
};

// An editable product line of the transaction editor: quantity, price, discount, total and the
// extra costs and incomes recompute the line after an edit.
class CMessageRecordTradeProduct : public CMessageRecord
{
public:
    CMessageRecordTradeProduct() = default;
    explicit CMessageRecordTradeProduct(TransactionProductInfo info);

    void GetInfo(int index, TransactionProductInfo* out) const;
    void SetInfo(int index, TransactionProductInfo info);

    static int CellCount();
};

// A sold product line of the read-only lists.
class CMessageRecordTradeProductDetail : public CMessageRecord
{
public:
    CMessageRecordTradeProductDetail() = default;
    explicit CMessageRecordTradeProductDetail(TransactionProductInfo info);

    static int CellCount();
};
