/*
 * Lays out three kinds of rows: the settings of customer query columns, quotations, and the
 * product lines of quotations. The product lines come in two layouts put together from the same
 * two field groups: the line list starts with the product and uses number items, while the detail
 * list starts with the quotation's own fields and uses plain cells. Each class passes its info
 * through its own static table, so a field moved in a shared group moves in both line layouts.
 */
#include "lists/MessageRecordDeclare.h"

#include "lists/RecordRegistry.h"

#include "lists/BillLineNumberItem.h"
#include "lists/RecordCellKinds.h"

namespace {

using QueryColumn = CustomerColumnInfo;
using Quote = DeclarePriceInfo;
using QuoteLine = DeclareProductInfo;

const RecordCells<QueryColumn>& QuerySetCells()
{
    // isqueryshow, the check box in cell 1, is the sole cell here that is not text or the id.
    static const RecordCells<QueryColumn> cells{
        Cell::Text(&QueryColumn::listctrlcolumnname),
        Cell::Check(&QueryColumn::isqueryshow),
        Cell::Text(&QueryColumn::databasecolumnname),
        Cell::Number(&QueryColumn::listctrlcolumnsid),
    };
    return cells;
}

const RecordCells<Quote>& DeclareCells()
{
    // The total is cell 4; the quotation's id and the customer's id close the row in cells 12 and
    // 13.
    static const RecordCells<Quote> cells{
        Cell::Text(&Quote::declaretitle),
        Cell::DateOrToday(&Quote::declaretime, DayFormat(), DayFormat()),
        Cell::DateOrToday(&Quote::declareendtime, DayFormat(), DayFormat()),
        Cell::Text(&Quote::declarepriceno),
        Cell::Money(&Quote::declaretotalprice),
        Cell::Text(&Quote::contactorname),
        Cell::Text(&Quote::compname),
        Cell::Text(&Quote::phone),
        Cell::Text(&Quote::customertype),
        Cell::Text(&Quote::declarepersion),
        Cell::Text(&Quote::addpersion),
        Cell::Text(&Quote::summary),
        Cell::Number(&Quote::declarepriceid),
        Cell::Number(&Quote::customerid),
    };
    return cells;
}

// The twelve extra fields are split by kind: 0 to 8 are text and 9 to 11 dates. ProductFields adds
// the text cells first, so numeric order is kept.
constexpr QString QuoteLine::*kQuoteSelfText[] = {
    &QuoteLine::declareproductself0, &QuoteLine::declareproductself1, &QuoteLine::declareproductself2,
    &QuoteLine::declareproductself3, &QuoteLine::declareproductself4, &QuoteLine::declareproductself5,
    &QuoteLine::declareproductself6, &QuoteLine::declareproductself7, &QuoteLine::declareproductself8};
constexpr QString QuoteLine::*kQuoteSelfDate[] = {
    &QuoteLine::declareproductself9, &QuoteLine::declareproductself10, &QuoteLine::declareproductself11};

// The product, quantity and extra fields shared by both line classes, from productname to
// the ids, with the quantity and discount cells made by `number` and the price and total by
// `amount`.
template <class MakeNumber, class MakeAmount>
std::vector<RecordCell<QuoteLine>> ProductFields(MakeNumber number, MakeAmount amount, bool unitButton)
{
    RecordCell<QuoteLine> unit = Cell::Text(&QuoteLine::unit);
    // The button depends on the row: a line whose multunit is 0 gets none. The detail list passes
    // false and has no unit buttons at all.
    if (unitButton)
        unit = unit.WithButton([](const QuoteLine& i) { return i.multunit != 0; });
    std::vector<RecordCell<QuoteLine>> cells{
        Cell::Text(&QuoteLine::productname),
        Cell::Text(&QuoteLine::productno),
        Cell::Text(&QuoteLine::specs),
        Cell::Text(&QuoteLine::producttype),
        unit,
        number(&QuoteLine::num),
        amount(&QuoteLine::perprice),
        number(&QuoteLine::discount),
        amount(&QuoteLine::totalprice),
    };
    for (QString QuoteLine::*field : kQuoteSelfText)
        cells.push_back(Cell::Text(field));
    for (QString QuoteLine::*field : kQuoteSelfDate)
        cells.push_back(Cell::DateText(field, DayFormat(), DateFallback::Empty, DateRewrite::Keep));
    // With 9 leading cells, 9 texts and 3 dates before it, summary is cell 21 of the group and
    // compname, the last, cell 27.
    cells.insert(cells.end(), {
                                  Cell::Text(&QuoteLine::summary),
                                  Cell::Number(&QuoteLine::declareproductid),
                                  Cell::Number(&QuoteLine::declarepriceid),
                                  Cell::Number(&QuoteLine::customerid),
                                  Cell::Number(&QuoteLine::productid),
                                  Cell::Text(&QuoteLine::contactorname),
                                  Cell::Text(&QuoteLine::compname),
                              });
    return cells;
}

// The quotation's own fields, in the order the line lists show them.
std::vector<RecordCell<QuoteLine>> QuotationFields()
{
    // declaretime is a plain text cell here, whereas the quotation list formats it as a date.
    return {Cell::Text(&QuoteLine::declaretime), Cell::Text(&QuoteLine::declarepersion),
            Cell::Text(&QuoteLine::declareno), Cell::Text(&QuoteLine::declaretitle)};
}

const RecordCells<QuoteLine>& QuoteLineCells()
{
    // The lambda runs once, when the static is initialised; appending on each call would add the
    // cells again.
    static const RecordCells<QuoteLine> cells = [] {
        RecordCells<QuoteLine> c{};
        // Both makers produce CDeclareProductNumberItem cells, for the quantity and discount on
        // one side and the price and total on the other.
        c += ProductFields(
            [](double QuoteLine::*f) { return Cell::NumberItem<CDeclareProductNumberItem>(f); },
            [](double QuoteLine::*f) { return Cell::AmountItem<CDeclareProductNumberItem>(f); }, true);
        c += QuotationFields();
        // These follow the 28 product cells and the 4 quotation cells, so picpath is cell 32 and
        // costprice cell 37.
        c += {
            Cell::Text(&QuoteLine::picpath),
            Cell::Number(&QuoteLine::unitid),
            Cell::Number(&QuoteLine::multunit, g_moneyFormat),
            Cell::Number(&QuoteLine::multspecs, g_moneyFormat),
            Cell::Quantity(&QuoteLine::unitpercent),
            Cell::Money(&QuoteLine::costprice),
        };
        return c;
    }();
    return cells;
}

const RecordCells<QuoteLine>& QuoteDetailCells()
{
    static const RecordCells<QuoteLine> cells = [] {
        RecordCells<QuoteLine> c{};
        // Putting the quotation first shifts the product cells by 4: num is cell 9 here and cell 5
        // in the other layout. From picpath on, the two layouts agree again.
        c += QuotationFields();
        c += ProductFields([](double QuoteLine::*f) { return Cell::Quantity(f); },
                           [](double QuoteLine::*f) { return Cell::Money(f); }, false);
        c += {
            Cell::Text(&QuoteLine::picpath),         Cell::Number(&QuoteLine::unitid),
            Cell::Number(&QuoteLine::multunit),      Cell::Number(&QuoteLine::multspecs),
            Cell::Quantity(&QuoteLine::unitpercent), Cell::Money(&QuoteLine::costprice),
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
    QuoteLineCells().Build(this, info);
}

void CMessageRecordDelareProduct::GetInfo(int index, DeclareProductInfo* out) const
{
    // Uses the line layout; a detail row has its fields in other cells and would be misread
    // through this table.
    QuoteLineCells().Read(RecordAt(index), out);
}

int CMessageRecordDelareProduct::CellCount()
{
    return QuoteLineCells().Count();
}

CMessageRecordDelareProductDetail::CMessageRecordDelareProductDetail(DeclareProductInfo info)
{
    QuoteDetailCells().Build(this, info);
}

int CMessageRecordDelareProductDetail::CellCount()
{
    return QuoteDetailCells().Count();
}

PELTO_REGISTER_RECORD(CMessageRecordCustomerQuerySet);
PELTO_REGISTER_RECORD(CMessageRecordDeclare);
PELTO_REGISTER_RECORD(CMessageRecordDelareProduct);
PELTO_REGISTER_RECORD(CMessageRecordDelareProductDetail);
