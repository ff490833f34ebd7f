#pragma once

#include "data/CustomerRows.h"
#include "lists/MessageRecord.h"

// A configurable field of the column-setting list (customers, contact records, products,
// transactions). Its display-name cell, the one the user edits, is drawn on its own colour.
class CMessageRecordColumn : public CMessageRecord
{
public:
    CMessageRecordColumn() = default;
    explicit CMessageRecordColumn(ColumnFieldInfo info);

    void GetInfo(int index, ColumnFieldInfo* out) const;
    void SetInfo(int index, ColumnFieldInfo info);

    void GetItemMetrics(const ReportDrawArgs& args, ReportItemMetrics* metrics) const override;

    static int CellCount();
};

// An other-cost or other-income column of a transaction in its column-setting list.
class CMessageRecordTradeProductColumn : public CMessageRecord
{
public:
    CMessageRecordTradeProductColumn() = default;
    explicit CMessageRecordTradeProductColumn(ColumnFieldInfo info);

    void GetInfo(int index, ColumnFieldInfo* out) const;

    void GetItemMetrics(const ReportDrawArgs& args, ReportItemMetrics* metrics) const override;

    static int CellCount();
};

// The colour of the display-name cells of the column-setting lists.
void PaintEditableColumnName(const ReportDrawArgs& args, ReportItemMetrics* metrics);
