#pragma once

#include "data/ProductRows.h"
#include "lists/MessageRecord.h"
#include "lists/RecordRowStore.h"

// A product of the product chooser. Cell 0 is the row's tick (the cell the check-all header
// ticks); fields filled in at stock-in carry a "多" button when the product has several specs.
// The cells are made from the product when first needed.
class CMessageRecordProduct : public CStoredRowRecord<ProductInfo>
{
public:
    CMessageRecordProduct() = default;
    CMessageRecordProduct(ProductInfo info, ProductColumnFlags flags);

    void GetInfo(int index, ProductInfo* out) const;
    void SetInfo(int index, ProductInfo info);
    // The tick of the record at `index` into out->selected; when ticked, the whole row too and
    // the number of cells; 0 for an unticked row (then only `selected` changes).
    int GetCheckedInfo(int index, ProductInfo* out) const;

    static int CellCount();

protected:
    void MakeItem(int index) override;

private:
    CMessageRecordProduct(quint32 specButtons, ProductInfo&& info);
    // The cells (by bit) that carry the "多" button.
    static quint32 SpecButtonCells(const ProductInfo& info, const ProductColumnFlags& flags);

    quint32 m_specButtons = 0;
};

// One unit of a unit group in the unit editor.
class CMessageRecordMultUnitProduct : public CMessageRecord
{
public:
    CMessageRecordMultUnitProduct() = default;
    explicit CMessageRecordMultUnitProduct(ProductUnitInfo info);

    void GetInfo(int index, ProductUnitInfo* out) const;
    void SetInfo(int index, ProductUnitInfo info);

    static int CellCount();
};

// Records of the product-choosing lists that no list builds.
class CMessageRecordSelectProduct : public CMessageRecord
{
};
class CMessageRecordSelectProductDetail : public CMessageRecord
{
};
