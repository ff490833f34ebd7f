#pragma once

#include "data/SalesRows.h"
#include "lists/MessageRecord.h"
#include "lists/RecordRowStore.h"

#include <memory>

using TransactionRowStore = RecordRowStore<TransactionInfo>;

// A transaction (order) of the transaction lists. The cells are made from the order's row when
// first needed.
class CMessageRecordTransaction : public CStoredRowRecord<TransactionInfo>
{
public:
    CMessageRecordTransaction() = default;
    explicit CMessageRecordTransaction(TransactionInfo info);
    // Row `row` of the store.
    CMessageRecordTransaction(std::shared_ptr<const TransactionRowStore> store, int row);

    // Cell 8 (still outstanding) comes back in yingshouprice.
    void GetInfo(int index, TransactionInfo* out) const;
    void SetInfo(int index, TransactionInfo info);

    static int CellCount();

    // From here on the delivery, payment and audit cells show as links: plain once delivered
    // ("已完成") or paid ("已收款"), red while not; the audit ("未提交审核") always red. A cell shows
    // so whenever it is made or rewritten, so marking a row costs nothing until it is drawn.
    void ShowStateLinks();
    bool IsLinked() const { return m_linked; }

private:
    bool m_linked = false;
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

using TradeLineRowStore = RecordRowStore<TransactionProductInfo>;

// A sold product line of the read-only lists. The cells are made from the line when first
// needed.
class CMessageRecordTradeProductDetail : public CStoredRowRecord<TransactionProductInfo>
{
public:
    CMessageRecordTradeProductDetail() = default;
    explicit CMessageRecordTradeProductDetail(TransactionProductInfo info);
    // Row `row` of the store.
    CMessageRecordTradeProductDetail(std::shared_ptr<const TradeLineRowStore> store, int row);

    static int CellCount();
};
