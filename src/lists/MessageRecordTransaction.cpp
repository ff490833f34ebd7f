#include "lists/MessageRecordTransaction.h"

#include "lists/RecordRegistry.h"

#include "lists/BillLineNumberItem.h"
#include "lists/RecordCellKinds.h"

namespace {

using T = TransactionInfo;
using L = TransactionProductInfo;

RecordCell<T> TradeDate(QString T::*field, const QString& format)
{
    return Cell::DateText(field, format, DateFallback::Empty, DateRewrite::Keep);
}

const RecordCells<T>& TransactionCells()
{
    static const RecordCells<T> cells{
        TradeDate(&T::donetime, DayFormat()),
        Cell::Text(&T::selltitle),
        Cell::Text(&T::sellno),
        Cell::Label2(&T::isdelivery, QStringLiteral("未发完"), QStringLiteral("已完成")),
        Cell::Label2(&T::ispaid, QStringLiteral("未收款"), QStringLiteral("已收款")),
        Cell::Fixed<T>(QStringLiteral("未提交审核")),
        Cell::Money(&T::doneprice),
        Cell::Money(&T::areadyrecvprice),
        // Still outstanding: built from the two amounts, read and rewritten as yingshouprice.
        Cell::Custom<T>([](CMessageRecord* r, const T& i)
                            -> ReportRecordItem* { return r->AddMoney(i.doneprice - i.areadyrecvprice); },
                        [](const CMessageRecord* r, int c, T* o) { o->yingshouprice = r->CellNumber(c); },
                        [](CMessageRecord* r, int c, const T& i) { r->SetCellNumber(c, i.yingshouprice); }),
        Cell::Money(&T::totalprofits),
        Cell::CodeLabel(&T::tradestatus,
                        {QStringLiteral("处理中"), QStringLiteral("完成"), QStringLiteral("终止")}),
        Cell::Text(&T::contactorname),
        Cell::Text(&T::compname),
        Cell::Text(&T::compphone),
        Cell::Text(&T::fax),
        Cell::Text(&T::addr),
        Cell::Money(&T::productnum),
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
    return cells;
}

constexpr QString L::*kSelfText[] = {&L::selfdef0, &L::selfdef1, &L::selfdef2, &L::selfdef3, &L::selfdef4,
                                     &L::selfdef5, &L::selfdef6, &L::selfdef7, &L::selfdef8};
constexpr QString L::*kSelfDate[] = {&L::selfdef9, &L::selfdef10, &L::selfdef11};
constexpr double L::*kSelfCost[] = {&L::selfcost0, &L::selfcost1, &L::selfcost2,
                                    &L::selfcost3, &L::selfcost4, &L::selfcost5};
constexpr double L::*kSelfRecv[] = {&L::selfrecv0, &L::selfrecv1, &L::selfrecv2,
                                    &L::selfrecv3, &L::selfrecv4, &L::selfrecv5};

RecordCell<L> LineDate(QString L::*field)
{
    return Cell::DateText(field, DayFormat(), DateFallback::Empty, DateRewrite::Keep);
}

const RecordCells<L>& LineCells()
{
    static const RecordCells<L> cells = [] {
        using Item = CTradeProductNumberItem;
        RecordCells<L> c{
            Cell::Text(&L::productname),
            Cell::Text(&L::productno),
            Cell::Text(&L::specs),
            Cell::Text(&L::producttype),
            Cell::Text(&L::unit).WithButton([](const L& i) { return i.multunit != 0; }),
            Cell::NumberItem<Item>(&L::num),
            Cell::NumberItem<Item>(&L::perprice),
            Cell::NumberItem<Item>(&L::discount),
            Cell::NumberItem<Item>(&L::totalprice),
        };
        std::vector<RecordCell<L>> more;
        for (QString L::*field : kSelfText)
            more.push_back(Cell::Text(field));
        for (QString L::*field : kSelfDate)
            more.push_back(LineDate(field));
        more.push_back(Cell::Text(&L::summary));
        for (double L::*field : kSelfCost)
            more.push_back(Cell::NumberItem<Item>(field).WithButton());
        for (double L::*field : kSelfRecv)
            more.push_back(Cell::NumberItem<Item>(field).WithButton());
        more.insert(more.end(), {
                                    Cell::Number(&L::transactionproductid),
                                    Cell::Number(&L::tradeid),
                                    Cell::Number(&L::customerid),
                                    Cell::Text(&L::sellor),
                                    Cell::Text(&L::selltitle),
                                    Cell::Text(&L::sellno),
                                    Cell::Text(&L::compname),
                                    Cell::Text(&L::contactor),
                                    Cell::Text(&L::selltime),
                                    Cell::Text(&L::pricename),
                                    Cell::Number(&L::productid),
                                    Cell::Money(&L::profits),
                                    Cell::Money(&L::tichengpercent),
                                    Cell::Money(&L::basecost0),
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
        c += more;
        return c;
    }();
    return cells;
}

const RecordCells<L>& DetailCells()
{
    static const RecordCells<L> cells = [] {
        RecordCells<L> c{
            Cell::Text(&L::selltime),  Cell::Text(&L::selltitle),   Cell::Text(&L::sellno),
            Cell::Text(&L::sellor),    Cell::Text(&L::compname),    Cell::Money(&L::perprice),
            Cell::Money(&L::num),      Cell::Money(&L::totalprice), Cell::Text(&L::productname),
            Cell::Text(&L::productno), Cell::Text(&L::specs),       Cell::Text(&L::producttype),
            Cell::Text(&L::unit),
        };
        std::vector<RecordCell<L>> more;
        for (QString L::*field : kSelfText)
            more.push_back(Cell::Text(field));
        for (QString L::*field : kSelfDate)
            more.push_back(LineDate(field));
        more.push_back(Cell::Text(&L::summary));
        for (double L::*field : kSelfCost)
            more.push_back(Cell::Money(field));
        for (double L::*field : kSelfRecv)
            more.push_back(Cell::Money(field));
        c += more;
        return c;
    }();
    return cells;
}

} // namespace

CMessageRecordTransaction::CMessageRecordTransaction(TransactionInfo info)
{
    TransactionCells().Build(this, info);
}

void CMessageRecordTransaction::GetInfo(int index, TransactionInfo* out) const
{
    TransactionCells().Read(RecordAt(index), out);
}

void CMessageRecordTransaction::SetInfo(int index, TransactionInfo info)
{
    TransactionCells().Write(RecordAt(index), info);
}

int CMessageRecordTransaction::CellCount()
{
    return TransactionCells().Count();
}

CMessageRecordTradeProduct::CMessageRecordTradeProduct(TransactionProductInfo info)
{
    LineCells().Build(this, info);
}

void CMessageRecordTradeProduct::GetInfo(int index, TransactionProductInfo* out) const
{
    LineCells().Read(RecordAt(index), out);
}

void CMessageRecordTradeProduct::SetInfo(int index, TransactionProductInfo info)
{
    LineCells().Write(RecordAt(index), info);
}

int CMessageRecordTradeProduct::CellCount()
{
    return LineCells().Count();
}

CMessageRecordTradeProductDetail::CMessageRecordTradeProductDetail(TransactionProductInfo info)
{
    DetailCells().Build(this, info);
}

int CMessageRecordTradeProductDetail::CellCount()
{
    return DetailCells().Count();
}

PELTO_REGISTER_RECORD(CMessageRecordTransaction);
PELTO_REGISTER_RECORD(CMessageRecordTradeProduct);
PELTO_REGISTER_RECORD(CMessageRecordTradeProductDetail);
