#pragma once

#include "data/Money.h"
#include "platform/report/ReportRecordItem.h"

// A cell that shows a sum of amounts (a statistic, a balance, a supplier's total) exactly:
// "%.2f" of its 128-bit cents however large, sorted by value. Read as a number
// (CMessageRecord::CellNumber) it gives the double nearest the sum; Sum() gives it exactly.
class CMessageRecordItemSum : public ReportRecordItem
{
public:
    explicit CMessageRecordItemSum(MoneySum sum = {}) : m_sum(sum) {}

    MoneySum Sum() const { return m_sum; }
    void SetSum(MoneySum sum);

    QString GetCaption() const override;
    int Compare(const ReportRecordItem* other) const override;

private:
    MoneySum m_sum;
};
