/*
 * Turns one stock-ledger row into a record's cells and back through a single static table, which
 * the constructor builds from and GetInfo reads with. While the report is drawn, GetItemMetrics
 * tints two columns, found by their caption and not by their position.
 */
#include "lists/MessageRecordStorageInfo.h"

#include "lists/RecordCellRules.h"
#include "lists/RecordRegistry.h"
#include "platform/ColorRef.h"
#include "platform/report/ReportColumn.h"

namespace {

const RecordCells<StorageStockInfo>& StorageInfoCells()
{
    using I = StorageStockInfo;
    // List order is cell order, from 0 for storagename to 13 for lastprice.
    static const RecordCells<I> cells{
        Cell::Text(&I::storagename), Cell::Text(&I::productname), Cell::Text(&I::productno),
        Cell::Text(&I::specs),       Cell::Text(&I::producttype), Cell::Text(&I::productunit),
        Cell::Quantity(&I::orignum), Cell::Money(&I::origprice),  Cell::Quantity(&I::innum),
        Cell::Money(&I::inprice),    Cell::Quantity(&I::outnum),  Cell::Money(&I::outpirce),
        Cell::Quantity(&I::lastnum), Cell::Money(&I::lastprice),
    };
    return cells;
}

} // namespace

PELTO_REGISTER_RECORD(CMessageRecordStorageInfo);

CMessageRecordStorageInfo::CMessageRecordStorageInfo(StorageStockInfo info)
{
    StorageInfoCells().Build(this, info);
}

void CMessageRecordStorageInfo::GetInfo(int index, StorageStockInfo* out) const
{
    StorageInfoCells().Read(RecordAt(index), out);
}

void CMessageRecordStorageInfo::GetItemMetrics(const ReportDrawArgs& args, ReportItemMetrics* metrics) const
{
    if (!args.column)
        return;
    const QString& caption = args.column->GetCaption();
    // The colour is in COLORREF order, blue byte first: blue CC, green FF, red FF. Renaming either
    // column would silently end its tint.
    if (caption.compare(QStringLiteral("期初数目"), Qt::CaseInsensitive) == 0 ||
        caption.compare(QStringLiteral("期末数目"), Qt::CaseInsensitive) == 0)
        metrics->background = ColorFromRef(0xCCFFFF);
}
