#pragma once

#include "data/PurchaseRows.h"
#include "lists/MessageRecord.h"

// One product a supplier offers.
class CMessageRecordSupplyProduct : public CMessageRecord
{
public:
    CMessageRecordSupplyProduct() = default; // no cells (made by class name)
    explicit CMessageRecordSupplyProduct(SupplyProductInfo info);
    void GetInfo(int index, SupplyProductInfo* out) const;
    void SetInfo(int index, SupplyProductInfo info);
};
