/*
 * Describes the cells of an out-storage bill in two forms, plain and linked, which differ only in
 * the status cell. A record made from a bill alone uses the plain form, one made from a row of the
 * store the linked form, and m_linked remembers which. GetInfo and SetInfo choose the table by the
 * record they address.
 */
#include "lists/MessageRecordOutstorageBill.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

// The cells of a bill; `linked` as the list shows it: "未发货" a red link.
RecordCells<OutStorageBillInfo> MakeOutstorageBillCells(bool linked)
{
    using I = OutStorageBillInfo;
    // Status 2 is the third label, counting from 0, and the same number is tested for the link.
    // Reordering the labels means changing that test. Both forms keep the same fields in the same
    // 15 cells.
    return {
        Cell::Text(&I::outstoragetitle),
        Cell::Text(&I::outstorageno),
        // "未发货" (booked for an order, not delivered yet) is a red link to its delivery.
        linked ? CellRule::Linked<I>(
                     Cell::LabelN(&I::outstoragestatus,
                                  {UnfinishedLabel(), FinishedLabel(), QStringLiteral("未发货")}),
                     [](const I&) { return true; }, [](const I& i) { return i.outstoragestatus == 2; })
               : Cell::LabelN(&I::outstoragestatus,
                              {UnfinishedLabel(), FinishedLabel(), QStringLiteral("未发货")}),
        Cell::Text(&I::storagename),
        Cell::Text(&I::addpersion),
        Cell::Text(&I::customername),
        Cell::Text(&I::asstradetitle),
        CellRule::Date(&I::addtime, QStringLiteral("%Y-%m-%d"), DateFallback::Empty),
        CellRule::Date(&I::outtime, QStringLiteral("%Y-%m-%d"), DateFallback::Empty),
        Cell::Text(&I::outpersion),
        Cell::Text(&I::summary),
        Cell::Number(&I::outstoragebillid),
        Cell::Number(&I::asstradeid),
        Cell::Number(&I::outtype),
        Cell::Number(&I::customerid),
    };
}

// The flag picks the form; the builder is passed as a template argument, so both forms come from
// the one list above.
const RecordCells<OutStorageBillInfo>& OutstorageBillCells(bool linked)
{
    return CellRule::PlainOrLinked<OutStorageBillInfo, MakeOutstorageBillCells>(linked);
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordOutstorageBill);

CMessageRecordOutstorageBill::CMessageRecordOutstorageBill(OutStorageBillInfo info)
    : CStoredRowRecord(OutstorageBillCells(false), std::move(info))
{
}

// The base gets a literal true because m_linked is not initialised until the base constructor has
// finished.
CMessageRecordOutstorageBill::CMessageRecordOutstorageBill(
    std::shared_ptr<const OutStorageBillRowStore> store, int row)
    : CStoredRowRecord(OutstorageBillCells(true), std::move(store), row), m_linked(true)
{
}

// A list may hold plain and linked records, so the table has to match the record at the index and
// not this one.
void CMessageRecordOutstorageBill::GetInfo(int index, OutStorageBillInfo* out) const
{
    CellRule::CellsOfRecordAt<CMessageRecordOutstorageBill>(this, index, OutstorageBillCells)
        .Read(RecordAt(index), out);
}

// The form is looked up as in GetInfo, so that a linked record is written with the linked status
// cell.
void CMessageRecordOutstorageBill::SetInfo(int index, OutStorageBillInfo info)
{
    CellRule::CellsOfRecordAt<CMessageRecordOutstorageBill>(this, index, OutstorageBillCells)
        .Write(RecordAt(index), info);
}
