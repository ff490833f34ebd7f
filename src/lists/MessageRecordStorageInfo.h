#pragma once

#include "data/InventoryRows.h"
#include "lists/MessageRecord.h"

// One product in one storage of the stock ledger: opening, in, out and closing quantities and amounts. The
// opening and closing quantity columns are tinted pale yellow on every row.
class CMessageRecordStorageInfo : public CMessageRecord
{
public:
    CMessageRecordStorageInfo() = default; // no cells (made by class name)
    explicit CMessageRecordStorageInfo(StorageStockInfo info);
    void GetInfo(int index, StorageStockInfo* out) const;

    // Tints the cells of the columns captioned "期初数目" and "期末数目" (ignoring case).
    void GetItemMetrics(const ReportDrawArgs& args, ReportItemMetrics* metrics) const override;
};
