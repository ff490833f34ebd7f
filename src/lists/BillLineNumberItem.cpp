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

BillLineAmounts ComputeBillLine(const BillLineInput& line)
{
    BillLineAmounts out;
    out.total = line.unitpercent * (line.perprice * (line.num * line.discount)) * 0.01;
    out.profit = out.total + line.extraIncome - line.num * line.unitpercent * line.basecost - line.extraCost;
    return out;
}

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
        BillLineInput in;
        in.num = LineValue(line, TradeNum);
        in.perprice = LineValue(line, TradePerPrice);
        in.discount = LineValue(line, TradeDiscount);
        in.unitpercent = LineValue(line, TradeUnitPercent);
        in.basecost = LineValue(line, TradeBaseCost0);
        for (int k = 0; k < 6; ++k) {
            in.extraCost += LineValue(line, TradeSelfCost0 + k);
            in.extraIncome += LineValue(line, TradeSelfRecv0 + k);
        }
        const BillLineAmounts amounts = ComputeBillLine(in);
        SetLineValue(line, TradeTotalPrice, amounts.total);
        SetLineValue(line, TradeProfits, amounts.profit);
    }
    return true;
}

bool CDeliveryProductNumberItem::RecomputeLine(ReportRecord* line, int editedIndex)
{
    if (editedIndex >= DeliveryNum && editedIndex <= DeliveryTotalPrice) {
        BillLineInput in; // delivery lines carry no discount
        in.num = LineValue(line, DeliveryNum);
        in.perprice = LineValue(line, DeliveryPerPrice);
        in.unitpercent = LineValue(line, DeliveryUnitPercent);
        SetLineValue(line, DeliveryTotalPrice, ComputeBillLine(in).total);
    }
    return true;
}

bool CPurchaseProductNumberItem::RecomputeLine(ReportRecord* line, int editedIndex)
{
    if (editedIndex >= PurchaseNum && editedIndex <= PurchaseTotalPrice) {
        BillLineInput in;
        in.num = LineValue(line, PurchaseNum);
        in.perprice = LineValue(line, PurchasePerPrice);
        in.discount = LineValue(line, PurchaseDiscount);
        in.unitpercent = LineValue(line, PurchaseUnitPercent);
        SetLineValue(line, PurchaseTotalPrice, ComputeBillLine(in).total);
    }
    return true;
}

bool CCheckProductNumberItem::RecomputeLine(ReportRecord* line, int editedIndex)
{
    switch (editedIndex) {
    case CheckActualNum:
        SetLineValue(line, CheckDisNum, LineValue(line, CheckActualNum) - LineValue(line, CheckAccNum));
        break;
    case CheckDisNum:
        SetLineValue(line, CheckActualNum, LineValue(line, CheckAccNum) + LineValue(line, CheckDisNum));
        break;
    case CheckPerPrice:
        break;
    default:
        return false;
    }
    SetLineValue(line, CheckTotalPrice, LineValue(line, CheckDisNum) * LineValue(line, CheckPerPrice));
    return false;
}
