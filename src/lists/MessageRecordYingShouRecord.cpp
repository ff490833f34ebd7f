#include "lists/MessageRecordYingShouRecord.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

using I = YingShouRecordInfo;

// Cell 1: "收入" for a receipt (0), "支出" otherwise; rewritten only for the two stored kinds.
RecordCell<I> Kind()
{
    RecordCell<I> cell = Cell::LabelN(&I::type, {QStringLiteral("收入"), QStringLiteral("支出")});
    RecordCell<I> both = Cell::Label2(&I::type, QStringLiteral("收入"), QStringLiteral("支出"));
    cell.make = both.make;
    cell.write = [both](CMessageRecord* r, int c, const I& i) {
        if (i.type == 0 || i.type == 1)
            both.write(r, c, i);
    };
    return cell;
}

const RecordCells<I>& Cells()
{
    static const RecordCells<I> cells{
        CellRule::Date(&I::owetime, QStringLiteral("%Y-%m-%d"), DateFallback::RawText),
        Kind(),
        Cell::Text(&I::recvno),
        Cell::Text(&I::yingshoutype),
        Cell::Text(&I::compname),
        Cell::Text(&I::sellno),
        Cell::Money(&I::inmoneyrecord),
        Cell::Money(&I::outmoneyrecord),
        Cell::Money(&I::decpremoney),
        Cell::Text(&I::checkstatus),
        Cell::Text(&I::checkhead),
        Cell::Text(&I::paymethod),
        Cell::Text(&I::recvbankacc),
        CellRule::Date(&I::addtime, QStringLiteral("%Y-%m-%d %H:%M:%S"), DateFallback::RawText),
        Cell::Text(&I::responspersion),
        Cell::Text(&I::addpersion),
        Cell::Text(&I::summary),
        Cell::Number(&I::yingshourecordid),
        Cell::Number(&I::yingshouinfoid),
        Cell::Number(&I::customerid),
        Cell::Number(&I::tradeid),
        Cell::Number(&I::prepayrecordid),
        Cell::Number(&I::recvbankid),
        Cell::Number(&I::yewutype),
        Cell::Money(&I::inbankmoney),
        Cell::Money(&I::outbankmoney),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordYingShouRecord);

CMessageRecordYingShouRecord::CMessageRecordYingShouRecord(YingShouRecordInfo info)
{
    Cells().Build(this, info);
}

void CMessageRecordYingShouRecord::GetInfo(int index, YingShouRecordInfo* out) const
{
    Cells().Read(RecordAt(index), out);
}

void CMessageRecordYingShouRecord::SetInfo(int index, YingShouRecordInfo info)
{
    Cells().Write(RecordAt(index), info);
}
