/*
 * Maps a supplier row to nineteen cells and back through one static table shared by the
 * constructor, GetInfo and SetInfo. The table is made on first use and then serves every record of
 * this class.
 */
#include "lists/MessageRecordSupplyer.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"

namespace {

const RecordCells<SupplierInfo>& SupplyerCells()
{
    using I = SupplierInfo;
    // Cells are numbered by their place here: the two money totals are 4 and 5, the row's id is
    // 18.
    static const RecordCells<I> cells{
        Cell::Text(&I::suppliercomp),
        Cell::Text(&I::contactorname),
        Cell::Text(&I::contactorphone),
        Cell::Text(&I::addr),
        Cell::Money(&I::totalacc),
        Cell::Money(&I::totalneedpay),
        Cell::Text(&I::supplyproduct),
        Cell::Text(&I::legagent),
        Cell::Text(&I::legagentphone),
        Cell::Text(&I::fax),
        Cell::Text(&I::establishtime),
        Cell::Text(&I::taxno),
        Cell::Text(&I::regno),
        Cell::Text(&I::bankacc),
        Cell::Text(&I::bankname),
        Cell::Text(&I::ownpersion),
        Cell::Text(&I::addpersion),
        Cell::Text(&I::summary),
        Cell::Number(&I::suppliertabletid),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordSupplyer);

CMessageRecordSupplyer::CMessageRecordSupplyer(SupplierInfo info)
{
    SupplyerCells().Build(this, info);
}

void CMessageRecordSupplyer::GetInfo(int index, SupplierInfo* out) const
{
    SupplyerCells().Read(RecordAt(index), out);
}

void CMessageRecordSupplyer::SetInfo(int index, SupplierInfo info)
{
    // The info is a whole row, not a set of changes; to alter one field, start from what GetInfo
    // returned.
    SupplyerCells().Write(RecordAt(index), info);
}
