#pragma once

#include "data/PurchaseRows.h"
#include "lists/MessageRecord.h"
#include "lists/RecordRowStore.h"

#include <memory>

using PurchaseLineRowStore = RecordRowStore<PurchaseProductInfo>;

// A purchased line of the read-only purchase-line lists; the purchase number is a link to its
// purchase. The cells are made from the line when first needed.
class CMessageRecordPurchaseProductDetail : public CStoredRowRecord<PurchaseProductInfo>
{
public:
    CMessageRecordPurchaseProductDetail() = default; // no cells (made by class name)
    explicit CMessageRecordPurchaseProductDetail(PurchaseProductInfo info);
    // Row `row` of the store.
    CMessageRecordPurchaseProductDetail(std::shared_ptr<const PurchaseLineRowStore> store, int row);
    void GetInfo(int index, PurchaseProductInfo* out) const;
};
