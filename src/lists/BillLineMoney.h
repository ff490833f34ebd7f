#pragma once

#include "data/Money.h"

#include <QString>

#include <optional>
#include <vector>

// The money of a bill's lines stays within what the cents keep (data/Money.h). A number or a unit
// typed into a line that would take the line's total, or the bill's sum of its line totals, beyond
// the largest amount is refused with the too-large message (TypedAmountRefusedText) and the line
// keeps what it held: nothing is ever kept as the nearest end. Every bill editor whose lines are
// typed into asks this one rule: the order, quotation, delivery, purchase and return editors.

// The sum of the lines' totals with line `row` at `rowTotal` and every other line at the total it
// holds; nothing when rowTotal is nothing (a line total beyond what the cents keep) or the sum is
// beyond them. Line has totalprice.
template <class Line>
std::optional<Money> KeptBillSum(const std::vector<Line>& lines, size_t row, std::optional<Money> rowTotal)
{
    std::optional<Money> sum = rowTotal;
    for (size_t i = 0; i < lines.size() && sum; ++i)
        if (i != row)
            sum = KeptSum(*sum, Money::FromDouble(lines[i].totalprice));
    return sum;
}

// The exact sum of the lines' totals. Line has totalprice.
template <class Line> MoneySum LinesTotal(const std::vector<Line>& lines)
{
    MoneySum sum;
    for (const Line& l : lines)
        sum += Money::FromDouble(l.totalprice);
    return sum;
}

// What is shown when the unit `unit`, with its ratio, would take a line's total or the bill's sum
// beyond what the cents keep: "单位：“箱”超出了金额的范围，金额最大为92233720368547758.07".
QString UnitTooLargeText(const QString& unit);
