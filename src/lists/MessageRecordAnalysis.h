#pragma once

#include "data/AnalysisRows.h"
#include "data/FollowupRows.h"
#include "lists/MessageRecord.h"

#include <vector>

// One group of an analysis: content, count, count share, amount, amount share and the product
// cells. The shares are computed against the totals; a zero total leaves the group's own share.
class CMessageRecordAnalysisResult : public CMessageRecord
{
public:
    CMessageRecordAnalysisResult() = default;
    CMessageRecordAnalysisResult(const AnalysisResultInfo& info, double totalCount,
                                 const StoredAmountSum& totalAmount);

    void GetInfo(int index, AnalysisResultInfo* out) const;
    void SetInfo(int index, const AnalysisResultInfo& info, double totalCount,
                 const StoredAmountSum& totalAmount);
};

// A customer of a deal drill-down: amount and purchase count, then the customer's cells.
class CMessageRecordDoneCustomerAnalysis : public CMessageRecord
{
public:
    CMessageRecordDoneCustomerAnalysis() = default;
    explicit CMessageRecordDoneCustomerAnalysis(CustomerDealInfo info);

    void GetInfo(int index, CustomerDealInfo* out) const;
    void SetInfo(int index, CustomerDealInfo info);
    // As the customer list's: the customer cells start at cell 2.
    void SetCustomerCellByColumn(int index, const QString& value, const QString& dbColumn);

    static int CellCount();
};

// A customer who bought a chosen product: amount and count, then the customer's cells.
class CMessageRecordBuyProductCustomerAnalysis : public CMessageRecord
{
public:
    CMessageRecordBuyProductCustomerAnalysis() = default;
    explicit CMessageRecordBuyProductCustomerAnalysis(CustomerPurchaseInfo info);

    void GetInfo(int index, CustomerPurchaseInfo* out) const;
};

// A customer not contacted for some days: the days, then the customer's cells.
class CMessageRecordRecentUnContactCustomer : public CMessageRecord
{
public:
    CMessageRecordRecentUnContactCustomer() = default;
    explicit CMessageRecordRecentUnContactCustomer(RecentUnContactInfo info);

    void GetInfo(int index, RecentUnContactInfo* out) const;
};

// A group line of the product sales analysis: the group, then amount and quantity per product.
class CMessageRecordProductAnalysisResult : public CMessageRecord
{
public:
    CMessageRecordProductAnalysisResult() = default;
    explicit CMessageRecordProductAnalysisResult(const ProductAnalysisInfo& info);

    // Appends one figure per product of the record at `index` (group, amount, quantity).
    void GetInfo(int index, ProductAnalysisInfo* out) const;
    // Rewrites the amounts and quantities of the record at `index`; figures missing from
    // `figures` leave their cells alone.
    void SetFigures(int index, const ProductAnalysisInfo& figures);
};
