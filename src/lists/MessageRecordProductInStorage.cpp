#include "lists/MessageRecordProductInStorage.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

using I = InStorageInfo;

// The cell of the line's kind.
constexpr int TypeCell = 26;

// The quantity of a line in its kind's direction: innum for the kinds that bring goods in,
// outnum for those that take goods out (no other kinds are stored).
double QuantityOf(const I& line)
{
    if (IsStockInKind(line.type))
        return line.innum;
    return line.type >= StockIn && line.type <= StockOrderOut ? line.outnum : 0.0;
}

// Cell 5, read back after the kind (cell 26) into innum or outnum.
RecordCell<I> LineQuantity()
{
    return Cell::Custom<I>(
        [](CMessageRecord* r, const I& i) -> ReportRecordItem* { return r->AddMoney(QuantityOf(i)); },
        [](const CMessageRecord* r, int c, I* o) {
            const int type = static_cast<int>(r->CellNumber(TypeCell));
            if (IsStockInKind(type))
                o->innum = r->CellNumber(c);
            else if (type >= StockIn && type <= StockOrderOut)
                o->outnum = r->CellNumber(c);
        },
        [](CMessageRecord* r, int c, const I& i) { r->SetCellNumber(c, QuantityOf(i)); });
}

// Cells 0 to 30, shared by the bill editors' lines and the per-unit entry lines.
RecordCells<I> LineCells(bool unitButton)
{
    RecordCell<I> unit = Cell::Text(&I::productunit);
    if (unitButton)
        unit = unit.WithButton([](const I& i) { return i.multunit != 0; });
    RecordCells<I> c{
        Cell::Text(&I::productname),
        Cell::Text(&I::productno),
        Cell::Text(&I::specs),
        Cell::Text(&I::producttype),
        unit,
        LineQuantity(),
    };
    c += CellRule::Texts<I>({&I::inproductselfdef0, &I::inproductselfdef1, &I::inproductselfdef2,
                             &I::inproductselfdef3, &I::inproductselfdef4, &I::inproductselfdef5,
                             &I::inproductselfdef6, &I::inproductselfdef7, &I::inproductselfdef8});
    c += CellRule::Dates<I>({&I::inproductselfdef9, &I::inproductselfdef10, &I::inproductselfdef11},
                            QStringLiteral("%Y-%m-%d"), DateFallback::Empty);
    c += {Cell::Text(&I::summary),
          Cell::Number(&I::instorageid),
          Cell::Number(&I::productid),
          Cell::Text(&I::storagename),
          Cell::Text(&I::intime),
          Cell::Text(&I::procpersion),
          Cell::Text(&I::addpersion),
          Cell::Number(&I::instoragebillid),
          Cell::Number(&I::type),
          Cell::Number(&I::isproc),
          Cell::Text(&I::supplierorcustomer),
          Cell::Money(&I::num),
          Cell::Text(&I::billname)};
    return c;
}

// The lines of the in-storage and out-storage bill editors (42 cells).
const RecordCells<I>& BillCells()
{
    static const RecordCells<I> cells = [] {
        RecordCells<I> c = LineCells(true);
        c += {Cell::Text(&I::productpic),
              Cell::Number(&I::unitid),
              Cell::Number(&I::multunit),
              Cell::Number(&I::multspecs),
              Cell::Money(&I::unitpercent),
              Cell::Number(&I::puchaseid),
              Cell::Number(&I::customersupplyerid),
              Cell::Text(&I::tradepurchaseno),
              Cell::Money(&I::discount),
              Cell::Money(&I::perprice),
              Cell::Money(&I::totalprice)};
        return c;
    }();
    return cells;
}

// The lines of the per-unit entry dialog (37 cells).
const RecordCells<I>& FillCells()
{
    static const RecordCells<I> cells = [] {
        RecordCells<I> c = LineCells(false);
        c += {Cell::Number(&I::puchaseid),     Cell::Number(&I::customersupplyerid),
              Cell::Text(&I::tradepurchaseno), Cell::Money(&I::discount),
              Cell::Money(&I::perprice),       Cell::Money(&I::totalprice)};
        return c;
    }();
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordProductInStorage);

CMessageRecordProductInStorage::CMessageRecordProductInStorage(int, InStorageInfo info)
{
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
