#pragma once

#include "data/PurchaseRows.h"
#include "lists/MessageRecord.h"

// One supplier of the supplier list with the totals of its purchases.
class CMessageRecordSupplyer : public CMessageRecord
{
public:
    CMessageRecordSupplyer() = default; // no cells (made by class name)
    explicit CMessageRecordSupplyer(SupplierInfo info);
    void GetInfo(int index, SupplierInfo* out) const;
    void SetInfo(int index, SupplierInfo info);
};
