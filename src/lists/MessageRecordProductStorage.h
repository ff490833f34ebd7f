#pragma once

#include "data/ProductRows.h"
#include "lists/MessageRecord.h"

// One storage's stock of a product, in the product editor. The last cell is left empty for the owner's
// link.
class CMessageRecordProductStorage : public CMessageRecord
{
public:
    CMessageRecordProductStorage() = default; // no cells (made by class name)
    explicit CMessageRecordProductStorage(ProductStockInfo info);
    void GetInfo(int index, ProductStockInfo* out) const;
};
