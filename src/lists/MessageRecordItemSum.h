#pragma once

#include "data/Money.h"
#include "data/StoredAmountSum.h"
#include "platform/report/ReportRecordItem.h"

// A cell that shows a sum of amounts (a statistic, a balance, a supplier's total) exactly:
// "%.2f" of its 128-bit cents however large, sorted by value. A sum of stored amounts is kept as
// a StoredAmountSum (the cents its rows show), so that a total of such cells is the sum of what
// they show. Read as a number (CMessageRecord::CellNumber) it gives the double nearest the sum
// shown; Sum() gives that sum exactly, Stored() as a StoredAmountSum.
class CMessageRecordItemSum : public ReportRecordItem
{
public:
    explicit CMessageRecordItemSum(StoredAmountSum sum = {}) : m_sum(sum) {}

    MoneySum Sum() const { return m_sum.Rounded(); }
    const StoredAmountSum& Stored() const { return m_sum; }
    void SetSum(StoredAmountSum sum);

    QString GetCaption() const override;
    int Compare(const ReportRecordItem* other) const override;

private:
    StoredAmountSum m_sum;
};
