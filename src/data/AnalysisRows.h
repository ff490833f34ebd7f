#pragma once

#include "data/CustomerRows.h"

#include <QString>

#include <vector>

// Rows of the sales analyses.

// One group (category) of the deal analysis.
struct TradeAnalysisInfo
{
    QString category;
    double customerCount = 0.0;
    double salesAmount = 0.0;
    double customerPercent = 0.0;
    double amountPercent = 0.0;
    int groupKey = 0;
    QString text0;
    QString text1;
    QString text2;
    QString text3;
    QString note;
    double totalCustomers = 0.0; // over all groups
    double totalAmount = 0.0;    // over all groups
};

// A customer of a deal drill-down.
struct CustomerDealInfo
{
    int purchaseCount = 0;
    double dealAmount = 0.0;
    CustomerInfo customer;
};

// A customer who bought a chosen product.
struct CustomerBuyInfo
{
    double purchaseCount = 0.0;
    double dealAmount = 0.0;
    CustomerInfo customer;
};

// The sales of one product in one group of the product analysis.
struct ProductSalesFigure
{
    QString columnname; // the group
    double totalnum = 0.0;
    double totalprice = 0.0;
    int productid = 0;
    QString productname;
    QString productno;
    QString specs;
    QString producttype;
    QString unit;
};

// One group line of the product analysis: a figure per analysed product.
struct ProductAnalysisInfo
{
    std::vector<ProductSalesFigure> figures;
};
