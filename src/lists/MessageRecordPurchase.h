#pragma once

#include "data/PurchaseRows.h"
#include "lists/MessageRecord.h"
#include "lists/RecordRowStore.h"

#include <memory>

using PurchaseRowStore = RecordRowStore<PurchaseInfo>;

// One purchase of the purchase list, with its payment, stock-in and processing states as labels;
// as the list shows it, the payment and stock-in states are links (red while not done). The cells
// are made from the purchase's row when first needed.
class CMessageRecordPurchase : public CStoredRowRecord<PurchaseInfo>
{
public:
    CMessageRecordPurchase() = default; // no cells (made by class name)
    explicit CMessageRecordPurchase(PurchaseInfo info);
    // Row `row` of the store, as the list shows it (the paid and stock-in states links).
    CMessageRecordPurchase(std::shared_ptr<const PurchaseRowStore> store, int row);
    void GetInfo(int index, PurchaseInfo* out) const;
    void SetInfo(int index, PurchaseInfo info);
    bool IsLinked() const { return m_linked; }

private:
    bool m_linked = false;
};
