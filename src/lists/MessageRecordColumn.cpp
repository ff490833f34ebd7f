/*
 * Lays out the rows of two column-setting lists, the full one and a shorter one for transaction
 * cost and income columns. Each class builds and reads its rows through its own cell table, and
 * both take the same ColumnFieldInfo. While drawing, both pass their items to one function that
 * picks the background by the column's caption.
 */
#include "lists/MessageRecordColumn.h"

#include "lists/RecordRegistry.h"

#include "lists/RecordCellKinds.h"
#include "platform/report/ReportColumn.h"

namespace {

using F = ColumnFieldInfo;

const RecordCells<F>& ColumnCells()
{
    // The type cell gets its button only for columntype 1, while asscustomer has one without a
    // condition. The id is cell 8, followed by two database names.
    static const RecordCells<F> cells{
        Cell::Check(&F::isshow),
        Cell::Text(&F::origcolumnname),
        Cell::TextEdit(&F::caption),
        Cell::CodeLabel(&F::columntype,
                        {QStringLiteral("字符"), QStringLiteral("选择框"), QStringLiteral("时间")})
            .WithButton([](const F& i) { return i.columntype == 1; }),
        Cell::Check(&F::isforce),
        Cell::Check(&F::isuniq),
        Cell::Check(&F::instoragefill),
        Cell::TextEdit(&F::asscustomer).WithButton(),
        Cell::Number(&F::id),
        Cell::Text(&F::dbname),
        Cell::Text(&F::assdbcustomer),
    };
    return cells;
}

const RecordCells<F>& TradeColumnCells()
{
    // Only these five fields have cells, so the others, columntype for one, cannot be read back
    // from this list.
    static const RecordCells<F> cells{
        Cell::Check(&F::isshow),  Cell::Text(&F::origcolumnname), Cell::TextEdit(&F::caption),
        Cell::Text(&F::category), Cell::Number(&F::id),
    };
    return cells;
}

} // namespace

void PaintEditableColumnName(const ReportDrawArgs& args, ReportItemMetrics* metrics)
{
    // The match is on the heading text, so a list that words this heading differently gets no
    // colour; a missing column is skipped.
    static const QString editable = QStringLiteral("显示名称(可自行更改)");
    if (args.column && args.column->GetCaption().compare(editable, Qt::CaseInsensitive) == 0)
        metrics->background = QColor(0xFF, 0xFF, 0xCC);
}

CMessageRecordColumn::CMessageRecordColumn(ColumnFieldInfo info)
{
    ColumnCells().Build(this, info);
}

void CMessageRecordColumn::GetInfo(int index, ColumnFieldInfo* out) const
{
    ColumnCells().Read(RecordAt(index), out);
}

void CMessageRecordColumn::SetInfo(int index, ColumnFieldInfo info)
{
    ColumnCells().Write(RecordAt(index), info);
}

void CMessageRecordColumn::GetItemMetrics(const ReportDrawArgs& args, ReportItemMetrics* metrics) const
{
    PaintEditableColumnName(args, metrics);
}

int CMessageRecordColumn::CellCount()
{
    return ColumnCells().Count();
}

CMessageRecordTradeProductColumn::CMessageRecordTradeProductColumn(ColumnFieldInfo info)
{
    TradeColumnCells().Build(this, info);
}

void CMessageRecordTradeProductColumn::GetInfo(int index, ColumnFieldInfo* out) const
{
    TradeColumnCells().Read(RecordAt(index), out);
}

void CMessageRecordTradeProductColumn::GetItemMetrics(const ReportDrawArgs& args,
                                                      ReportItemMetrics* metrics) const
{
    PaintEditableColumnName(args, metrics);
}

int CMessageRecordTradeProductColumn::CellCount()
{
    return TradeColumnCells().Count();
}

PELTO_REGISTER_RECORD(CMessageRecordColumn);
PELTO_REGISTER_RECORD(CMessageRecordTradeProductColumn);
