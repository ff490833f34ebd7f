/*
 * Turns delivery bills and product lines into the cells of list records and back, by way of static
 * tables of field pointers, one for each of the three delivery classes. A constructor builds the
 * record's cells from a row struct, GetInfo reads the cells of the record at an index back into a
 * struct, and SetInfo, where a class has it, writes a struct over them. Because they go through
 * the same table, they agree on which cell holds which field. The two line classes share
 * DeliveryProductInfo but order its fields differently, with common helpers appending the groups
 * they have in common. The two file records use no table and add their text cells directly.
 */
#include "lists/MessageRecordDelivery.h"

#include "lists/RecordRegistry.h"

#include "lists/BillLineNumberItem.h"
#include "lists/BillLineUnit.h"
#include "lists/RecordCellKinds.h"

namespace {

using DeliveryRow = DeliveryInfo;
using DeliveryLine = DeliveryProductInfo;

// The order of the entries is the order of the cells, so inserting one in the middle shifts the
// number of each cell after it. The descriptive fields come first and the three ids last, in cells
// 21 to 23.
const RecordCells<DeliveryRow>& DeliveryCells()
{
    // Built once, on the first call, so it doesn't depend on the order in which the program's
    // static objects are initialised. The reference handed out stays good for later calls.
    static const RecordCells<DeliveryRow> cells{
        Cell::Text(&DeliveryRow::expectdeliverytime),
        Cell::Text(&DeliveryRow::deliverytime),
        Cell::Text(&DeliveryRow::recvname),
        Cell::Text(&DeliveryRow::asstradetitle),
        Cell::Text(&DeliveryRow::contactorname),
        Cell::Text(&DeliveryRow::contactorphone),
        Cell::Text(&DeliveryRow::fax),
        Cell::Text(&DeliveryRow::recvaddr),
        Cell::Money(&DeliveryRow::deliveryproductvalue),
        Cell::Quantity(&DeliveryRow::deliveryproductnum),
        Cell::Text(&DeliveryRow::deliverypersion),
        Cell::Text(&DeliveryRow::deliveryphone),
        Cell::Text(&DeliveryRow::expectarrivetime),
        Cell::Text(&DeliveryRow::arrivetime),
        Cell::Text(&DeliveryRow::deliverymethod),
        Cell::Text(&DeliveryRow::sendno),
        Cell::Text(&DeliveryRow::expresscompname),
        Cell::Text(&DeliveryRow::deliverno),
        Cell::Money(&DeliveryRow::fees),
        Cell::Text(&DeliveryRow::addpersion),
        Cell::Text(&DeliveryRow::summary),
        Cell::Number(&DeliveryRow::deliveryid),
        Cell::Number(&DeliveryRow::customerid),
        Cell::Number(&DeliveryRow::tradeid),
    };
    return cells;
}

// Listed in cell order: AddSelfFields walks this array and then the date array, so moving an entry
// moves its column in both line tables.
constexpr QString DeliveryLine::*kDeliverySelfText[] = {
    &DeliveryLine::selfdef0, &DeliveryLine::selfdef1, &DeliveryLine::selfdef2,
    &DeliveryLine::selfdef3, &DeliveryLine::selfdef4, &DeliveryLine::selfdef5,
    &DeliveryLine::selfdef6, &DeliveryLine::selfdef7, &DeliveryLine::selfdef8};
// These three are strings in the struct too, but get date cells instead of plain text cells.
constexpr QString DeliveryLine::*kDeliverySelfDate[] = {&DeliveryLine::selfdef9, &DeliveryLine::selfdef10,
                                                        &DeliveryLine::selfdef11};

// Appends 13 cells: nine texts, three dates and the summary. They start right after the leading
// columns, so they take cells 8 to 20 in DeliveryLineCells and 13 to 25 in DeliveryDetailCells. A
// field added here shifts the later cells of both tables.
void AddSelfFields(std::vector<RecordCell<DeliveryLine>>* cells)
{
    for (QString DeliveryLine::*field : kDeliverySelfText)
        cells->push_back(Cell::Text(field));
    for (QString DeliveryLine::*field : kDeliverySelfDate)
        cells->push_back(Cell::DateText(field, DayFormat(), DateFallback::Empty, DateRewrite::Keep));
    cells->push_back(Cell::Text(&DeliveryLine::summary));
}

// The unit and return fields that both line classes end with.
void AddUnitAndReturnFields(std::vector<RecordCell<DeliveryLine>>* cells)
{
    // Ten cells, appended at the end of what the caller has gathered so far; the call's place in
    // the caller therefore decides their cell numbers.
    cells->insert(cells->end(), {
                                    Cell::Text(&DeliveryLine::picpath),
                                    Cell::Number(&DeliveryLine::unitid),
                                    Cell::Number(&DeliveryLine::multunit),
                                    Cell::Number(&DeliveryLine::multspecs),
                                    Cell::Quantity(&DeliveryLine::unitpercent),
                                    Cell::Number(&DeliveryLine::type),
                                    Cell::Quantity(&DeliveryLine::returnnum),
                                    Cell::Money(&DeliveryLine::returnperprice),
                                    Cell::Quantity(&DeliveryLine::returndiscount),
                                    Cell::Money(&DeliveryLine::returntotalprice),
                                });
}

// The table of the editable line, 50 cells in all: 8 leading columns, 13 self fields, 19 ids and
// delivery fields, and 10 unit and return fields. DeliveryDetailCells holds the same 50 fields in
// another order, so a cell number of one table means a different field in the other.
const RecordCells<DeliveryLine>& DeliveryLineCells()
{
    // The lambda is called on the spot, which lets the table be put together in steps and still be
    // initialised only once.
    static const RecordCells<DeliveryLine> cells = [] {
        using Item = CDeliveryProductNumberItem;
        // Quantity, price and total, cells 5 to 7, are made as CDeliveryProductNumberItem instead
        // of plain number cells, since editing them has to recompute the line.
        RecordCells<DeliveryLine> c{
            Cell::Text(&DeliveryLine::productname),
            Cell::Text(&DeliveryLine::productno),
            Cell::Text(&DeliveryLine::specs),
            Cell::Text(&DeliveryLine::producttype),
            Cell::UnitText(&DeliveryLine::unit).WithButton([](const DeliveryLine& i) {
                // The unit cell has a button only on a line whose multunit is not 0, so the choice
                // is made per row and not per column.
                return i.multunit != 0;
            }),
            Cell::NumberItem<Item>(&DeliveryLine::num),
            Cell::AmountItem<Item>(&DeliveryLine::perprice),
            Cell::AmountItem<Item>(&DeliveryLine::totalprice),
        };
        // The helpers append to a vector, so the remaining cells are gathered here and joined to
        // the table in one go.
        std::vector<RecordCell<DeliveryLine>> more;
        AddSelfFields(&more);
        more.insert(more.end(), {
                                    Cell::Number(&DeliveryLine::deliveryproductid),
                                    Cell::Number(&DeliveryLine::tradeid),
                                    Cell::Number(&DeliveryLine::customerid),
                                    Cell::Number(&DeliveryLine::includetax),
                                    Cell::Number(&DeliveryLine::productid),
                                    Cell::Number(&DeliveryLine::deliveryid),
                                    Cell::Quantity(&DeliveryLine::reservedNum),
                                    Cell::Quantity(&DeliveryLine::orderedNum),
                                    Cell::Text(&DeliveryLine::compname),
                                    Cell::Text(&DeliveryLine::contactorname),
                                    Cell::Text(&DeliveryLine::deliverytime),
                                    Cell::Text(&DeliveryLine::asstrade),
                                    Cell::Text(&DeliveryLine::deliverypersion),
                                    Cell::Text(&DeliveryLine::arrivetime),
                                    Cell::Number(&DeliveryLine::isarrived),
                                    Cell::Text(&DeliveryLine::expressno),
                                    Cell::Text(&DeliveryLine::comphone),
                                    Cell::Text(&DeliveryLine::sellorpersion),
                                    Cell::Text(&DeliveryLine::expectdeliverytime),
                                });
        AddUnitAndReturnFields(&more);
        // Has to come after both helpers and the insert, since cells put into the vector later
        // would not reach the table.
        c += more;
        return c;
    }();
    return cells;
}

// The table of the read-only line. Delivery data leads and the product follows; quantity, total
// and unit are plain cells here, without the recomputing items and the unit button of
// DeliveryLineCells.
const RecordCells<DeliveryLine>& DeliveryDetailCells()
{
    static const RecordCells<DeliveryLine> cells = [] {
        RecordCells<DeliveryLine> c{
            Cell::Text(&DeliveryLine::deliverytime), Cell::Text(&DeliveryLine::compname),
            Cell::Text(&DeliveryLine::expressno),    Cell::Text(&DeliveryLine::asstrade),
            Cell::Quantity(&DeliveryLine::num),      Cell::Money(&DeliveryLine::totalprice),
            Cell::Text(&DeliveryLine::arrivetime),   Cell::Text(&DeliveryLine::deliverypersion),
            Cell::Text(&DeliveryLine::productname),  Cell::Text(&DeliveryLine::productno),
            Cell::Text(&DeliveryLine::specs),        Cell::Text(&DeliveryLine::producttype),
            Cell::Text(&DeliveryLine::unit),
        };
        std::vector<RecordCell<DeliveryLine>> more;
        AddSelfFields(&more);
        more.insert(more.end(), {
                                    Cell::Number(&DeliveryLine::deliveryproductid),
                                    Cell::Number(&DeliveryLine::tradeid),
                                    Cell::Number(&DeliveryLine::customerid),
                                    Cell::Number(&DeliveryLine::includetax),
                                    Cell::Number(&DeliveryLine::productid),
                                    Cell::Number(&DeliveryLine::deliveryid),
                                    Cell::Quantity(&DeliveryLine::reservedNum),
                                    Cell::Quantity(&DeliveryLine::orderedNum),
                                    Cell::Text(&DeliveryLine::contactorname),
                                    Cell::Number(&DeliveryLine::isarrived),
                                    Cell::Text(&DeliveryLine::comphone),
                                    Cell::Text(&DeliveryLine::sellorpersion),
                                    Cell::Text(&DeliveryLine::expectdeliverytime),
                                });
        AddUnitAndReturnFields(&more);
        // The unit price is not among the leading columns of this list. It goes last, as cell 49
        // (13 + 13 + 13 + 10 cells precede it), so that GetInfo can still return it.
        more.push_back(Cell::Money(&DeliveryLine::perprice));
        c += more;
        return c;
    }();
    return cells;
}

} // namespace

CMessageRecordDelivery::CMessageRecordDelivery(DeliveryInfo info)
{
    DeliveryCells().Build(this, info);
}

// The index chooses the record that is read, which need not be this one; this record only serves
// to reach it through RecordAt.
void CMessageRecordDelivery::GetInfo(int index, DeliveryInfo* out) const
{
    DeliveryCells().Read(RecordAt(index), out);
}

// Writes through the table that built the cells, so each field lands in the cell GetInfo reads it
// from.
void CMessageRecordDelivery::SetInfo(int index, DeliveryInfo info)
{
    DeliveryCells().Write(RecordAt(index), info);
}

// Static, so the number of cells can be asked for without a record; the first call may be what
// builds the table.
int CMessageRecordDelivery::CellCount()
{
    return DeliveryCells().Count();
}

CMessageRecordDeliveryProduct::CMessageRecordDeliveryProduct(DeliveryProductInfo info)
{
    DeliveryLineCells().Build(this, info);
}

// The record at the index has to be of this class: its cells are read by position, and cell 0 is
// the product name here but the delivery time in a CMessageRecordDeliveryProductDetail.
void CMessageRecordDeliveryProduct::GetInfo(int index, DeliveryProductInfo* out) const
{
    DeliveryLineCells().Read(RecordAt(index), out);
}

// Replaces the whole line, not single fields: to change one value, read the struct with GetInfo,
// alter it and write it back.
void CMessageRecordDeliveryProduct::SetInfo(int index, DeliveryProductInfo info)
{
    DeliveryLineCells().Write(RecordAt(index), info);
}

int CMessageRecordDeliveryProduct::CellCount()
{
    return DeliveryLineCells().Count();
}

CMessageRecordDeliveryProductDetail::CMessageRecordDeliveryProductDetail(DeliveryProductInfo info)
{
    DeliveryDetailCells().Build(this, info);
}

// Reads by the detail order, so it fits only records built by this class, although
// CMessageRecordDeliveryProduct fills the same struct.
void CMessageRecordDeliveryProductDetail::GetInfo(int index, DeliveryProductInfo* out) const
{
    DeliveryDetailCells().Read(RecordAt(index), out);
}

int CMessageRecordDeliveryProductDetail::CellCount()
{
    return DeliveryDetailCells().Count();
}

CMessageRecordFileUpDownStatus::CMessageRecordFileUpDownStatus(FileUpStatusInfo info)
{
    AddText(info.filename);
    // Holds the place of the status, so that cell 1 exists to be written once the transfer reports
    // something.
    AddText({});
}

CMessageRecordFileName::CMessageRecordFileName(QString fileName)
{
    AddText(fileName);
}

// Leaves the caller's string untouched when there is no record at the index or when the pointer is
// null, so a caller that must notice this should clear the string first.
void CMessageRecordFileName::GetInfo(int index, QString* fileName) const
{
    if (const CMessageRecord* record = RecordAt(index); record && fileName)
        *fileName = record->CellText(0);
}

// Registered classes can be made by class name. A record made by its default constructor has no
// cells, as only the constructors that take data add them.
PELTO_REGISTER_RECORD(CMessageRecordDelivery);
PELTO_REGISTER_RECORD(CMessageRecordDeliveryProduct);
PELTO_REGISTER_RECORD(CMessageRecordDeliveryProductDetail);
PELTO_REGISTER_RECORD(CMessageRecordFileUpDownStatus);
PELTO_REGISTER_RECORD(CMessageRecordFileName);
