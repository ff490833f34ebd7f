#pragma once

#include "data/Money.h"
#include "platform/report/ReportRecordItemNumber.h"

#include <optional>

class ReportRecord;

// The arithmetic of a bill line, the one place every bill-line cell takes it from (KeptLineTotal
// of data/Money.h: exact, rounded once to the cent), from the price as the line shows it (the
// cents of its decimal value).
// Total: perprice × num × discount × 0.01 × unitpercent, the discount in percent (100: none);
// nothing when it is beyond what the cents keep.
std::optional<Money> BillLineTotal(double num, double perprice, double discountPercent, double unitpercent);
// Profit: total + incomes − num × unitpercent × basecost − costs, exact to the cent (the base cost
// is per base unit, the quantity in the line's unit of unitpercent base units); nothing when the
// cost of the goods or the profit is beyond what the cents keep.
std::optional<Money> BillLineProfit(double total, double num, double unitpercent, double basecost,
                                    MoneySum costs, MoneySum incomes);

// The profit BillLineProfit gives nothing for, exact however large: what refuses the line.
QString BillLineProfitText(double total, double num, double unitpercent, double basecost, MoneySum costs,
                           MoneySum incomes);

// The value of a stock-check line: its difference × its price as shown, rounded once to the cent;
// nothing when it is beyond what the cents keep. CheckLineValueText: that value however large.
std::optional<Money> CheckLineValue(double disnum, double perprice);
QString CheckLineValueText(double disnum, double perprice);

// A number cell of a bill line (quantity, price, discount, total, ...). After an in-place edit
// it stores the typed number (read by the checked parser ParseTypedNumber; other text is refused
// with TypedNumberRefusedText under the column's caption and the cell keeps its value), lets its
// class recompute the line, and the list then reports CMyReport::billLineChanged so the bill's
// dialog sums its lines again. A number that the bill's editor says would take the line's money
// beyond what the cents keep (CMyReport::BillLineRefusal) is refused with the editor's message,
// which names that money, and the cell keeps its value; a total beyond them is never put into
// the line.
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
    // The line's total cell at `total`; a total beyond what the cents keep leaves it as it is.
    static void SetLineTotal(ReportRecord* line, int index, std::optional<Money> total);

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

// Quotation line cell: quantity, price, discount and total recompute the total.
class CDeclareProductNumberItem : public CBillLineNumberItem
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
