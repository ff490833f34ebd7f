#pragma once

#include "platform/report/ReportRecordItemNumber.h"

class ReportRecord;

// What one bill line's amounts are made from. The discount is a percent (100 = none); the unit
// ratio is the number of base units in the line's unit, so the base cost counts per base unit.
struct BillLineInput
{
    double num = 0;
    double perprice = 0;
    double discount = 100;
    double unitpercent = 1;
    double basecost = 0;    // cost of one base unit
    double extraIncome = 0; // other incomes of the line
    double extraCost = 0;   // other costs of the line
};

struct BillLineAmounts
{
    double total = 0;  // unitpercent × (perprice × (num × discount)) × 0.01
    double profit = 0; // total + incomes − num × unitpercent × basecost − costs
};

// The line arithmetic of every bill (transaction, delivery and purchase lines).
BillLineAmounts ComputeBillLine(const BillLineInput& line);

// A number cell of a bill line (quantity, price, discount, total, ...). After an in-place edit
// it stores the typed number, lets its class recompute the line, and the list then reports
// CMyReport::billLineChanged so the bill's dialog sums its lines again.
//
// Which cells take part is decided by the edited cell's index in its record, never by the
// column's display position, so lines stay right when the user has dragged columns around.
class CBillLineNumberItem : public ReportRecordItemNumber
{
public:
    using ReportRecordItemNumber::ReportRecordItemNumber;

    void OnEditChanged(const ReportEditArgs& args, const QString& text) final;

    // Cell values of a line by cell index; 0 / nothing for a cell that is not a number.
    static double LineValue(const ReportRecord* line, int index);
    static void SetLineValue(ReportRecord* line, int index, double value);

protected:
    // Recomputes `line` after its cell at `editedIndex` took a new value. Returns whether the
    // list reports billLineChanged.
    virtual bool RecomputeLine(ReportRecord* line, int editedIndex) = 0;
};

// Transaction line cell: quantity, price, discount, total and the extra costs and incomes
// recompute the total and the profit.
class CTradeProductNumberItem : public CBillLineNumberItem
{
public:
    using CBillLineNumberItem::CBillLineNumberItem;

protected:
    bool RecomputeLine(ReportRecord* line, int editedIndex) override;
};

// Delivery line cell: quantity, price and total recompute the total (no discount).
class CDeliveryProductNumberItem : public CBillLineNumberItem
{
public:
    using CBillLineNumberItem::CBillLineNumberItem;

protected:
    bool RecomputeLine(ReportRecord* line, int editedIndex) override;
};

// Purchase line cell: quantity, price, discount and total recompute the total.
class CPurchaseProductNumberItem : public CBillLineNumberItem
{
public:
    using CBillLineNumberItem::CBillLineNumberItem;

protected:
    bool RecomputeLine(ReportRecord* line, int editedIndex) override;
};

// Stock-check line cell: the counted quantity, the difference and the price recompute the line.
// The check editor reads its lines itself when it saves, so nothing is reported.
class CCheckProductNumberItem : public CBillLineNumberItem
{
public:
    using CBillLineNumberItem::CBillLineNumberItem;

protected:
    bool RecomputeLine(ReportRecord* line, int editedIndex) override;
};
