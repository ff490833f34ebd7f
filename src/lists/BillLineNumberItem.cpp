/*
 * Computes the money of bill lines and keeps a line's cells consistent after an in-place edit.
 * OnEditChanged parses the text, tries the number in the cell, asks the grid whether the bill can
 * keep it, and then lets the cell's class recompute the line through RecomputeLine. The classes
 * differ in their cell indexes and formulas; they read and write the line through LineValue,
 * SetLineValue and SetLineTotal. The indexes in the enums must match the order of the cells in
 * each kind of record.
 */
#include "lists/BillLineNumberItem.h"

#include "data/Money.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportRecord.h"

namespace {

// Cells of a transaction line.
enum TradeCell
{
    TradeNum = 5,
    TradePerPrice = 6,
    TradeDiscount = 7,
    TradeTotalPrice = 8,
    // The six costs and six incomes lie next to each other, so a single range from 22 to 33 covers
    // them all.
    TradeSelfCost0 = 22, // … 27
    TradeSelfRecv0 = 28, // … 33
    TradeProfits = 45,
    TradeBaseCost0 = 47,
    TradeUnitPercent = 52,
};

// Cells of a delivery line.
enum DeliveryCell
{
    // With no discount cell, the total sits at 7, where the other priced bill lines have their
    // discount.
    DeliveryNum = 5,
    DeliveryPerPrice = 6,
    DeliveryTotalPrice = 7,
    DeliveryUnitPercent = 44,
};

// Cells of a quotation line.
enum DeclareCell
{
    // Cells 5 to 8 are laid out as in a transaction line; the unit ratio is at 36 instead of 52.
    DeclareNum = 5,
    DeclarePerPrice = 6,
    DeclareDiscount = 7,
    DeclareTotalPrice = 8,
    DeclareUnitPercent = 36,
};

// Cells of a purchase line.
enum PurchaseCell
{
    PurchaseNum = 5,
    PurchasePerPrice = 6,
    PurchaseDiscount = 7,
    PurchaseTotalPrice = 8,
    PurchaseUnitPercent = 38,
};

// Cells of a stock-check line.
enum CheckCell
{
    CheckAccNum = 1,
    CheckActualNum = 2,
    CheckDisNum = 3,
    CheckPerPrice = 4,
    CheckTotalPrice = 5,
};

} // namespace

// Rounds only at the end: 3 × 19.99 at 90 percent with a unit ratio of 12 is 647.676, kept as
// 647.68. Rounding the 53.973 before the unit ratio would give 647.64.
std::optional<Money> BillLineTotal(double num, double perprice, double discountPercent, double unitpercent)
{
    return KeptLineTotal(PriceAsShown(perprice), num, discountPercent, DiscountScale::Percent, unitpercent);
}

// For a total of 100, incomes of 5, costs of 8 and 2 units of 12 base units at a base cost of 3,
// the goods cost 72 and the profit is 100 + 5 − 72 − 8 = 25.
std::optional<Money> BillLineProfit(double total, double num, double unitpercent, double basecost,
                                    MoneySum costs, MoneySum incomes)
{
    // The 100 means no discount. The base cost goes in as it is, without the PriceAsShown step the
    // selling price gets.
    const std::optional<Money> cost = KeptLineTotal(basecost, num, 100, DiscountScale::Percent, unitpercent);
    if (!cost)
        return std::nullopt;
    return (MoneySum(Money::FromDouble(total)) + incomes - *cost - costs).Kept();
}

// Combines total, incomes and costs first and leaves the cost of the goods to AmountLessCostText,
// so that cost need not fit into a Money.
QString BillLineProfitText(double total, double num, double unitpercent, double basecost, MoneySum costs,
                           MoneySum incomes)
{
    return AmountLessCostText(MoneySum(Money::FromDouble(total)) + incomes - costs, basecost, num,
                              unitpercent);
}

// The sign follows the difference: 3 pieces missing at 2.50 give −7.50.
std::optional<Money> CheckLineValue(double disnum, double perprice)
{
    return KeptLineTotal(PriceAsShown(perprice), disnum, 100, DiscountScale::Percent);
}

QString CheckLineValueText(double disnum, double perprice)
{
    return LineTotalText(PriceAsShown(perprice), disnum, 100, DiscountScale::Percent);
}

void CBillLineNumberItem::OnEditChanged(const ReportEditArgs& args, const QString& text)
{
    // A typed quantity, price or amount goes through the one checked parser: text that is no
    // number is refused with its message and the cell keeps what it held.
    const QString caption = args.column ? args.column->GetCaption() : QString();
    // Parsed before anything is changed, so refused text needs no undoing.
    const std::optional<double> typed = ParseTypedNumber(text);
    if (!typed) {
        ShowMessage(TypedNumberRefusedText(caption, text));
        return;
    }
    // Null when the grid is not a CMyReport; the number is then taken without the money check and
    // without a notice, but the line is still recomputed.
    auto* report = qobject_cast<CMyReport*>(args.control);
    // The bill's editor looks at the line with the number in it; a line whose money would go
    // beyond what the cents keep keeps what the cell held, and the message names that money.
    const double held = GetValue();
    // The check looks at the line itself, so the number has to be in its cell first. The other
    // cells are not recomputed yet, which is why a refusal only has to restore this one.
    SetValue(*typed);
    if (const std::optional<QString> refusal =
            report && args.record ? report->BillLineRefusal(args.record) : std::nullopt) {
        SetValue(held);
        ShowMessage(*refusal);
        return;
    }
    // Reached only for an accepted number; a refused one leaves the caption alone.
    ClearCaption();
    if (!args.record)
        return;
    // The cell's own index in the line, whatever position its column is displayed at.
    const int index = args.record->IndexOfItem(this);
    // RecomputeLine stands first in the condition so that it runs even without a report to notify.
    if (RecomputeLine(args.record, index) && report)
        report->NotifyBillLineChanged();
}

double CBillLineNumberItem::LineValue(const ReportRecord* line, int index)
{
    const auto* n = dynamic_cast<const ReportRecordItemNumber*>(line->GetItem(index));
    return n ? n->GetValue() : 0;
}

// Writes the value directly and not through OnEditChanged, so recomputing a line starts no further
// recomputation. A cell that is no number is skipped.
void CBillLineNumberItem::SetLineValue(ReportRecord* line, int index, double value)
{
    if (auto* n = dynamic_cast<ReportRecordItemNumber*>(line->GetItem(index))) {
        n->SetValue(value);
        n->ClearCaption();
    }
}

void CBillLineNumberItem::SetLineTotal(ReportRecord* line, int index, std::optional<Money> total)
{
    if (total)
        SetLineValue(line, index, total->ToDouble());
}

// An edit outside the listed cells changes nothing else in the line, but still returns true, so
// the bill is told of it.
bool CTradeProductNumberItem::RecomputeLine(ReportRecord* line, int editedIndex)
{
    // The total cell is in the range too: a total typed by hand is replaced by the one computed
    // from quantity, price, discount and unit ratio.
    const bool lineCell = (editedIndex >= TradeNum && editedIndex <= TradeTotalPrice) ||
                          (editedIndex >= TradeSelfCost0 && editedIndex <= TradeSelfRecv0 + 5);
    if (lineCell) {
        const double num = LineValue(line, TradeNum);
        const double unitpercent = LineValue(line, TradeUnitPercent);
        SetLineTotal(
            line, TradeTotalPrice,
            BillLineTotal(num, LineValue(line, TradePerPrice), LineValue(line, TradeDiscount), unitpercent));
        // Read back from the cell instead of taken from the calculation: if the new total could
        // not be kept, the profit is based on the one the line still shows.
        const double total = LineValue(line, TradeTotalPrice);
        MoneySum costs;
        MoneySum incomes;
        for (int k = 0; k < 6; ++k) {
            // Each cost and income is turned into cents before it is added, so the sums carry no
            // binary fractions.
            costs += Money::FromDouble(LineValue(line, TradeSelfCost0 + k));
            incomes += Money::FromDouble(LineValue(line, TradeSelfRecv0 + k));
        }
        // A profit beyond what the cents keep leaves the line's as it is (the grid refuses what
        // would make one).
        if (const std::optional<Money> profit =
                BillLineProfit(total, num, unitpercent, LineValue(line, TradeBaseCost0), costs, incomes))
            SetLineValue(line, TradeProfits, profit->ToDouble());
    }
    return true;
}

// Passes 100 as the discount, so the total is quantity × price × unit ratio. The range ends at
// cell 7, the total of this layout.
bool CDeliveryProductNumberItem::RecomputeLine(ReportRecord* line, int editedIndex)
{
    // Delivery lines carry no discount.
    if (editedIndex >= DeliveryNum && editedIndex <= DeliveryTotalPrice)
        SetLineTotal(line, DeliveryTotalPrice,
                     BillLineTotal(LineValue(line, DeliveryNum), LineValue(line, DeliveryPerPrice), 100,
                                   LineValue(line, DeliveryUnitPercent)));
    return true;
}

bool CDeclareProductNumberItem::RecomputeLine(ReportRecord* line, int editedIndex)
{
    // Only cells 5 to 8 trigger the formula; an edit elsewhere keeps the total but is reported all
    // the same.
    if (editedIndex >= DeclareNum && editedIndex <= DeclareTotalPrice)
        SetLineTotal(line, DeclareTotalPrice,
                     BillLineTotal(LineValue(line, DeclareNum), LineValue(line, DeclarePerPrice),
                                   LineValue(line, DeclareDiscount), LineValue(line, DeclareUnitPercent)));
    return true;
}

bool CPurchaseProductNumberItem::RecomputeLine(ReportRecord* line, int editedIndex)
{
    // As in a quotation line, with the unit ratio read from cell 38.
    if (editedIndex >= PurchaseNum && editedIndex <= PurchaseTotalPrice)
        SetLineTotal(line, PurchaseTotalPrice,
                     BillLineTotal(LineValue(line, PurchaseNum), LineValue(line, PurchasePerPrice),
                                   LineValue(line, PurchaseDiscount), LineValue(line, PurchaseUnitPercent)));
    return true;
}

bool CCheckProductNumberItem::RecomputeLine(ReportRecord* line, int editedIndex)
{
    // Counted quantity and difference determine each other while the quantity on the books stays
    // fixed: with 10 on the books, counting 7 sets the difference to −3, and typing −3 sets the
    // count to 7.
    switch (editedIndex) {
    case CheckActualNum:
        SetLineValue(line, CheckDisNum, LineValue(line, CheckActualNum) - LineValue(line, CheckAccNum));
        break;
    case CheckDisNum:
        SetLineValue(line, CheckActualNum, LineValue(line, CheckAccNum) + LineValue(line, CheckDisNum));
        break;
    // A new price leaves the quantities alone and only needs the value below.
    case CheckPerPrice:
        break;
    // Edits of the remaining cells, the total among them, leave the rest of the line as it is.
    default:
        return false;
    }
    // Has to follow the switch, because it uses the difference just set there.
    SetLineTotal(line, CheckTotalPrice,
                 CheckLineValue(LineValue(line, CheckDisNum), LineValue(line, CheckPerPrice)));
    return false;
}
