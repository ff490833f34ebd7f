#pragma once

#include "data/CustomerRows.h"
#include "data/Money.h"
#include "data/StoredAmountSum.h"

#include <QString>

#include <vector>

// Rows of the sales analyses.

// One group of an analysis: customers per value (kind 0), deals per seller or value (kind 1),
// products sold per group (kind 2), or one period of the statistics by period.
struct AnalysisResultInfo
{
    QString content; // the group value or the period key
    double count = 0.0;
    StoredAmountSum amount;   // the deals' stored amounts as they show
    double countRatio = 0.0;  // percent of the total count
    double amountRatio = 0.0; // percent of the total amount
    int productId = 0;
    QString productName;
    QString productNo;
    QString specs;
    QString productType;
};

// The analysis kinds: what the period and chart dialogs count and draw.
enum AnalysisKind : int
{
    AnalysisCustomers = 0,
    AnalysisDeals = 1,
    AnalysisProducts = 2,
};

// A customer of a deal drill-down: his deals in the range and their summed amount.
struct CustomerDealInfo
{
    int dealCount = 0;
    StoredAmountSum dealAmount;
    CustomerInfo customer;
};

// A customer who bought a chosen product: the quantity in base units and the line totals.
struct CustomerPurchaseInfo
{
    double quantity = 0.0;
    StoredAmountSum amount;
    CustomerInfo customer;
};

// One group line of the product analysis: a figure per analysed product.
using ProductAnalysisInfo = std::vector<AnalysisResultInfo>;
