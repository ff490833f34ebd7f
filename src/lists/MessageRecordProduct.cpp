/*
 * Lays out the product chooser's rows and the unit editor's rows as cells, and reads them back. A
 * product record keeps its row and makes a cell on demand in MakeItem, which also adds the spec
 * button where a bit mask asks for one. That mask is worked out once, in the constructor, from the
 * product and the column flags. Unit records are simpler: their constructor builds the seven cells
 * straight away.
 */
#include "lists/MessageRecordProduct.h"

#include "lists/RecordRegistry.h"

#include "lists/RecordCellKinds.h"

namespace {

using P = ProductInfo;

// Positions in ProductCells that other code here relies on. They are not derived from the table,
// so a cell inserted or moved there must be followed here.
enum ProductCell
{
    CellSelected = 0,
    CellProductName = 3,
    CellDeclarePrice = 8,
    CellSelfDef0 = 14,
};

const RecordCells<P>& ProductCells()
{
    static const RecordCells<P> cells = [] {
        RecordCells<P> c{
            Cell::Check(&P::selected),
            Cell::Text(&P::productpic),
            Cell::Quantity(&P::curstoragenum),
            Cell::Text(&P::productname),
            Cell::Text(&P::productno),
            Cell::Text(&P::specs),
            Cell::Text(&P::producttype),
            Cell::Text(&P::unit),
            Cell::Money(&P::declareprice),
            Cell::CodeLabel(&P::isused, {QStringLiteral("停售"), QStringLiteral("在售")}),
            Cell::Check(&P::remindmin),
            Cell::Quantity(&P::minnum),
            Cell::Check(&P::remindmax),
            Cell::Quantity(&P::maxnum),
        };
        std::vector<RecordCell<P>> more;
        // The order in the braces sets the cell order: selfdef0 to selfdef8 become cells 14 to 22,
        // and the loop below puts selfdef9 to selfdef11 at 23 to 25. SpecButtonCells counts on
        // this unbroken run.
        for (QString P::*field : {&P::selfdef0, &P::selfdef1, &P::selfdef2, &P::selfdef3, &P::selfdef4,
                                  &P::selfdef5, &P::selfdef6, &P::selfdef7, &P::selfdef8})
            more.push_back(Cell::Text(field));
        for (QString P::*field : {&P::selfdef9, &P::selfdef10, &P::selfdef11})
            more.push_back(Cell::DateText(field, DayFormat(), DateFallback::Empty, DateRewrite::Keep));
        more.push_back(Cell::Number(&P::productid));
        more.push_back(Cell::Money(&P::costprice));
        more.push_back(Cell::Number(&P::productcontent));
        more.push_back(Cell::Number(&P::unitid));
        more.push_back(Cell::Check(&P::multunit));
        more.push_back(Cell::Check(&P::multprice));
        more.push_back(Cell::Check(&P::usedstorage));
        more.push_back(Cell::Check(&P::multspecs)); // the bills take it from the picked product
        c += more;
        return c;
    }();
    return cells;
}

const QString& SpecButton()
{
    static const QString caption = QStringLiteral("多");
    return caption;
}

} // namespace

// The delegated constructor takes the row by rvalue reference, so std::move here is only a cast
// and SpecButtonCells still reads a full row, whichever argument is evaluated first.
CMessageRecordProduct::CMessageRecordProduct(ProductInfo info, ProductColumnFlags flags)
    : CMessageRecordProduct(SpecButtonCells(info, flags), std::move(info))
{
}

CMessageRecordProduct::CMessageRecordProduct(quint32 specButtons, ProductInfo&& info)
    : CStoredRowRecord(ProductCells(), std::move(info)), m_specButtons(specButtons)
{
}

// With multspecs set and only flags.specs on, k is 2, which gives cell 5 and bit 32. With
// multprice set as well, cell 8 adds 256, so the mask is 288.
quint32 CMessageRecordProduct::SpecButtonCells(const ProductInfo& info, const ProductColumnFlags& flags)
{
    // The last button cell is 14 + 11 = 25; a cell numbered 32 or above would have no bit in the
    // mask.
    static_assert(CellSelfDef0 + 11 < 32, "the button cells fit the mask");
    quint32 cells = 0;
    if (info.multspecs != 0) {
        const int specFlags[] = {flags.productname, flags.productno, flags.specs,     flags.producttype,
                                 flags.selfdef0,    flags.selfdef1,  flags.selfdef2,  flags.selfdef3,
                                 flags.selfdef4,    flags.selfdef5,  flags.selfdef6,  flags.selfdef7,
                                 flags.selfdef8,    flags.selfdef9,  flags.selfdef10, flags.selfdef11};
        for (int k = 0; k < 16; ++k) {
            // The flags follow two separate runs of cells: k 0 to 3 gives cells 3 to 6, and k 4 to
            // 15 gives cells 14 to 25.
            const int cell = k < 4 ? CellProductName + k : CellSelfDef0 + (k - 4);
            if (specFlags[k] != 0)
                cells |= 1u << cell;
        }
    }
    // The price button depends on the product alone; no column flag is consulted.
    if (info.multprice != 0)
        cells |= 1u << CellDeclarePrice;
    return cells;
}

void CMessageRecordProduct::MakeItem(int index)
{
    ReportRecordItem* item = ProductCells().MakeCell(this, index, StoredRow());
    // The table has 34 cells, so indexes 32 and 33 do occur; shifting a 32-bit value that far is
    // undefined, hence the bound before the shift.
    if (item && index < 32 && (m_specButtons & (1u << index)))
        item->AddButton(SpecButton(), 22);
}

void CMessageRecordProduct::GetInfo(int index, ProductInfo* out) const
{
    ProductCells().Read(RecordAt(index), out);
}

void CMessageRecordProduct::SetInfo(int index, ProductInfo info)
{
    ProductCells().Write(RecordAt(index), info);
}

int CMessageRecordProduct::GetCheckedInfo(int index, ProductInfo* out) const
{
    const CMessageRecord* record = RecordAt(index);
    // Here `out` is left untouched, unlike for an unticked row, where `selected` has been written
    // as 0.
    if (!record || !out)
        return 0;
    // The tick comes from the cell, not the stored row, so it reflects what the user has ticked
    // since the row was loaded.
    out->selected = record->CellCheck(CellSelected);
    if (!out->selected)
        return 0;
    ProductCells().Read(record, out);
    return record->GetItemCount();
}

int CMessageRecordProduct::CellCount()
{
    return ProductCells().Count();
}

namespace {

const RecordCells<ProductUnitInfo>& UnitCells()
{
    using U = ProductUnitInfo;
    static const RecordCells<U> cells{
        Cell::Text(&U::unit),
        Cell::Check(&U::isbaseunit),
        Cell::Quantity(&U::unitpercent),
        Cell::Number(&U::productunitid),
        Cell::Number(&U::groupnameid),
        Cell::Text(&U::groupname),
        Cell::Text(&U::baseunit),
    };
    return cells;
}

} // namespace

CMessageRecordMultUnitProduct::CMessageRecordMultUnitProduct(ProductUnitInfo info)
{
    UnitCells().Build(this, info);
}

void CMessageRecordMultUnitProduct::GetInfo(int index, ProductUnitInfo* out) const
{
    UnitCells().Read(RecordAt(index), out);
}

void CMessageRecordMultUnitProduct::SetInfo(int index, ProductUnitInfo info)
{
    UnitCells().Write(RecordAt(index), info);
}

int CMessageRecordMultUnitProduct::CellCount()
{
    return UnitCells().Count();
}

PELTO_REGISTER_RECORD(CMessageRecordProduct);
PELTO_REGISTER_RECORD(CMessageRecordMultUnitProduct);
PELTO_REGISTER_RECORD(CMessageRecordSelectProduct);
PELTO_REGISTER_RECORD(CMessageRecordSelectProductDetail);
