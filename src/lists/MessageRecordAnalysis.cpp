/*
 * Builds, reads back and rewrites the rows of the analysis lists. Four of the record classes hand
 * this work to a table of cells made once on first use, where an entry's position is also its cell
 * index. The customer tables put their own figures first and append the customer cells. The
 * product analysis row has no table, because its number of cells depends on how many figures it is
 * given; its three methods share one layout instead.
 */
#include "lists/MessageRecordAnalysis.h"

#include "lists/RecordRegistry.h"

#include "lists/MessageRecordCustomer.h"
#include "lists/RecordCellKinds.h"

namespace {

using A = AnalysisResultInfo;

// The order here is the order of the cells, and Read and Write match them by position, so moving
// an entry also moves the column that shows it.
const RecordCells<A>& AnalysisCells()
{
    static const RecordCells<A> cells{
        Cell::Text(&A::content),
        Cell::Quantity(&A::count),
        Cell::Number(&A::countRatio, PercentFormat()),
        Cell::Sum(&A::amount),
        Cell::Number(&A::amountRatio, PercentFormat()),
        Cell::Number(&A::productId),
        Cell::Text(&A::productName),
        Cell::Text(&A::productNo),
        Cell::Text(&A::specs),
        Cell::Text(&A::productType),
    };
    return cells;
}

// The shares of a group against the totals; a zero total leaves the group's own share.
A WithRatios(A info, double totalCount, const StoredAmountSum& totalAmount)
{
    // A count of 5 in a total of 20 gives 25, already in percent. The test also keeps the division
    // from a zero divisor.
    if (totalCount != 0)
        info.countRatio = info.count / totalCount * 100;
    // The total is compared after rounding, so one that rounds to zero counts as zero and leaves
    // the share as it came. 30 of 120 gives 25.
    if (totalAmount.Rounded() != MoneySum())
        info.amountRatio = info.amount.ToDouble() / totalAmount.ToDouble() * 100;
    return info;
}

// The two own cells come first, so customer cell k sits at index 2 + k.
const RecordCells<CustomerDealInfo>& DealCells()
{
    using D = CustomerDealInfo;
    // The lambda runs once, on the first call. It is there because the customer block can be
    // appended only after the initializer list has made the table.
    static const RecordCells<D> cells = [] {
        RecordCells<D> c{
            Cell::Sum(&D::dealAmount),
            Cell::Number(&D::dealCount),
        };
        c += Cell::Nested(&D::customer, CustomerCells());
        return c;
    }();
    return cells;
}

const RecordCells<CustomerPurchaseInfo>& BuyCells()
{
    using B = CustomerPurchaseInfo;
    static const RecordCells<B> cells = [] {
        RecordCells<B> c{
            Cell::Sum(&B::amount),
            Cell::Number(&B::quantity, TwoDecimalsFormat()),
        };
        c += Cell::Nested(&B::customer, CustomerCells());
        return c;
    }();
    return cells;
}

// A single own cell comes first here, so the customer cells start at index 1.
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

CMessageRecordAnalysisResult::CMessageRecordAnalysisResult(const AnalysisResultInfo& info, double totalCount,
                                                           const StoredAmountSum& totalAmount)
{
    // The shares must be filled in before Build, since their cells are made from countRatio and
    // amountRatio.
    AnalysisCells().Build(this, WithRatios(info, totalCount, totalAmount));
}

void CMessageRecordAnalysisResult::GetInfo(int index, AnalysisResultInfo* out) const
{
    AnalysisCells().Read(RecordAt(index), out);
}

// Only this one row gets new shares. When the totals change, the other rows keep the shares of the
// old totals until they are set too.
void CMessageRecordAnalysisResult::SetInfo(int index, const AnalysisResultInfo& info, double totalCount,
                                           const StoredAmountSum& totalAmount)
{
    AnalysisCells().Write(RecordAt(index), WithRatios(info, totalCount, totalAmount));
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
    // The 2 is the number of cells DealCells has before the customer block; it must change with
    // them.
    SetCustomerCell(RecordAt(index), 2, value, dbColumn);
}

int CMessageRecordDoneCustomerAnalysis::CellCount()
{
    return DealCells().Count();
}

CMessageRecordBuyProductCustomerAnalysis::CMessageRecordBuyProductCustomerAnalysis(CustomerPurchaseInfo info)
{
    BuyCells().Build(this, info);
}

void CMessageRecordBuyProductCustomerAnalysis::GetInfo(int index, CustomerPurchaseInfo* out) const
{
    BuyCells().Read(RecordAt(index), out);
}

CMessageRecordRecentUnContactCustomer::CMessageRecordRecentUnContactCustomer(RecentUnContactInfo info)
{
    UnContactCells().Build(this, info);
}

void CMessageRecordRecentUnContactCustomer::GetInfo(int index, RecentUnContactInfo* out) const
{
    UnContactCells().Read(RecordAt(index), out);
}

// Cell 0 is the label, taken from the first figure; figure k then has its amount at cell 1 + 2k
// and its count at 2 + 2k. Without figures the row is a single empty text cell, and front() is not
// called on an empty list.
CMessageRecordProductAnalysisResult::CMessageRecordProductAnalysisResult(const ProductAnalysisInfo& info)
{
    AddText(info.empty() ? QString() : info.front().content);
    for (const AnalysisResultInfo& figure : info) {
        AddSum(figure.amount);
        AddQuantity(figure.count);
    }
}

void CMessageRecordProductAnalysisResult::GetInfo(int index, ProductAnalysisInfo* out) const
{
    const CMessageRecord* record = RecordAt(index);
    if (!record || !out)
        return;
    // The bound asks for both cells of a pair: 5 cells give the pairs (1, 2) and (3, 4), and a
    // lone label gives none. Figures are appended to `out`, which is not cleared first, and each
    // carries the label of cell 0.
    for (int cell = 1; cell + 1 < record->GetItemCount(); cell += 2) {
        AnalysisResultInfo figure;
        figure.content = record->CellText(0);
        figure.amount = record->CellStoredSum(cell);
        figure.count = record->CellNumber(cell + 1);
        out->push_back(figure);
    }
}

void CMessageRecordProductAnalysisResult::SetFigures(int index, const ProductAnalysisInfo& figures)
{
    CMessageRecord* record = RecordAt(index);
    if (!record)
        return;
    for (int cell = 1; cell < record->GetItemCount(); ++cell) {
        // Cells 1 and 2 give figure 0, cells 3 and 4 figure 1; the odd cell of a pair is the
        // amount.
        const size_t k = size_t(cell - 1) / 2;
        // With fewer figures than pairs, the remaining cells keep what they show; figures beyond
        // the last pair are ignored, as the row never grows here.
        if (k >= figures.size())
            break;
        if (cell % 2 == 1)
            record->SetCellSum(cell, figures[k].amount);
        else
            record->SetCellNumber(cell, figures[k].count);
    }
}

PELTO_REGISTER_RECORD(CMessageRecordAnalysisResult);
PELTO_REGISTER_RECORD(CMessageRecordDoneCustomerAnalysis);
PELTO_REGISTER_RECORD(CMessageRecordBuyProductCustomerAnalysis);
PELTO_REGISTER_RECORD(CMessageRecordRecentUnContactCustomer);
PELTO_REGISTER_RECORD(CMessageRecordProductAnalysisResult);
