#pragma once

#include "data/InventoryRows.h"
#include "lists/MessageRecord.h"
#include "lists/StockMoveKindLabels.h"

// One stock movement of the stock-movement list and of a purchase's in-storage rows.
class CMessageRecordProductStorageDetail : public CMessageRecord
{
public:
    CMessageRecordProductStorageDetail() = default; // no cells (made by class name)
    explicit CMessageRecordProductStorageDetail(InStorageInfo info);
    void GetInfo(int index, InStorageInfo* out) const;
};
