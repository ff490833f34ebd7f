#pragma once

#include "platform/report/ReportRecordItemNumber.h"

// A money cell that holds an amount (a price), shown as CMessageRecordItemMoney shows every stored
// amount: typed in place it takes the number its text begins with, as every number cell does, and
// an amount beyond what the cents keep is refused with TypedAmountRefusedText under the column's
// caption ("供应价格：“1e20”超出了金额的范围，金额最大为92233720368547758.07"); the cell keeps its
// value.
class CMessageRecordItemAmount : public ReportRecordItemNumber
{
public:
    using ReportRecordItemNumber::ReportRecordItemNumber;

    void OnEditChanged(const ReportEditArgs& args, const QString& text) final;
};
