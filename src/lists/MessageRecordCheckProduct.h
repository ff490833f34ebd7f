#pragma once

#include "data/InventoryRows.h"
#include "lists/MessageRecord.h"

// A product line of the stock-check editor. The counted quantity, the difference and the price are
// CCheckProductNumberItem cells, which recompute the line when edited.
class CMessageRecordCheckProduct : public CMessageRecord
{
public:
    CMessageRecordCheckProduct() = default; // no cells (made by class name)
    explicit CMessageRecordCheckProduct(ProductCheckInfo info);
    void GetInfo(int index, ProductCheckInfo* out) const;
};
