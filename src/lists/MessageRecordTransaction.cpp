/*
 * Defines the cells of orders and of their product lines, the latter once for the editor and once
 * for read-only lists. Orders and read-only lines hand a table and a row, or a place in a shared
 * store, to their base, which makes the cells later; editor lines build theirs at once. An order
 * has a plain and a linked table with the same cell positions, and its linked flag decides which
 * one reads and writes it. Cell numbers follow from list order throughout, so inserting a cell
 * moves all those after it.
 */
#include "lists/MessageRecordTransaction.h"

#include "lists/RecordRegistry.h"

#include "data/SalesHelpers.h"

#include "lists/BillLineNumberItem.h"
#include "lists/BillLineUnit.h"
#include "lists/RecordCellKinds.h"
#include "lists/RecordCellRules.h"

namespace {

using T = TransactionInfo;
using TradeLine = TransactionProductInfo;

// The order's date cells share one fallback and one rewrite rule here; only field and format vary,
// such as the day for donetime and the second for recordtime.
RecordCell<T> TradeDate(QString T::*field, const QString& format)
{
    return Cell::DateText(field, format, DateFallback::Empty, DateRewrite::Keep);
}

// The cells of an order; `linked` as the order lists show them: the delivery, payment and audit
// states are links, red while not done (the audit always).
RecordCells<T> MakeTransactionCells(bool linked)
{
    // The three state cells are prepared once so that the plain and linked forms keep the same
    // texts. A flag of 0 gives the first label, so isdelivery 0 shows "未发完", and the same test for
    // 0 below makes its link red.
    const RecordCell<T> delivery =
        Cell::Label2(&T::isdelivery, QStringLiteral("未发完"), QStringLiteral("已完成"));
    const RecordCell<T> payment =
        Cell::Label2(&T::ispaid, QStringLiteral("未收款"), QStringLiteral("已收款"));
    // No field stands behind this cell: every order shows the same text, and no audit state comes
    // back through GetInfo.
    const RecordCell<T> audit = Cell::Fixed<T>(QStringLiteral("未提交审核"));
    // Both forms return the same number of cells in the same order, so a cell number holds whether
    // or not the order is linked.
    return {
        TradeDate(&T::donetime, DayFormat()),
        Cell::Text(&T::selltitle),
        Cell::Text(&T::sellno),
        linked ? CellRule::Linked<T>(delivery, [](const T& i) { return i.isdelivery == 0; }) : delivery,
        linked ? CellRule::Linked<T>(payment, [](const T& i) { return i.ispaid == 0; }) : payment,
        linked ? CellRule::Linked<T>(audit, [](const T&) { return true; }) : audit,
        Cell::Money(&T::doneprice),
        // What the order received as its receipts show (read with the row, never stored).
        Cell::Money(&T::received),
        // Still outstanding: always made from the two amounts; read back as yingshouprice.
        Cell::Custom<T>(
            [](CMessageRecord* r, const T& i) -> ReportRecordItem* {
                // Making and rewriting the cell call the same function, so a SetInfo that changes
                // the amounts renews this figure too. Change one without the other and a row would
                // show different sums before and after an edit.
                return r->AddMoney(TransactionOutstanding(i));
            },
            [](const CMessageRecord* r, int c, T* o) { o->yingshouprice = r->CellNumber(c); },
            [](CMessageRecord* r, int c, const T& i) { r->SetCellNumber(c, TransactionOutstanding(i)); }),
        Cell::Money(&T::totalprofits),
        Cell::CodeLabel(&T::tradestatus,
                        {QStringLiteral("处理中"), QStringLiteral("完成"), QStringLiteral("终止")}),
        Cell::Text(&T::contactorname),
        Cell::Text(&T::compname),
        Cell::Text(&T::compphone),
        Cell::Text(&T::fax),
        Cell::Text(&T::addr),
        Cell::Quantity(&T::productnum),
        Cell::Money(&T::checkedmoney),
        Cell::Money(&T::needcheckmoney),
        TradeDate(&T::recordtime, SecondFormat()),
        Cell::Label2(&T::isreturn, QStringLiteral("无退货"), QStringLiteral("有退货")),
        Cell::Text(&T::seller),
        Cell::Text(&T::processor),
        Cell::Text(&T::summary),
        Cell::Text(&T::selfdef0),
        Cell::Text(&T::selfdef1),
        Cell::Text(&T::selfdef2),
        Cell::Text(&T::selfdef3),
        TradeDate(&T::selfdef4, DayFormat()),
        TradeDate(&T::selfdef5, DayFormat()),
        Cell::Number(&T::transactionid),
        Cell::Number(&T::customerid),
    };
}

// The bool parameter lets this function itself be passed to CellsOfRecordAt, which GetInfo and
// SetInfo use to get the table that fits a record.
const RecordCells<T>& TransactionCells(bool linked)
{
    return CellRule::PlainOrLinked<T, MakeTransactionCells>(linked);
}

// Both line tables walk these arrays, so the order here fixes the cell order in the editor and in
// the read-only lists alike. The fields are split by how they are shown: selfdef9 to selfdef11 are
// strings as well, but hold dates.
constexpr QString TradeLine::*kTradeSelfText[] = {
    &TradeLine::selfdef0, &TradeLine::selfdef1, &TradeLine::selfdef2,
    &TradeLine::selfdef3, &TradeLine::selfdef4, &TradeLine::selfdef5,
    &TradeLine::selfdef6, &TradeLine::selfdef7, &TradeLine::selfdef8};
constexpr QString TradeLine::*kTradeSelfDate[] = {&TradeLine::selfdef9, &TradeLine::selfdef10,
                                                  &TradeLine::selfdef11};
// Costs and incomes are button cells in the editor and plain money cells in the read-only table.
constexpr double TradeLine::*kSelfCost[] = {&TradeLine::selfcost0, &TradeLine::selfcost1,
                                            &TradeLine::selfcost2, &TradeLine::selfcost3,
                                            &TradeLine::selfcost4, &TradeLine::selfcost5};
constexpr double TradeLine::*kSelfRecv[] = {&TradeLine::selfrecv0, &TradeLine::selfrecv1,
                                            &TradeLine::selfrecv2, &TradeLine::selfrecv3,
                                            &TradeLine::selfrecv4, &TradeLine::selfrecv5};

// Same date rules as TradeDate, with the format fixed to the day.
RecordCell<TradeLine> LineDate(QString TradeLine::*field)
{
    return Cell::DateText(field, DayFormat(), DateFallback::Empty, DateRewrite::Keep);
}

// Table of an editable line, 58 cells in all. The fixed part fills cells 0 to 8, the self-defined
// texts 9 to 17, the dates 18 to 20, the summary 21, costs 22 to 27, incomes 28 to 33, and the
// remaining fields 34 to 57.
const RecordCells<TradeLine>& TradeLineCells()
{
    // The lambda is called on the spot, so the loops run once, when the static is initialised, and
    // the finished table is const from then on.
    static const RecordCells<TradeLine> cells = [] {
        using Item = CTradeProductNumberItem;
        // The figures that take part in the line's sum are made as CTradeProductNumberItem, which
        // a plain number cell would not replace: editing them recomputes the line. The unit gets
        // its button only when multunit is not 0.
        RecordCells<TradeLine> c{
            Cell::Text(&TradeLine::productname),
            Cell::Text(&TradeLine::productno),
            Cell::Text(&TradeLine::specs),
            Cell::Text(&TradeLine::producttype),
            Cell::UnitText(&TradeLine::unit).WithButton([](const TradeLine& i) { return i.multunit != 0; }),
            Cell::NumberItem<Item>(&TradeLine::num),
            Cell::AmountItem<Item>(&TradeLine::perprice),
            Cell::NumberItem<Item>(&TradeLine::discount),
            Cell::AmountItem<Item>(&TradeLine::totalprice),
        };
        // The loops cannot stand inside the initializer list, so the rest is gathered here and
        // appended after the fixed cells in one go.
        std::vector<RecordCell<TradeLine>> more;
        for (QString TradeLine::*field : kTradeSelfText)
            more.push_back(Cell::Text(field));
        for (QString TradeLine::*field : kTradeSelfDate)
            more.push_back(LineDate(field));
        more.push_back(Cell::Text(&TradeLine::summary));
        for (double TradeLine::*field : kSelfCost)
            more.push_back(Cell::AmountItem<Item>(field).WithButton());
        for (double TradeLine::*field : kSelfRecv)
            more.push_back(Cell::AmountItem<Item>(field).WithButton());
        // These cells keep the ids, the order's data, the unit and the return figures with the
        // line, so that GetInfo can hand them back after an edit.
        more.insert(more.end(), {
                                    Cell::Number(&TradeLine::transactionproductid),
                                    Cell::Number(&TradeLine::tradeid),
                                    Cell::Number(&TradeLine::customerid),
                                    Cell::Text(&TradeLine::sellor),
                                    Cell::Text(&TradeLine::selltitle),
                                    Cell::Text(&TradeLine::sellno),
                                    Cell::Text(&TradeLine::compname),
                                    Cell::Text(&TradeLine::contactor),
                                    Cell::Text(&TradeLine::selltime),
                                    Cell::Text(&TradeLine::pricename),
                                    Cell::Number(&TradeLine::productid),
                                    Cell::Money(&TradeLine::profits),
                                    Cell::Quantity(&TradeLine::tichengpercent),
                                    Cell::Money(&TradeLine::basecost0),
                                    Cell::Text(&TradeLine::picpath),
                                    Cell::Number(&TradeLine::unitid),
                                    Cell::Number(&TradeLine::multunit),
                                    Cell::Number(&TradeLine::multspecs),
                                    Cell::Quantity(&TradeLine::unitpercent),
                                    Cell::Number(&TradeLine::type),
                                    Cell::Quantity(&TradeLine::returnnum),
                                    Cell::Money(&TradeLine::returnperprice),
                                    Cell::Quantity(&TradeLine::returndiscount),
                                    Cell::Money(&TradeLine::returntotalprice),
                                });
        c += more;
        return c;
    }();
    return cells;
}

// Table of a read-only line, 38 cells: 13 fixed ones, then the self-defined texts, dates, summary,
// costs and incomes from cell 13 on. Its numbers do not match the editor's: cell 5 is the unit
// price here but the quantity there. It has no id cells; the ids stay in the stored row.
const RecordCells<TradeLine>& TradeDetailCells()
{
    static const RecordCells<TradeLine> cells = [] {
        RecordCells<TradeLine> c{
            Cell::Text(&TradeLine::selltime),    Cell::Text(&TradeLine::selltitle),
            Cell::Text(&TradeLine::sellno),      Cell::Text(&TradeLine::sellor),
            Cell::Text(&TradeLine::compname),    Cell::Money(&TradeLine::perprice),
            Cell::Quantity(&TradeLine::num),     Cell::Money(&TradeLine::totalprice),
            Cell::Text(&TradeLine::productname), Cell::Text(&TradeLine::productno),
            Cell::Text(&TradeLine::specs),       Cell::Text(&TradeLine::producttype),
            Cell::Text(&TradeLine::unit),
        };
        std::vector<RecordCell<TradeLine>> more;
        for (QString TradeLine::*field : kTradeSelfText)
            more.push_back(Cell::Text(field));
        for (QString TradeLine::*field : kTradeSelfDate)
            more.push_back(LineDate(field));
        more.push_back(Cell::Text(&TradeLine::summary));
        for (double TradeLine::*field : kSelfCost)
            more.push_back(Cell::Money(field));
        for (double TradeLine::*field : kSelfRecv)
            more.push_back(Cell::Money(field));
        c += more;
        return c;
    }();
    return cells;
}

} // namespace

// An order starts with the plain table; ShowStateLinks changes that later.
CMessageRecordTransaction::CMessageRecordTransaction(TransactionInfo info)
    : CStoredRowRecord(TransactionCells(false), std::move(info))
{
}

// The record takes a share in the store, because its cells are made from the row only later,
// perhaps after the caller has let go of the store.
CMessageRecordTransaction::CMessageRecordTransaction(std::shared_ptr<const TransactionRowStore> store,
                                                     int row)
    : CStoredRowRecord(TransactionCells(false), std::move(store), row)
{
}

// The record at index need not be this one and may differ from it in being linked, so the table is
// chosen for that record and not by this record's own flag.
void CMessageRecordTransaction::GetInfo(int index, TransactionInfo* out) const
{
    CellRule::CellsOfRecordAt<CMessageRecordTransaction>(this, index, TransactionCells)
        .Read(RecordAt(index), out);
}

// Writing with the plain table would rewrite the state cells of a linked order as ordinary labels,
// so the choice of table matters even more here than in GetInfo.
void CMessageRecordTransaction::SetInfo(int index, TransactionInfo info)
{
    CellRule::CellsOfRecordAt<CMessageRecordTransaction>(this, index, TransactionCells)
        .Write(RecordAt(index), info);
}

// Either table would do, as both have the same count.
int CMessageRecordTransaction::CellCount()
{
    return TransactionCells(false).Count();
}

// Both steps are needed: the flag tells later GetInfo and SetInfo calls which table fits, and
// MakeCellsBy hands the linked table to the base for making the cells.
void CMessageRecordTransaction::ShowStateLinks()
{
    m_linked = true;
    MakeCellsBy(TransactionCells(true));
}

// All cells are built right away from info; no row is stored behind them, so afterwards the cells
// are the only copy of the line and edits live there.
CMessageRecordTradeProduct::CMessageRecordTradeProduct(TransactionProductInfo info)
{
    TradeLineCells().Build(this, info);
}

void CMessageRecordTradeProduct::GetInfo(int index, TransactionProductInfo* out) const
{
    TradeLineCells().Read(RecordAt(index), out);
}

void CMessageRecordTradeProduct::SetInfo(int index, TransactionProductInfo info)
{
    TradeLineCells().Write(RecordAt(index), info);
}

int CMessageRecordTradeProduct::CellCount()
{
    return TradeLineCells().Count();
}

CMessageRecordTradeProductDetail::CMessageRecordTradeProductDetail(TransactionProductInfo info)
    : CStoredRowRecord(TradeDetailCells(), std::move(info))
{
}

CMessageRecordTradeProductDetail::CMessageRecordTradeProductDetail(
    std::shared_ptr<const TradeLineRowStore> store, int row)
    : CStoredRowRecord(TradeDetailCells(), std::move(store), row)
{
}

int CMessageRecordTradeProductDetail::CellCount()
{
    return TradeDetailCells().Count();
}

// Registration lets a record be made from its class name alone. That goes through the default
// constructor, so such a record has no row and no cells yet.
PELTO_REGISTER_RECORD(CMessageRecordTransaction);
PELTO_REGISTER_RECORD(CMessageRecordTradeProduct);
PELTO_REGISTER_RECORD(CMessageRecordTradeProductDetail);
