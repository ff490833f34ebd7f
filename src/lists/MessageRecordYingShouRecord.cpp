/*
 * Turns one receipt or payment row into the cells of a list record and back again. A single table
 * of cell rules drives it: both constructors pass that table to the base class, and GetInfo and
 * SetInfo use the same table, so making, reading and writing a cell cannot disagree on its
 * position. Only the kind cell is assembled by hand, from two label rules.
 */
#include "lists/MessageRecordYingShouRecord.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

using ReceiptRow = YingShouRecordInfo;

// Cell 1: "收入" for a receipt (0), "支出" otherwise; rewritten only for the two stored kinds.
RecordCell<ReceiptRow> ReceiptKindCell()
{
    // LabelN's rule is the base, and only its make and write are replaced below; whatever else the
    // rule holds stays LabelN's.
    RecordCell<ReceiptRow> cell =
        Cell::LabelN(&ReceiptRow::type, {QStringLiteral("收入"), QStringLiteral("支出")});
    RecordCell<ReceiptRow> both =
        Cell::Label2(&ReceiptRow::type, QStringLiteral("收入"), QStringLiteral("支出"));
    cell.make = both.make;
    // `both` is captured by copy because the local is gone when the cell is written. A row of type
    // 2, for example, writes nothing here, so the cell keeps the text it had.
    cell.write = [both](CMessageRecord* r, int c, const ReceiptRow& i) {
        if (i.type == 0 || i.type == 1)
            both.write(r, c, i);
    };
    return cell;
}

const RecordCells<ReceiptRow>& ReceiptCells()
{
    // The place in this list is the cell's position: the date is 0, the kind 1. An entry inserted
    // in the middle shifts every cell after it. The table is built on the first call and then
    // shared by reference.
    static const RecordCells<ReceiptRow> cells{
        CellRule::Date(&ReceiptRow::owetime, QStringLiteral("%Y-%m-%d"), DateFallback::RawText),
        ReceiptKindCell(),
        Cell::Text(&ReceiptRow::recvno),
        Cell::Text(&ReceiptRow::yingshoutype),
        Cell::Text(&ReceiptRow::compname),
        Cell::Text(&ReceiptRow::sellno),
        Cell::Money(&ReceiptRow::inmoneyrecord),
        Cell::Money(&ReceiptRow::outmoneyrecord),
        Cell::Money(&ReceiptRow::decpremoney),
        Cell::Text(&ReceiptRow::checkstatus),
        Cell::Text(&ReceiptRow::checkhead),
        Cell::Text(&ReceiptRow::paymethod),
        Cell::Text(&ReceiptRow::recvbankacc),
        CellRule::Date(&ReceiptRow::addtime, QStringLiteral("%Y-%m-%d %H:%M:%S"), DateFallback::RawText),
        Cell::Text(&ReceiptRow::responspersion),
        Cell::Text(&ReceiptRow::addpersion),
        Cell::Text(&ReceiptRow::summary),
        Cell::Number(&ReceiptRow::yingshourecordid),
        Cell::Number(&ReceiptRow::yingshouinfoid),
        Cell::Number(&ReceiptRow::customerid),
        Cell::Number(&ReceiptRow::tradeid),
        Cell::Number(&ReceiptRow::prepayrecordid),
        Cell::Number(&ReceiptRow::recvbankid),
        Cell::Number(&ReceiptRow::yewutype),
        Cell::Money(&ReceiptRow::inbankmoney),
        Cell::Money(&ReceiptRow::outbankmoney),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordYingShouRecord);

CMessageRecordYingShouRecord::CMessageRecordYingShouRecord(YingShouRecordInfo info)
    : CStoredRowRecord(ReceiptCells(), std::move(info))
{
}

CMessageRecordYingShouRecord::CMessageRecordYingShouRecord(
    std::shared_ptr<const YingShouRecordRowStore> store, int row)
    : CStoredRowRecord(ReceiptCells(), std::move(store), row)
{
}

void CMessageRecordYingShouRecord::GetInfo(int index, YingShouRecordInfo* out) const
{
    ReceiptCells().Read(RecordAt(index), out);
}

void CMessageRecordYingShouRecord::SetInfo(int index, YingShouRecordInfo info)
{
    // The kind cell's guard holds here too: a type other than 0 or 1 leaves the old label
    // standing.
    ReceiptCells().Write(RecordAt(index), info);
}
