/*
 * Turns one advance payment row into 21 list cells, and reads or rewrites those cells through one
 * shared table. The constructor builds the cells at once from its argument and this class keeps no
 * copy of the row, so later reads take their values from the cells.
 */
#include "lists/MessageRecordPrePayShou.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<PrePayShouInfo>& PrePayShouCells()
{
    using I = PrePayShouInfo;
    // Cells are numbered by their place here, from prepayshouno at 0 to yewutype at 20; an entry
    // added in the middle shifts the ones after it.
    static const RecordCells<I> cells{
        Cell::Text(&I::prepayshouno),
        CellRule::Date(&I::owetime, QStringLiteral("%Y-%m-%d"), DateFallback::RawText),
        Cell::Text(&I::compname),
        Cell::Text(&I::prepayshoutype),
        Cell::Money(&I::preshoumoney),
        Cell::Money(&I::prepaymoney),
        Cell::Money(&I::deductedmoney),
        Cell::Money(&I::deductiblemoney),
        Cell::Text(&I::summary),
        Cell::Text(&I::responspersion),
        Cell::Text(&I::sellno),
        Cell::Text(&I::paymethod),
        Cell::Text(&I::assbankacc),
        Cell::Text(&I::addpersion),
        CellRule::Date(&I::addtime, QStringLiteral("%Y-%m-%d"), DateFallback::RawText),
        Cell::Number(&I::prepayshouid),
        Cell::Number(&I::customerid),
        Cell::Number(&I::tradeid),
        Cell::Number(&I::assbankid),
        Cell::Number(&I::inouttype),
        Cell::Number(&I::yewutype),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordPrePayShou);

CMessageRecordPrePayShou::CMessageRecordPrePayShou(PrePayShouInfo info)
{
    PrePayShouCells().Build(this, info);
}

void CMessageRecordPrePayShou::GetInfo(int index, PrePayShouInfo* out) const
{
    PrePayShouCells().Read(RecordAt(index), out);
}

void CMessageRecordPrePayShou::SetInfo(int index, PrePayShouInfo info)
{
    PrePayShouCells().Write(RecordAt(index), info);
}
