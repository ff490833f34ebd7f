#pragma once

#include "data/Money.h"
#include "platform/report/ReportRecordItemNumber.h"

// A number cell that shows a stored amount (a total, a price, a fee): its decimal value rounded
// once to the cent, half away from zero (Money::FromDouble, as every sum of amounts rounds), never
// "%.2f" of the binary double, so that a stored 1.005 shows 1.01 beside the 1.01 of its total and
// of its editor. The value stays as stored: sorted, read back and summed as it is. `Number` is the
// kind of number cell (a bill line's cell recomputes its line when typed into).
template <class Number = ReportRecordItemNumber> class CMessageRecordItemMoney final : public Number
{
public:
    using Number::Number;

    QString FormatValue(const QString&) const override { return AmountText(this->GetValue()); }
};
