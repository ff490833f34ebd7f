#pragma once

#include "data/PurchaseRows.h"
#include "lists/MessageRecord.h"

// One purchase of the purchase list, with its payment, stock-in and processing states as labels.
class CMessageRecordPurchase : public CMessageRecord
{
public:
    CMessageRecordPurchase() = default; // no cells (made by class name)
    explicit CMessageRecordPurchase(PurchaseInfo info);
    void GetInfo(int index, PurchaseInfo* out) const;
    void SetInfo(int index, PurchaseInfo info);
};
