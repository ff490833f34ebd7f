#pragma once

#include "data/Money.h"
#include "data/RowTables.h"
#include "data/StoredAmountSum.h"

#include <QString>

#include <limits>
#include <optional>
#include <variant>
#include <vector>

// The money of a bill's lines stays within what the cents keep (data/Money.h). A number or a unit
// typed into a line that would take the line's total, or the bill's sum of its line totals, beyond
// the largest amount is refused with the too-large message and the line keeps what it held:
// nothing is ever kept as the nearest end. The message names the figure that would pass the
// largest amount, exactly, under its caption ("总价：“100000000000000000.00”超出了金额的范围，金额
// 最大为92233720368547758.07"): the line's total (or the profit of an order's line), or the bill's
// total; never the number typed, which may be small. Every bill editor whose lines are typed into
// asks this one rule: the order, quotation, delivery, purchase and return editors.

// A figure beyond what the cents keep: its caption and its exact "%.2f" text.
struct MoneyOverflow
{
    QString caption;
    QString figure;

    // The too-large message that names it.
    QString Text() const;
};

// A line's money as its bill's formula makes it: the total, or nothing when the line's money is
// beyond what the cents keep, with the figure that passes them.
struct LineMoney
{
    std::optional<Money> total;
    MoneyOverflow beyond; // when there is no total
};

// "总价": the caption of a line's total in the bill grids that show it so.
QString LineTotalCaption();

// The line money of price × quantity × discount ÷ scale × unit ratio (KeptLineTotal), the price as
// the line shows it (a stored amount's cents: a price another program stored at 910.005 counts as
// the 910.01 the line shows), the total beyond the cents named under `caption`.
LineMoney LineMoneyOf(const QString& caption, double price, double quantity, double discount,
                      DiscountScale scale, double unitRatio);

// A line's total as its bill stores it: a stored line's (it has its id) as the line holds it,
// which the row store keeps as stored when the line did not change it; a new line's rounded to the
// cent, as it is inserted.
template <class Line> double StoredLineTotal(const Line& line)
{
    int Line::*const key = std::get<int Line::*>(TableOf<Line>().Key().member);
    return line.*key > 0 ? line.totalprice : Money::FromDouble(line.totalprice).ToDouble();
}

// The sum of the lines' totals (but line `skipped`'s), each as it shows (StoredLineTotal: a stored
// line finer than a cent as it is stored, shown to the cent): what a bill that stores the sum of
// its lines stores (StoredFigure keeps a stored sum that shows as this). Line has totalprice.
template <class Line>
StoredAmountSum LinesStoredSum(const std::vector<Line>& lines,
                               size_t skipped = std::numeric_limits<size_t>::max())
{
    StoredAmountSum sum;
    for (size_t i = 0; i < lines.size(); ++i)
        if (i != skipped)
            sum.AddDouble(StoredLineTotal(lines[i]));
    return sum;
}

// LinesStoredSum: the bill's total, which the sum of the stored lines gives in every
// list. Line has totalprice.
template <class Line>
MoneySum LinesTotal(const std::vector<Line>& lines, size_t skipped = std::numeric_limits<size_t>::max())
{
    return LinesStoredSum(lines, skipped).Rounded();
}

// The sum of the lines' totals with line `row` at `rowTotal` and every other line at the total it
// holds; nothing when rowTotal is nothing (a line total beyond what the cents keep) or the sum is
// beyond them. Line has totalprice.
template <class Line>
std::optional<Money> KeptBillSum(const std::vector<Line>& lines, size_t row, std::optional<Money> rowTotal)
{
    if (!rowTotal)
        return std::nullopt;
    return (MoneySum(*rowTotal) + LinesTotal(lines, row)).Kept();
}

// What would pass the largest amount with line `row` at its money `rowMoney` and every other line
// at the total it holds: the line's own figure, or the bill's sum of its line totals under
// `billCaption`; nothing when the bill keeps its money. Line has totalprice.
template <class Line>
std::optional<MoneyOverflow> BillMoneyBeyond(const std::vector<Line>& lines, size_t row,
                                             const LineMoney& rowMoney, const QString& billCaption)
{
    if (!rowMoney.total)
        return rowMoney.beyond;
    if (KeptBillSum(lines, row, rowMoney.total))
        return std::nullopt;
    return MoneyOverflow{billCaption, (MoneySum(*rowMoney.total) + LinesTotal(lines, row)).Text()};
}
