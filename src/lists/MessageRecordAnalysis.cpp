#include "lists/MessageRecordAnalysis.h"

#include "lists/RecordRegistry.h"

#include "lists/MessageRecordCustomer.h"
#include "lists/RecordCellKinds.h"

namespace {

using A = TradeAnalysisInfo;

// The shares of a group, recomputed when the totals are known.
double CustomerShare(const A& i)
{
    return i.totalCustomers != 0 ? i.customerCount / i.totalCustomers * 100 : i.customerPercent;
}
double AmountShare(const A& i)
{
    return i.totalAmount != 0 ? i.salesAmount / i.totalAmount * 100 : i.amountPercent;
}

RecordCell<A> Share(double A::*field, double (*share)(const A&))
{
    return Cell::Custom<A>(
        [share](CMessageRecord* r, const A& i) -> ReportRecordItem* {
            return r->AddNumber(share(i), PercentFormat());
        },
        [field](const CMessageRecord* r, int c, A* o) { o->*field = r->CellNumber(c); },
        [share](CMessageRecord* r, int c, const A& i) { r->SetCellNumber(c, share(i)); });
}

const RecordCells<A>& AnalysisCells()
{
    static const RecordCells<A> cells{
        Cell::Text(&A::category),
        Cell::Money(&A::customerCount),
        Share(&A::customerPercent, &CustomerShare),
        Cell::Money(&A::salesAmount),
        Share(&A::amountPercent, &AmountShare),
        Cell::Number(&A::groupKey),
        Cell::Text(&A::text0),
        Cell::Text(&A::text1),
        Cell::Text(&A::text2),
        Cell::Text(&A::text3),
    };
    return cells;
}

const RecordCells<CustomerDealInfo>& DealCells()
{
    using D = CustomerDealInfo;
    static const RecordCells<D> cells = [] {
        RecordCells<D> c{
            Cell::Number(&D::dealAmount, TwoDecimalsFormat()),
            Cell::Number(&D::purchaseCount),
        };
        c += Cell::Nested(&D::customer, CustomerCells());
        return c;
    }();
    return cells;
}

const RecordCells<CustomerBuyInfo>& BuyCells()
{
    using B = CustomerBuyInfo;
    static const RecordCells<B> cells = [] {
        RecordCells<B> c{
            Cell::Number(&B::dealAmount, TwoDecimalsFormat()),
            Cell::Number(&B::purchaseCount, TwoDecimalsFormat()),
        };
        c += Cell::Nested(&B::customer, CustomerCells());
        return c;
    }();
    return cells;
}

const RecordCells<RecentUnContactInfo>& UnContactCells()
{
    using U = RecentUnContactInfo;
    static const RecordCells<U> cells = [] {
        RecordCells<U> c{Cell::Number(&U::daysUncontacted)};
        c += Cell::Nested(&U::customer, CustomerCells());
        return c;
    }();
    return cells;
}

} // namespace

CMessageRecordAnalysisResult::CMessageRecordAnalysisResult(TradeAnalysisInfo info)
{
    AnalysisCells().Build(this, info);
}

void CMessageRecordAnalysisResult::GetInfo(int index, TradeAnalysisInfo* out) const
{
    AnalysisCells().Read(RecordAt(index), out);
}

void CMessageRecordAnalysisResult::SetInfo(int index, TradeAnalysisInfo info)
{
    AnalysisCells().Write(RecordAt(index), info);
}

CMessageRecordDoneCustomerAnalysis::CMessageRecordDoneCustomerAnalysis(CustomerDealInfo info)
{
    DealCells().Build(this, info);
}

void CMessageRecordDoneCustomerAnalysis::GetInfo(int index, CustomerDealInfo* out) const
{
    DealCells().Read(RecordAt(index), out);
}

void CMessageRecordDoneCustomerAnalysis::SetInfo(int index, CustomerDealInfo info)
{
    DealCells().Write(RecordAt(index), info);
}

void CMessageRecordDoneCustomerAnalysis::SetCustomerCellByColumn(int index, const QString& value,
                                                                 const QString& dbColumn)
{
    SetCustomerCell(RecordAt(index), 2, value, dbColumn);
}

int CMessageRecordDoneCustomerAnalysis::CellCount()
{
    return DealCells().Count();
}

CMessageRecordBuyProductCustomerAnalysis::CMessageRecordBuyProductCustomerAnalysis(CustomerBuyInfo info)
{
    BuyCells().Build(this, info);
}

CMessageRecordRecentUnContactCustomer::CMessageRecordRecentUnContactCustomer(RecentUnContactInfo info)
{
    UnContactCells().Build(this, info);
}

void CMessageRecordRecentUnContactCustomer::GetInfo(int index, RecentUnContactInfo* out) const
{
    UnContactCells().Read(RecordAt(index), out);
}

CMessageRecordProductAnalysisResult::CMessageRecordProductAnalysisResult(ProductAnalysisInfo info)
{
    AddText(info.figures.empty() ? QString() : info.figures.front().columnname);
    for (const ProductSalesFigure& figure : info.figures) {
        AddMoney(figure.totalprice);
        AddMoney(figure.totalnum);
    }
}

void CMessageRecordProductAnalysisResult::GetInfo(int index, ProductAnalysisInfo* out) const
{
    const CMessageRecord* record = RecordAt(index);
    if (!record || !out)
        return;
    for (int cell = 1; cell + 1 < record->GetItemCount(); cell += 2) {
        ProductSalesFigure figure;
        figure.columnname = record->CellText(0);
        figure.totalprice = record->CellNumber(cell);
        figure.totalnum = record->CellNumber(cell + 1);
        out->figures.push_back(figure);
    }
}

void CMessageRecordProductAnalysisResult::SetFigures(int index,
                                                     const std::vector<ProductSalesFigure>& figures)
{
    CMessageRecord* record = RecordAt(index);
    if (!record)
        return;
    for (int cell = 1; cell < record->GetItemCount(); ++cell) {
        const size_t k = size_t(cell - 1) / 2;
        if (k >= figures.size())
            break;
        record->SetCellNumber(cell, cell % 2 == 1 ? figures[k].totalprice : figures[k].totalnum);
    }
}

PELTO_REGISTER_RECORD(CMessageRecordAnalysisResult);
PELTO_REGISTER_RECORD(CMessageRecordDoneCustomerAnalysis);
PELTO_REGISTER_RECORD(CMessageRecordBuyProductCustomerAnalysis);
PELTO_REGISTER_RECORD(CMessageRecordRecentUnContactCustomer);
PELTO_REGISTER_RECORD(CMessageRecordProductAnalysisResult);
