#include "lists/MessageRecordDelivery.h"

#include "lists/RecordRegistry.h"

#include "lists/BillLineNumberItem.h"
#include "lists/RecordCellKinds.h"

namespace {

using D = DeliveryInfo;
using L = DeliveryProductInfo;

const RecordCells<D>& DeliveryCells()
{
    static const RecordCells<D> cells{
        Cell::Text(&D::expectdeliverytime),
        Cell::Text(&D::deliverytime),
        Cell::Text(&D::recvname),
        Cell::Text(&D::asstradetitle),
        Cell::Text(&D::contactorname),
        Cell::Text(&D::contactorphone),
        Cell::Text(&D::fax),
        Cell::Text(&D::recvaddr),
        Cell::Money(&D::deliveryproductvalue),
        Cell::Money(&D::deliveryproductnum),
        Cell::Text(&D::deliverypersion),
        Cell::Text(&D::deliveryphone),
        Cell::Text(&D::expectarrivetime),
        Cell::Text(&D::arrivetime),
        Cell::Text(&D::deliverymethod),
        Cell::Text(&D::sendno),
        Cell::Text(&D::expresscompname),
        Cell::Text(&D::deliverno),
        Cell::Money(&D::fees),
        Cell::Text(&D::addpersion),
        Cell::Text(&D::summary),
        Cell::Number(&D::deliveryid),
        Cell::Number(&D::customerid),
        Cell::Number(&D::tradeid),
    };
    return cells;
}

constexpr QString L::*kSelfText[] = {&L::selfdef0, &L::selfdef1, &L::selfdef2, &L::selfdef3, &L::selfdef4,
                                     &L::selfdef5, &L::selfdef6, &L::selfdef7, &L::selfdef8};
constexpr QString L::*kSelfDate[] = {&L::selfdef9, &L::selfdef10, &L::selfdef11};

void AddSelfFields(std::vector<RecordCell<L>>* cells)
{
    for (QString L::*field : kSelfText)
        cells->push_back(Cell::Text(field));
    for (QString L::*field : kSelfDate)
        cells->push_back(Cell::DateText(field, DayFormat(), DateFallback::Empty, DateRewrite::Keep));
    cells->push_back(Cell::Text(&L::summary));
}

// The unit and return fields that both line classes end with.
void AddUnitAndReturnFields(std::vector<RecordCell<L>>* cells)
{
    cells->insert(cells->end(), {
                                    Cell::Text(&L::picpath),
                                    Cell::Number(&L::unitid),
                                    Cell::Number(&L::multunit),
                                    Cell::Number(&L::multspecs),
                                    Cell::Money(&L::unitpercent),
                                    Cell::Number(&L::type),
                                    Cell::Money(&L::returnnum),
                                    Cell::Money(&L::returnperprice),
                                    Cell::Money(&L::returndiscount),
                                    Cell::Money(&L::returntotalprice),
                                });
}

const RecordCells<L>& LineCells()
{
    static const RecordCells<L> cells = [] {
        using Item = CDeliveryProductNumberItem;
        RecordCells<L> c{
            Cell::Text(&L::productname),
            Cell::Text(&L::productno),
            Cell::Text(&L::specs),
            Cell::Text(&L::producttype),
            Cell::Text(&L::unit).WithButton([](const L& i) { return i.multunit != 0; }),
            Cell::NumberItem<Item>(&L::num),
            Cell::NumberItem<Item>(&L::perprice),
            Cell::NumberItem<Item>(&L::totalprice),
        };
        std::vector<RecordCell<L>> more;
        AddSelfFields(&more);
        more.insert(more.end(), {
                                    Cell::Number(&L::deliveryproductid),
                                    Cell::Number(&L::tradeid),
                                    Cell::Number(&L::customerid),
                                    Cell::Number(&L::includetax),
                                    Cell::Number(&L::productid),
                                    Cell::Number(&L::deliveryid),
                                    Cell::Money(&L::reservedNum),
                                    Cell::Money(&L::orderedNum),
                                    Cell::Text(&L::compname),
                                    Cell::Text(&L::contactorname),
                                    Cell::Text(&L::deliverytime),
                                    Cell::Text(&L::asstrade),
                                    Cell::Text(&L::deliverypersion),
                                    Cell::Text(&L::arrivetime),
                                    Cell::Number(&L::isarrived),
                                    Cell::Text(&L::expressno),
                                    Cell::Text(&L::comphone),
                                    Cell::Text(&L::sellorpersion),
                                    Cell::Text(&L::expectdeliverytime),
                                });
        AddUnitAndReturnFields(&more);
        c += more;
        return c;
    }();
    return cells;
}

const RecordCells<L>& DetailCells()
{
    static const RecordCells<L> cells = [] {
        RecordCells<L> c{
            Cell::Text(&L::deliverytime), Cell::Text(&L::compname),
            Cell::Text(&L::expressno),    Cell::Text(&L::asstrade),
            Cell::Money(&L::num),         Cell::Money(&L::totalprice),
            Cell::Text(&L::arrivetime),   Cell::Text(&L::deliverypersion),
            Cell::Text(&L::productname),  Cell::Text(&L::productno),
            Cell::Text(&L::specs),        Cell::Text(&L::producttype),
            Cell::Text(&L::unit),
        };
        std::vector<RecordCell<L>> more;
        AddSelfFields(&more);
        more.insert(more.end(), {
                                    Cell::Number(&L::deliveryproductid),
                                    Cell::Number(&L::tradeid),
                                    Cell::Number(&L::customerid),
                                    Cell::Number(&L::includetax),
                                    Cell::Number(&L::productid),
                                    Cell::Number(&L::deliveryid),
                                    Cell::Money(&L::reservedNum),
                                    Cell::Money(&L::orderedNum),
                                    Cell::Text(&L::contactorname),
                                    Cell::Number(&L::isarrived),
                                    Cell::Text(&L::comphone),
                                    Cell::Text(&L::sellorpersion),
                                    Cell::Text(&L::expectdeliverytime),
                                });
        AddUnitAndReturnFields(&more);
        more.push_back(Cell::Money(&L::perprice));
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

void CMessageRecordDelivery::GetInfo(int index, DeliveryInfo* out) const
{
    DeliveryCells().Read(RecordAt(index), out);
}

void CMessageRecordDelivery::SetInfo(int index, DeliveryInfo info)
{
    DeliveryCells().Write(RecordAt(index), info);
}

int CMessageRecordDelivery::CellCount()
{
    return DeliveryCells().Count();
}

CMessageRecordDeliveryProduct::CMessageRecordDeliveryProduct(DeliveryProductInfo info)
{
    LineCells().Build(this, info);
}

void CMessageRecordDeliveryProduct::GetInfo(int index, DeliveryProductInfo* out) const
{
    LineCells().Read(RecordAt(index), out);
}

void CMessageRecordDeliveryProduct::SetInfo(int index, DeliveryProductInfo info)
{
    LineCells().Write(RecordAt(index), info);
}

int CMessageRecordDeliveryProduct::CellCount()
{
    return LineCells().Count();
}

CMessageRecordDeliveryProductDetail::CMessageRecordDeliveryProductDetail(DeliveryProductInfo info)
{
    DetailCells().Build(this, info);
}

void CMessageRecordDeliveryProductDetail::GetInfo(int index, DeliveryProductInfo* out) const
{
    DetailCells().Read(RecordAt(index), out);
}

int CMessageRecordDeliveryProductDetail::CellCount()
{
    return DetailCells().Count();
}

CMessageRecordFileUpDownStatus::CMessageRecordFileUpDownStatus(FileUpStatusInfo info)
{
    AddText(info.filename);
    AddText({});
}

CMessageRecordFileName::CMessageRecordFileName(QString fileName)
{
    AddText(fileName);
}

void CMessageRecordFileName::GetInfo(int index, QString* fileName) const
{
    if (const CMessageRecord* record = RecordAt(index); record && fileName)
        *fileName = record->CellText(0);
}

PELTO_REGISTER_RECORD(CMessageRecordDelivery);
PELTO_REGISTER_RECORD(CMessageRecordDeliveryProduct);
PELTO_REGISTER_RECORD(CMessageRecordDeliveryProductDetail);
PELTO_REGISTER_RECORD(CMessageRecordFileUpDownStatus);
PELTO_REGISTER_RECORD(CMessageRecordFileName);
