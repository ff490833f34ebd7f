#pragma once

#include "data/InventoryRows.h"
#include "lists/MessageRecord.h"

// A product line of a stock bill while it is edited. Cell 5 holds the quantity in the line's direction
// (innum or outnum by its kind).
class CMessageRecordProductInStorage : public CMessageRecord
{
public:
    CMessageRecordProductInStorage() = default; // no cells (made by class name)
    // A line of the in-storage or out-storage bill editor (the editors pass 1, which the line
    // does not use): 42 cells, the "..." button on the unit when the product has several units.
    CMessageRecordProductInStorage(int, InStorageInfo info);
    // A line of the per-unit entry dialog: 37 cells, no button; neither GetInfo nor SetInfo.
    explicit CMessageRecordProductInStorage(InStorageInfo info);
    void GetInfo(int index, InStorageInfo* out) const;
    void SetInfo(int index, InStorageInfo info);
};
