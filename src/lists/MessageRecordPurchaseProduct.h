#pragma once

#include "data/PurchaseRows.h"
#include "lists/MessageRecord.h"

// An editable product line of the purchase editor. Quantity, price, discount and total are
// CPurchaseProductNumberItem cells: an edit recomputes the total and reports billLineChanged. The unit
// carries the "..." button when the product has several units.
class CMessageRecordPurchaseProduct : public CMessageRecord
{
public:
    CMessageRecordPurchaseProduct() = default; // no cells (made by class name)
    explicit CMessageRecordPurchaseProduct(PurchaseProductInfo info);
    void GetInfo(int index, PurchaseProductInfo* out) const;
    void SetInfo(int index, PurchaseProductInfo info);
};
