/*
 * Builds the records of the work reports: figure and rate rows, the member reports themselves, and
 * the lines behind a figure. The first two kinds share one class whose constructor overload picks
 * the table, while member reports use one table for building, reading and rewriting. The
 * drill-down lines add their cells directly.
 */
#include "lists/MessageRecordWorkReport.h"

#include "lists/RecordRegistry.h"

#include "lists/RecordCellKinds.h"

namespace {

using W = WorkFigureInfo;
using R = WorkRateInfo;
using M = MemberReportInfo;

const RecordCells<W>& FigureCells()
{
    static const RecordCells<W> cells{
        Cell::Text(&W::label),
        Cell::Number(&W::contactedCount),
        Cell::Number(&W::newCustomerCount),
        Cell::Number(&W::dealCustomerCount),
        Cell::Sum(&W::dealAmount),
    };
    return cells;
}

// Has the same five columns as FigureCells, so rates line up under the figures they belong to; the
// four values are shown as percentages.
const RecordCells<R>& RateCells()
{
    static const RecordCells<R> cells{
        Cell::Text(&R::label),
        Cell::Number(&R::contactedRate, PercentFormat()),
        Cell::Number(&R::newCustomerRate, PercentFormat()),
        Cell::Number(&R::dealCustomerRate, PercentFormat()),
        Cell::Number(&R::dealAmountRate, PercentFormat()),
    };
    return cells;
}

const RecordCells<M>& ReportCells()
{
    // The period text also has a cell of its own, 12, because the period cell, 1, gives back only
    // begtime when read.
    static const RecordCells<M> cells{
        Cell::CodeLabel(&M::reporttype,
                        {QStringLiteral("日报"), QStringLiteral("周报"), QStringLiteral("月报")}),
        // The period: sorts by its first day, shows the period text.
        Cell::Custom<M>(
            [](CMessageRecord* r, const M& i) {
                // The date item comes first because it supplies the sort value; its caption is
                // then replaced by the period text. In the other order the date would have no item
                // to carry the text.
                ReportRecordItem* item = Cell::DateOrToday(&M::begtime, DayFormat(), DayFormat()).make(r, i);
                item->SetCaption(i.timeperiode);
                return item;
            },
            [](const CMessageRecord* r, int c, M* o) { o->begtime = Cell::CellDateText(r, c, DayFormat()); },
            Cell::DateOrToday(&M::begtime, DayFormat(), DayFormat()).write),
        Cell::Text(&M::addpersion),
        Cell::Label2(&M::reportstatus, QStringLiteral("未提交"), QStringLiteral("已提交")),
        Cell::Text(&M::summary),
        Cell::Number(&M::contactcustomer),
        Cell::Number(&M::newcustomer),
        Cell::Number(&M::donecustomer),
        Cell::Money(&M::donemoney),
        Cell::Text(&M::nextplan),
        Cell::DateOrToday(&M::addtime, DayFormat(), DayFormat()),
        Cell::Number(&M::memberreportid),
        Cell::Text(&M::timeperiode),
        Cell::Text(&M::nextplanbegtime),
    };
    return cells;
}

} // namespace

CMessageRecordFinishedAndPlan::CMessageRecordFinishedAndPlan(WorkFigureInfo info)
{
    FigureCells().Build(this, info);
}

CMessageRecordFinishedAndPlan::CMessageRecordFinishedAndPlan(WorkRateInfo info)
{
    RateCells().Build(this, info);
}

// Reads with the figure table, so index must name a record built from a WorkFigureInfo, not a rate
// row.
void CMessageRecordFinishedAndPlan::GetInfo(int index, WorkFigureInfo* out) const
{
    FigureCells().Read(RecordAt(index), out);
}

CMessageRecordMemberReport::CMessageRecordMemberReport(MemberReportInfo info)
{
    ReportCells().Build(this, info);
}

void CMessageRecordMemberReport::GetInfo(int index, MemberReportInfo* out) const
{
    ReportCells().Read(RecordAt(index), out);
}

void CMessageRecordMemberReport::SetInfo(int index, MemberReportInfo info)
{
    ReportCells().Write(RecordAt(index), info);
}

int CMessageRecordMemberReport::CellCount()
{
    return ReportCells().Count();
}

// Nothing here reads the row back, so no table is needed. The order of the calls sets the cells: 0
// the text, 1 the list kind, 2 the customer id.
CMessageRecordAreadyFinishThings::CMessageRecordAreadyFinishThings(FinishedThingInfo info)
{
    AddText(info.text);
    AddNumber(info.listKind);
    AddNumber(info.customerid);
}

PELTO_REGISTER_RECORD(CMessageRecordFinishedAndPlan);
PELTO_REGISTER_RECORD(CMessageRecordMemberReport);
PELTO_REGISTER_RECORD(CMessageRecordAreadyFinishThings);
