/*
 * Builds the cells of an edited stock line in one of two layouts that share cells 0 to 30 and
 * differ after that. The constructor overload picks the layout: 42 cells for the bill editors, 37
 * for the per-unit entry dialog. Cell 5 shows a single quantity that stands for innum or outnum,
 * and the kind in cell 26 decides which of them it is read back into. GetInfo and SetInfo use the
 * 42-cell layout, so they fit only records made by the first constructor.
 */
#include "lists/MessageRecordProductInStorage.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

using StockLine = InStorageInfo;

// The cell of the line's kind.
constexpr int TypeCell = 26;

// The quantity of a line in its kind's direction: innum for the kinds that bring goods in,
// outnum for those that take goods out (no other kinds are stored).
double QuantityOf(const StockLine& line)
{
    if (IsStockInKind(line.type))
        return line.innum;
    return IsStockOutKind(line.type) ? line.outnum : 0.0;
}

// Cell 5, read back after the kind (cell 26) into innum or outnum.
RecordCell<StockLine> LineQuantity()
{
    // The three functions make, read and rewrite the cell. For a stock-out line with outnum 12 the
    // cell shows 12, and reading it sets outnum to 12 and leaves innum as the caller had it.
    return Cell::Custom<StockLine>(
        [](CMessageRecord* r, const StockLine& i) -> ReportRecordItem* {
            return r->AddQuantity(QuantityOf(i));
        },
        [](const CMessageRecord* r, int c, StockLine* o) {
            // Taken from the record's own cell rather than from o->type, so the result does not
            // depend on whether the kind has been read into `o` yet.
            const int type = static_cast<int>(r->CellNumber(TypeCell));
            if (IsStockInKind(type))
                o->innum = r->CellNumber(c);
            else if (IsStockOutKind(type))
                o->outnum = r->CellNumber(c);
        },
        [](CMessageRecord* r, int c, const StockLine& i) { r->SetCellNumber(c, QuantityOf(i)); });
}

// Cells 0 to 30, shared by the bill editors' lines and the per-unit entry lines.
RecordCells<StockLine> StockLineCells(bool unitButton)
{
    // The button is decided for each line by its own multunit value, while `unitButton` decides
    // whether the layout has such a button at all.
    RecordCell<StockLine> unit = Cell::Text(&StockLine::productunit);
    if (unitButton)
        unit = unit.WithButton([](const StockLine& i) { return i.multunit != 0; });
    RecordCells<StockLine> c{
        Cell::Text(&StockLine::productname),
        Cell::Text(&StockLine::productno),
        Cell::Text(&StockLine::specs),
        Cell::Text(&StockLine::producttype),
        unit,
        LineQuantity(),
    };
    c += CellRule::Texts<StockLine>(
        {&StockLine::inproductselfdef0, &StockLine::inproductselfdef1, &StockLine::inproductselfdef2,
         &StockLine::inproductselfdef3, &StockLine::inproductselfdef4, &StockLine::inproductselfdef5,
         &StockLine::inproductselfdef6, &StockLine::inproductselfdef7, &StockLine::inproductselfdef8});
    c += CellRule::Dates<StockLine>(
        {&StockLine::inproductselfdef9, &StockLine::inproductselfdef10, &StockLine::inproductselfdef11},
        QStringLiteral("%Y-%m-%d"), DateFallback::Empty);
    // After 6 cells, 9 texts and 3 dates, these start at cell 18, which puts `type` at 18 + 8 =
    // 26. TypeCell must follow any change before it, or LineQuantity reads the wrong cell as the
    // kind.
    c += {Cell::Text(&StockLine::summary),
          Cell::Number(&StockLine::instorageid),
          Cell::Number(&StockLine::productid),
          Cell::Text(&StockLine::storagename),
          Cell::Text(&StockLine::intime),
          Cell::Text(&StockLine::procpersion),
          Cell::Text(&StockLine::addpersion),
          Cell::Number(&StockLine::instoragebillid),
          Cell::Number(&StockLine::type),
          Cell::Number(&StockLine::isproc),
          Cell::Text(&StockLine::supplierorcustomer),
          Cell::Quantity(&StockLine::num),
          Cell::Text(&StockLine::billname)};
    return c;
}

// The lines of the in-storage and out-storage bill editors (42 cells).
const RecordCells<StockLine>& BillCells()
{
    static const RecordCells<StockLine> cells = [] {
        RecordCells<StockLine> c = StockLineCells(true);
        // These take cells 31 to 41. The other layout has puchaseid at 31, where this one has
        // productpic, so the two tables cannot stand in for each other past cell 30.
        c += {Cell::Text(&StockLine::productpic),           Cell::Number(&StockLine::unitid),
              Cell::Number(&StockLine::multunit),           Cell::Number(&StockLine::multspecs),
              Cell::Quantity(&StockLine::unitpercent),      Cell::Number(&StockLine::puchaseid),
              Cell::Number(&StockLine::customersupplyerid), Cell::Text(&StockLine::tradepurchaseno),
              Cell::Quantity(&StockLine::discount),         Cell::Money(&StockLine::perprice),
              Cell::Money(&StockLine::totalprice)};
        return c;
    }();
    return cells;
}

// The lines of the per-unit entry dialog (37 cells).
const RecordCells<StockLine>& FillCells()
{
    static const RecordCells<StockLine> cells = [] {
        RecordCells<StockLine> c = StockLineCells(false);
        c += {Cell::Number(&StockLine::puchaseid),     Cell::Number(&StockLine::customersupplyerid),
              Cell::Text(&StockLine::tradepurchaseno), Cell::Quantity(&StockLine::discount),
              Cell::Money(&StockLine::perprice),       Cell::Money(&StockLine::totalprice)};
        return c;
    }();
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordProductInStorage);

CMessageRecordProductInStorage::CMessageRecordProductInStorage(int, InStorageInfo info)
{
    // The unnamed int only selects this overload.
    BillCells().Build(this, info);
}

CMessageRecordProductInStorage::CMessageRecordProductInStorage(InStorageInfo info)
{
    FillCells().Build(this, info);
}

void CMessageRecordProductInStorage::GetInfo(int index, InStorageInfo* out) const
{
    BillCells().Read(RecordAt(index), out);
}

void CMessageRecordProductInStorage::SetInfo(int index, InStorageInfo info)
{
    BillCells().Write(RecordAt(index), info);
}
