#include "lists/MessageRecordDeclare.h"

#include "lists/RecordRegistry.h"

#include "lists/BillLineNumberItem.h"
#include "lists/RecordCellKinds.h"

namespace {

using Q = CustomerColumnInfo;
using D = DeclarePriceInfo;
using L = DeclareProductInfo;

const RecordCells<Q>& QuerySetCells()
{
    static const RecordCells<Q> cells{
        Cell::Text(&Q::listctrlcolumnname),
        Cell::Check(&Q::isqueryshow),
        Cell::Text(&Q::databasecolumnname),
        Cell::Number(&Q::listctrlcolumnsid),
    };
    return cells;
}

const RecordCells<D>& DeclareCells()
{
    static const RecordCells<D> cells{
        Cell::Text(&D::declaretitle),
        Cell::DateOrToday(&D::declaretime, DayFormat(), DayFormat()),
        Cell::DateOrToday(&D::declareendtime, DayFormat(), DayFormat()),
        Cell::Text(&D::declarepriceno),
        Cell::Number(&D::declaretotalprice),
        Cell::Text(&D::contactorname),
        Cell::Text(&D::compname),
        Cell::Text(&D::phone),
        Cell::Text(&D::customertype),
        Cell::Text(&D::declarepersion),
        Cell::Text(&D::addpersion),
        Cell::Text(&D::summary),
        Cell::Number(&D::declarepriceid),
        Cell::Number(&D::customerid),
    };
    return cells;
}

constexpr QString L::*kSelfText[] = {
    &L::declareproductself0, &L::declareproductself1, &L::declareproductself2,
    &L::declareproductself3, &L::declareproductself4, &L::declareproductself5,
    &L::declareproductself6, &L::declareproductself7, &L::declareproductself8};
constexpr QString L::*kSelfDate[] = {&L::declareproductself9, &L::declareproductself10,
                                     &L::declareproductself11};

// The product, quantity and extra fields shared by both line classes, from productname to
// the ids, with the number cells made by `number`.
template <class MakeNumber> std::vector<RecordCell<L>> ProductFields(MakeNumber number, bool unitButton)
{
    RecordCell<L> unit = Cell::Text(&L::unit);
    if (unitButton)
        unit = unit.WithButton([](const L& i) { return i.multunit != 0; });
    std::vector<RecordCell<L>> cells{
        Cell::Text(&L::productname),
        Cell::Text(&L::productno),
        Cell::Text(&L::specs),
        Cell::Text(&L::producttype),
        unit,
        number(&L::num),
        number(&L::perprice),
        number(&L::discount),
        number(&L::totalprice),
    };
    for (QString L::*field : kSelfText)
        cells.push_back(Cell::Text(field));
    for (QString L::*field : kSelfDate)
        cells.push_back(Cell::DateText(field, DayFormat(), DateFallback::Empty, DateRewrite::Keep));
    cells.insert(cells.end(), {
                                  Cell::Text(&L::summary),
                                  Cell::Number(&L::declareproductid),
                                  Cell::Number(&L::declarepriceid),
                                  Cell::Number(&L::customerid),
                                  Cell::Number(&L::productid),
                                  Cell::Text(&L::contactorname),
                                  Cell::Text(&L::compname),
                              });
    return cells;
}

// The quotation's own fields, in the order the line lists show them.
std::vector<RecordCell<L>> QuotationFields()
{
    return {Cell::Text(&L::declaretime), Cell::Text(&L::declarepersion), Cell::Text(&L::declareno),
            Cell::Text(&L::declaretitle)};
}

const RecordCells<L>& LineCells()
{
    static const RecordCells<L> cells = [] {
        RecordCells<L> c{};
        c += ProductFields([](double L::*f) { return Cell::NumberItem<CDeclareProductNumberItem>(f); }, true);
        c += QuotationFields();
        c += {
            Cell::Text(&L::picpath),
            Cell::Number(&L::unitid),
            Cell::Number(&L::multunit, g_moneyFormat),
            Cell::Number(&L::multspecs, g_moneyFormat),
            Cell::Money(&L::unitpercent),
            Cell::Money(&L::costprice),
        };
        return c;
    }();
    return cells;
}

const RecordCells<L>& DetailCells()
{
    static const RecordCells<L> cells = [] {
        RecordCells<L> c{};
        c += QuotationFields();
        c += ProductFields([](double L::*f) { return Cell::Money(f); }, false);
        c += {
            Cell::Text(&L::picpath),     Cell::Number(&L::unitid),     Cell::Number(&L::multunit),
            Cell::Number(&L::multspecs), Cell::Money(&L::unitpercent), Cell::Money(&L::costprice),
        };
        return c;
    }();
    return cells;
}

} // namespace

CMessageRecordCustomerQuerySet::CMessageRecordCustomerQuerySet(CustomerColumnInfo info)
{
    QuerySetCells().Build(this, info);
}

void CMessageRecordCustomerQuerySet::GetInfo(int index, CustomerColumnInfo* out) const
{
    QuerySetCells().Read(RecordAt(index), out);
}

int CMessageRecordCustomerQuerySet::CellCount()
{
    return QuerySetCells().Count();
}

CMessageRecordDeclare::CMessageRecordDeclare(DeclarePriceInfo info)
{
    DeclareCells().Build(this, info);
}

void CMessageRecordDeclare::GetInfo(int index, DeclarePriceInfo* out) const
{
    DeclareCells().Read(RecordAt(index), out);
}

void CMessageRecordDeclare::SetInfo(int index, DeclarePriceInfo info)
{
    DeclareCells().Write(RecordAt(index), info);
}

int CMessageRecordDeclare::CellCount()
{
    return DeclareCells().Count();
}

CMessageRecordDelareProduct::CMessageRecordDelareProduct(DeclareProductInfo info)
{
    LineCells().Build(this, info);
}

void CMessageRecordDelareProduct::GetInfo(int index, DeclareProductInfo* out) const
{
    LineCells().Read(RecordAt(index), out);
}

int CMessageRecordDelareProduct::CellCount()
{
    return LineCells().Count();
}

CMessageRecordDelareProductDetail::CMessageRecordDelareProductDetail(DeclareProductInfo info)
{
    DetailCells().Build(this, info);
}

int CMessageRecordDelareProductDetail::CellCount()
{
    return DetailCells().Count();
}

PELTO_REGISTER_RECORD(CMessageRecordCustomerQuerySet);
PELTO_REGISTER_RECORD(CMessageRecordDeclare);
PELTO_REGISTER_RECORD(CMessageRecordDelareProduct);
PELTO_REGISTER_RECORD(CMessageRecordDelareProductDetail);
