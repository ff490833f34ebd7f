#include "lists/BillLineNumberItem.h"

#include "lists/MyReport.h"
#include "platform/report/ReportRecord.h"

namespace {

// Cells of a transaction line.
enum TradeCell
{
    TradeNum = 5,
    TradePerPrice = 6,
    TradeDiscount = 7,
    TradeTotalPrice = 8,
    TradeSelfCost0 = 22, // … 27
    TradeSelfRecv0 = 28, // … 33
    TradeProfits = 45,
    TradeBaseCost0 = 47,
    TradeUnitPercent = 52,
};

// Cells of a delivery line.
enum DeliveryCell
{
    DeliveryNum = 5,
    DeliveryPerPrice = 6,
    DeliveryTotalPrice = 7,
    DeliveryUnitPercent = 44,
};

} // namespace

void CBillLineNumberItem::OnEditChanged(const ReportEditArgs& args, const QString& text)
{
    ReportRecordItemNumber::OnEditChanged(args, text);
    if (!args.record)
        return;
    // The cell's own index in the line, whatever position its column is displayed at.
    const int index = args.record->IndexOfItem(this);
    if (RecomputeLine(args.record, index))
        if (auto* report = qobject_cast<CMyReport*>(args.control))
            report->NotifyBillLineChanged();
}

double CBillLineNumberItem::LineValue(const ReportRecord* line, int index)
{
    const auto* n = dynamic_cast<const ReportRecordItemNumber*>(line->GetItem(index));
    return n ? n->GetValue() : 0;
}

void CBillLineNumberItem::SetLineValue(ReportRecord* line, int index, double value)
{
    if (auto* n = dynamic_cast<ReportRecordItemNumber*>(line->GetItem(index))) {
        n->SetValue(value);
        n->ClearCaption();
    }
}

bool CTradeProductNumberItem::RecomputeLine(ReportRecord* line, int editedIndex)
{
    const bool lineCell = (editedIndex >= TradeNum && editedIndex <= TradeTotalPrice) ||
                          (editedIndex >= TradeSelfCost0 && editedIndex <= TradeSelfRecv0 + 5);
    if (lineCell) {
        const double num = LineValue(line, TradeNum);
        const double total = LineValue(line, TradeUnitPercent) *
                             (LineValue(line, TradePerPrice) * (num * LineValue(line, TradeDiscount))) * 0.01;
        SetLineValue(line, TradeTotalPrice, total);
        double costs = 0;
        double incomes = 0;
        for (int k = 0; k < 6; ++k) {
            costs += LineValue(line, TradeSelfCost0 + k);
            incomes += LineValue(line, TradeSelfRecv0 + k);
        }
        SetLineValue(line, TradeProfits, total + incomes - num * LineValue(line, TradeBaseCost0) - costs);
    }
    return true;
}

bool CDeliveryProductNumberItem::RecomputeLine(ReportRecord* line, int editedIndex)
{
    if (editedIndex >= DeliveryNum && editedIndex <= DeliveryTotalPrice)
        SetLineValue(line, DeliveryTotalPrice,
                     LineValue(line, DeliveryUnitPercent) *
                         (LineValue(line, DeliveryPerPrice) * LineValue(line, DeliveryNum)));
    return true;
}
