#pragma once

#include "data/PurchaseRows.h"
#include "lists/MessageRecord.h"

// A purchased line of the read-only purchase-line lists.
class CMessageRecordPurchaseProductDetail : public CMessageRecord
{
public:
    CMessageRecordPurchaseProductDetail() = default; // no cells (made by class name)
    explicit CMessageRecordPurchaseProductDetail(PurchaseProductInfo info);
    void GetInfo(int index, PurchaseProductInfo* out) const;
};
