#pragma once

#include "data/InventoryRows.h"
#include "lists/MessageRecord.h"

// One processed movement of a product, in the product editor's in/out ledger.
class CMessageRecordProductInOutDetail : public CMessageRecord
{
public:
    CMessageRecordProductInOutDetail() = default; // no cells (made by class name)
    explicit CMessageRecordProductInOutDetail(InStorageInfo info);
    void GetInfo(int index, InStorageInfo* out) const;
};
