#pragma once

#include "data/InventoryRows.h"
#include "lists/MessageRecord.h"
#include "lists/RecordRowStore.h"
#include "lists/StockMoveKindLabels.h"

#include <memory>

using ProductStorageDetailRowStore = RecordRowStore<InStorageInfo>;

// One stock movement of the stock-movement list and of a purchase's in-storage rows. The cells
// are made from the movement's row when first needed.
class CMessageRecordProductStorageDetail : public CStoredRowRecord<InStorageInfo>
{
public:
    CMessageRecordProductStorageDetail() = default; // no cells (made by class name)
    explicit CMessageRecordProductStorageDetail(InStorageInfo info);
    // Row `row` of the store, as the movement list shows it: the bill number (cell 4) is a link
    // to its bill.
    CMessageRecordProductStorageDetail(std::shared_ptr<const ProductStorageDetailRowStore> store, int row);
    void GetInfo(int index, InStorageInfo* out) const;
};
