#include "sales/DialogReturnGoods.h"

#include "common/DialogListHeadSet.h"
#include "data/Catalogues.h"
#include "data/Money.h"
#include "lists/BillLineMoney.h"
#include "lists/BillLineUnit.h"
#include "lists/SheetColumnStyle.h"
#include "lists/TypedNumbers.h"
#include "platform/Dialogs.h"
#include "sales/ReturnEditing.h"
#include "sales/ReturnLineCells.h"

// The goods lines of the return editor: their columns, cells, edits and the refund they make.

namespace {

QString ReturnSelectLineText()
{
    return QStringLiteral("请选择产品");
}

constexpr int kReturnFixedColumns = 11;
constexpr size_t kReturnTotalColumn = 8;

// The total of a returned line: its price as the line shows it (an order's line stored at 910.005
// shows 910.01, and half of it returned is 455.01, as the order's grid gives), its discount in
// tenths (10 = full price), its quantity in the unit it was sold in (unitpercent base units each).
// Nothing when it is beyond what an amount keeps, and the total beyond it then named under
// `caption`, the grid's caption of a line's total.
LineMoney ReturnLineMoney(const ReturnProductInfo& line, const QString& caption)
{
    return LineMoneyOf(caption, line.perprice, line.num, line.discount, DiscountScale::Tenths,
                       line.unitpercent);
}

// The money of line `line` of `lines` (the bill of id `billId`, taken from order `orderId`): a
// part of an order's line taken at its terms refunds its share of the line's shown total
// (ReturnRefundOfOrderLine), any other line its price times its quantity (ReturnLineMoney).
LineMoney ReturnLineMoneyIn(const std::vector<ReturnProductInfo>& lines, size_t line, int orderId, int billId,
                            const QString& caption)
{
    if (const std::optional<Money> refund = ReturnRefundOfOrderLine(orderId, billId, lines, line))
        return LineMoney{refund, {}};
    return ReturnLineMoney(lines[line], caption);
}

// The line as a number typed into cell 5 to 8 (单价, 数目, 折扣, 总金额) makes it: each text is
// read as the number it begins with, 0 when none ("4个" is 4, "1e2" is 100, "abc" is 0), the total
// as an amount to the cent. Nothing, after the message, for a text that gives no number ("inf"),
// a discount outside 0 to 10, or a line total or refund beyond what an amount keeps (the message
// names that total, under `totalCaption`, or the refund).
std::optional<ReturnProductInfo> LineWithTypedNumber(const std::vector<ReturnProductInfo>& lines, int line,
                                                     int column, const QString& caption, const QString& text,
                                                     const QString& totalCaption, int orderId, int billId)
{
    ReturnProductInfo l = lines[static_cast<size_t>(line)];
    LineMoney money;
    if (column == 8) {
        money.total = ReadAmountOrSay(caption, text, Money::FromLeadingText);
        if (!money.total)
            return std::nullopt;
    } else {
        const std::optional<double> number = ReadNumberOrSay(caption, text, ParseLeadingNumber);
        if (!number)
            return std::nullopt;
        if (column == 7 && (*number < 0 || *number > 10)) {
            ShowMessage(ReturnDiscountRangeText());
            return std::nullopt;
        }
        (column == 5 ? l.perprice : column == 6 ? l.num : l.discount) = *number;
        std::vector<ReturnProductInfo> changed = lines;
        changed[static_cast<size_t>(line)] = l;
        money = ReturnLineMoneyIn(changed, static_cast<size_t>(line), orderId, billId, totalCaption);
    }
    // The refund is the sum of the line totals: it must be an amount too.
    if (const std::optional<MoneyOverflow> beyond =
            BillMoneyBeyond(lines, static_cast<size_t>(line), money, ReturnRefundCaption())) {
        ShowMessage(beyond->Text());
        return std::nullopt;
    }
    l.totalprice = money.total->ToDouble();
    return l;
}

QString* ReturnSelfField(ReturnProductInfo& line, int index)
{
    QString* fields[] = {&line.returnproductself0, &line.returnproductself1,  &line.returnproductself2,
                         &line.returnproductself3, &line.returnproductself4,  &line.returnproductself5,
                         &line.returnproductself6, &line.returnproductself7,  &line.returnproductself8,
                         &line.returnproductself9, &line.returnproductself10, &line.returnproductself11};
    return index >= 0 && index < 12 ? fields[index] : nullptr;
}

} // namespace

// The cells that name the goods and their quantity (产品编号 to 单位, and 数目): what a stock-in
// takes in. Prices, discounts, totals and remarks move no goods.
bool ReturnGoodsColumn(int column)
{
    return (column >= 0 && column <= 4) || column == 6;
}

MoneySum ReturnLinesTotal(const std::vector<ReturnProductInfo>& lines)
{
    return LinesTotal(lines);
}

std::vector<ReportColumnInfo> CDialogReturnGoods::BuildColumns() const
{
    std::vector<ReportColumnInfo> defs;
    for (const char16_t* caption : {u"产品编号", u"产品名称", u"规格", u"型号", u"单位", u"单价", u"数目",
                                    u"折扣", u"总金额", u"是否含税", u"备注"}) {
        ReportColumnInfo d;
        d.caption = QString::fromUtf16(caption);
        d.itemIndex = static_cast<int>(defs.size());
        defs.push_back(d);
    }
    for (const ColumnFieldInfo& c : LoadProductColumns()) {
        if (!c.dbname.startsWith(QLatin1String("selfdef"), Qt::CaseInsensitive))
            continue;
        ReportColumnInfo d;
        d.caption = c.caption;
        d.fieldName = c.dbname;
        d.shown = c.isshow;
        d.ownerFlag = c.isshow == 0 ? 1 : 0; // a product column not in use stays hidden
        d.ownerIndex = c.dbname.mid(7).toInt();
        d.columnType = c.columntype;
        d.itemIndex = static_cast<int>(defs.size());
        defs.push_back(d);
    }
    return defs;
}

void CDialogReturnGoods::SetupGrid()
{
    grid->SetupColumns(columns);
    // Prices, quantities, discounts and totals sort by value, the product's date columns by date.
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        grid->SetColumnCompare(c, c >= 5 && c <= 8
                                      ? SheetCellOrder::Number
                                      : CatalogueCellOrder(columns[static_cast<size_t>(c)].columnType));
}

void CDialogReturnGoods::SetRowCells(int row)
{
    const int line = grid->LineOfRow(row);
    if (line < 0 || line >= static_cast<int>(lines.size()))
        return;
    const ReturnProductInfo& l = lines[static_cast<size_t>(line)];
    const QString texts[] = {l.productno,
                             l.productname,
                             l.specs,
                             l.producttype,
                             l.unit,
                             AmountText(l.perprice),
                             AmountText(l.num),
                             AmountText(l.discount),
                             AmountText(l.totalprice),
                             l.includetax != 0 ? QStringLiteral("含税") : QStringLiteral("不含税"),
                             l.summary};
    for (int c = 0; c < kReturnFixedColumns; ++c)
        grid->SetItemText(row, c, texts[c]);
    for (int c = kReturnFixedColumns; c < static_cast<int>(columns.size()); ++c) {
        ReturnProductInfo copy = l;
        if (const QString* value = ReturnSelfField(copy, columns[static_cast<size_t>(c)].ownerIndex))
            grid->SetItemText(row, c, *value);
    }
}

void CDialogReturnGoods::FillGrid()
{
    grid->ShowLines(static_cast<int>(lines.size()), [this](int row, int) { SetRowCells(row); });
}

void CDialogReturnGoods::RecalcRefund()
{
    UpdateData(true);
    refundAmount = ReturnLinesTotal(lines);
    UpdateData(false);
}

int CDialogReturnGoods::RequireSelectedLine()
{
    const int line = grid->GetChosenLine();
    if (line < 0 || line >= static_cast<int>(lines.size())) {
        ShowMessage(ReturnSelectLineText());
        return -1;
    }
    return line;
}

void CDialogReturnGoods::OnDeleteLine()
{
    if (stockLocked) {
        ShowMessage(ReturnGoodsLockedText());
        return;
    }
    const int line = RequireSelectedLine();
    if (line < 0)
        return;
    lines.erase(lines.begin() + line);
    FillGrid();
    RecalcRefund();
}

void CDialogReturnGoods::OnModifyLine()
{
    const int line = RequireSelectedLine();
    if (line < 0)
        return;
    ReturnProductInfo& l = lines[static_cast<size_t>(line)];
    l.includetax = l.includetax != 0 ? 0 : 1;
    SetRowCells(grid->RowOfLine(line));
}

bool CDialogReturnGoods::CheckCellEdit(int line, int column, const QString& text)
{
    if (line < 0 || line >= static_cast<int>(lines.size()))
        return false;
    if (stockLocked && ReturnGoodsColumn(column)) {
        ShowMessage(ReturnGoodsLockedText());
        return false;
    }
    ReturnProductInfo& l = lines[static_cast<size_t>(line)];
    if (column >= 5 && column <= 8) {
        const std::optional<ReturnProductInfo> changed =
            LineWithTypedNumber(lines, line, column, columns[static_cast<size_t>(column)].caption, text,
                                columns[kReturnTotalColumn].caption, linkedOrderId, returnInfo.returngoodsid);
        if (!changed)
            return false;
        l = *changed;
        grid->SetItemText(grid->RowOfLine(line), 8, AmountText(l.totalprice));
        RecalcRefund();
        return true;
    }
    switch (column) {
    case 0:
        l.productno = text;
        return true;
    case 1:
        l.productname = text;
        return true;
    case 2:
        l.specs = text;
        return true;
    case 3:
        l.producttype = text;
        return true;
    case 4: {
        // Another ratio prices the line again, so the total, the refund and the stock-in follow it;
        // the line's own unit, or another name at its ratio, leaves a typed total and refund as
        // they stand. A ratio that would take the total or the refund beyond what an amount keeps
        // leaves the line in its unit.
        ReturnProductInfo taken = l;
        const UnitEdit edit = TakeTypedUnit(taken, &ReturnProductInfo::unit, text);
        if (edit != UnitEdit::Repriced) {
            l = taken;
            return edit != UnitEdit::Refused;
        }
        std::vector<ReturnProductInfo> changed = lines;
        changed[static_cast<size_t>(line)] = taken;
        const LineMoney money =
            ReturnLineMoneyIn(changed, static_cast<size_t>(line), linkedOrderId, returnInfo.returngoodsid,
                              columns[kReturnTotalColumn].caption);
        if (const std::optional<MoneyOverflow> beyond =
                BillMoneyBeyond(lines, static_cast<size_t>(line), money, ReturnRefundCaption())) {
            ShowMessage(beyond->Text());
            return false;
        }
        l = taken;
        l.totalprice = money.total->ToDouble();
        grid->SetItemText(grid->RowOfLine(line), 8, AmountText(l.totalprice));
        RecalcRefund();
        return true;
    }
    case 9:
        ShowMessage(QStringLiteral("请点击修改按钮修改"));
        return false;
    case 10:
        l.summary = text;
        return true;
    default:
        if (column > 10 && column < static_cast<int>(columns.size()))
            if (QString* field = ReturnSelfField(l, columns[static_cast<size_t>(column)].ownerIndex))
                *field = text;
        return true;
    }
}

void CDialogReturnGoods::OnColumnSettings()
{
    CDialogListHeadSet dialog(this);
    dialog.columns = columns;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    std::vector<ReportColumnInfo> chosen = dialog.columns;
    for (ReportColumnInfo& c : chosen)
        if (c.ownerFlag != 0)
            c.shown = 0;
    grid->SaveColumnLayout(chosen);
    columns = BuildColumns();
    SetupGrid();
    for (size_t c = 0; c < columns.size() && c < chosen.size(); ++c)
        columns[c].shown = chosen[c].shown;
    FillGrid();
}
