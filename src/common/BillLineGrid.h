#pragma once

#include "data/Money.h"
#include "data/ProductRows.h"
#include "lists/BillLineMoney.h"
#include "lists/BillLineUnit.h"
#include "lists/ListTexts.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

#include <algorithm>
#include <vector>

// The product-line grid of a bill editor (deliveries, purchases): one record of class Record per
// line of the editor's `lines`, in order. A record shows only some of its line's fields; what it
// does not show (the discount among others) comes from the line it was made from, so the grid is
// always read back over `lines` and `lines` always refilled into the grid after it changes.
// Record has GetInfo(row, Line*) and SetInfo(row, Line); `lineTotal` is the bill's line formula,
// which gives nothing for a total beyond what the cents keep, and `lineMoney` the same as the
// line's LineMoney, which names the figure beyond them (lists/BillLineMoney.h).

// Refills the grid with one record per line.
template <class Record, class Line> void FillLineGrid(CMyReport* grid, const std::vector<Line>& lines)
{
    grid->ResetContent();
    for (const Line& l : lines)
        grid->AddRecord(new Record(l));
    grid->Populate();
}

// The lines as the grid shows them now (edits included).
template <class Record, class Line>
std::vector<Line> ReadLineGrid(const CMyReport* grid, const std::vector<Line>& lines)
{
    std::vector<Line> shown;
    ReportRecords* records = grid->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* r = dynamic_cast<Record*>(records->GetAt(i));
        if (!r)
            continue;
        Line l = i < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(i)] : Line();
        r->GetInfo(i, &l);
        shown.push_back(l);
    }
    return shown;
}

// What the lines add up to: the quantity and the exact money total (shown by the editor, whose
// OK refuses a total beyond what the cents of an amount keep).
struct LineGridSums
{
    double num = 0;
    MoneySum total;
};

// Has the grid refuse a number typed into a line's cell (CBillLineNumberItem) that would take the
// line's money by `lineMoney` (a Line's LineMoney), or the sum of the lines' totals (the bill's
// total, `billCaption`), beyond what the cents keep, naming that money. The grid and `lines` live
// as long as each other (the editor owns both).
template <class Record, class Line, class MoneyOf>
void KeepLineMoney(CMyReport* grid, const std::vector<Line>* lines, MoneyOf lineMoney, QString billCaption)
{
    grid->SetBillLineRule(
        [grid, lines, lineMoney, billCaption](const ReportRecord* record) -> std::optional<QString> {
            const std::vector<Line> shown = ReadLineGrid<Record>(grid, *lines);
            const int row = record->GetIndex();
            if (row < 0 || row >= static_cast<int>(shown.size()))
                return std::nullopt;
            const size_t line = static_cast<size_t>(row);
            if (const std::optional<MoneyOverflow> beyond =
                    BillMoneyBeyond(shown, line, lineMoney(shown[line]), billCaption))
                return beyond->Text();
            return std::nullopt;
        });
}

// Reads the grid back into `lines`, puts each line's total by the one line formula and adds the
// lines up (LinesTotal). A stored line whose figures are those it was opened with (`stored`, the
// lines as the bill was read: the formula gives what it gave then) keeps its total as it is stored,
// typed or finer than a cent; an editor that only shows the bill keeps every stored total, and a
// line whose total would be beyond what the cents keep keeps its own. The rows stay: this runs
// while an in-place editor commits a line's cell.
template <class Record, class Line, class LineTotal>
LineGridSums RecalcLineGrid(CMyReport* grid, std::vector<Line>* lines, bool viewOnly, LineTotal lineTotal,
                            const std::vector<Line>& stored)
{
    int Line::*const key = std::get<int Line::*>(TableOf<Line>().Key().member);
    const auto asStored = [&](const Line& l, const std::optional<Money>& total) {
        return l.*key > 0 && std::any_of(stored.begin(), stored.end(), [&](const Line& s) {
                   return s.*key == l.*key && lineTotal(s) == total;
               });
    };
    LineGridSums sums;
    ReportRecords* records = grid->GetRecords();
    std::vector<Line> shown = ReadLineGrid<Record>(grid, *lines);
    for (size_t i = 0; i < shown.size(); ++i) {
        Line& l = shown[i];
        const std::optional<Money> kept = lineTotal(l);
        const double total = kept && !asStored(l, kept) ? kept->ToDouble() : l.totalprice;
        if (!viewOnly && total != l.totalprice) {
            l.totalprice = total;
            if (auto* r = dynamic_cast<Record*>(records->GetAt(static_cast<int>(i)))) {
                r->SetInfo(static_cast<int>(i), l);
                grid->RedrawRecord(r);
            }
        }
        sums.num = AddQuantities(sums.num, l.num);
    }
    sums.total = LinesTotal(shown);
    *lines = std::move(shown);
    return sums;
}

// Appends a line for each chosen product that has none yet (`startLine` makes it) and refills
// the grid.
template <class Record, class Line, class StartLine>
void AddProductLines(CMyReport* grid, std::vector<Line>* lines, const std::vector<ProductInfo>& chosen,
                     StartLine startLine)
{
    *lines = ReadLineGrid<Record>(grid, *lines);
    for (const ProductInfo& p : chosen) {
        if (std::any_of(lines->begin(), lines->end(),
                        [&p](const Line& l) { return l.productid == p.productid; }))
            continue;
        lines->push_back(startLine(p));
    }
    FillLineGrid<Record>(grid, *lines);
}

// Removes the selected line and refills the grid; false after the message when none is selected.
template <class Record, class Line>
bool DeleteSelectedLine(CMyReport* grid, std::vector<Line>* lines, int selected)
{
    *lines = ReadLineGrid<Record>(grid, *lines);
    if (selected < 0 || selected >= static_cast<int>(lines->size())) {
        ShowMessage(PleaseSelectText());
        return false;
    }
    lines->erase(lines->begin() + selected);
    FillLineGrid<Record>(grid, *lines);
    return true;
}

// A unit edit of a line's row: `editUnit(line)` changes the line's unit (UnitEdit: typed, or
// chosen with the unit button) and the row is rewritten where it stands (an in-place editor may be
// committing into it). Another name at the line's own ratio is stored and nothing else moves.
// Another ratio prices the line again by `lineMoney` (`priced(line)` finishes what follows its
// total, the order's profit); one that would take the line's money, or the sum of the lines'
// totals (`billCaption`), beyond what the cents keep is refused with the message that names it,
// and the line keeps its unit. True when the line was priced again: what sums the lines follows
// it.
template <class Record, class Line, class EditUnit, class MoneyOf, class Priced>
bool ChangeLineUnit(CMyReport* grid, std::vector<Line>* lines, Record* row, EditUnit editUnit,
                    MoneyOf lineMoney, const QString& billCaption, Priced priced)
{
    if (!row)
        return false;
    *lines = ReadLineGrid<Record>(grid, *lines);
    const int index = row->GetIndex();
    if (index < 0 || index >= static_cast<int>(lines->size()))
        return false;
    Line line = (*lines)[static_cast<size_t>(index)];
    const UnitEdit edit = editUnit(line);
    if (edit == UnitEdit::Refused || edit == UnitEdit::Unchanged)
        return false;
    if (edit == UnitEdit::Repriced) {
        const LineMoney money = lineMoney(line);
        if (const std::optional<MoneyOverflow> beyond =
                BillMoneyBeyond(*lines, static_cast<size_t>(index), money, billCaption)) {
            ShowMessage(beyond->Text());
            return false;
        }
        line.totalprice = money.total->ToDouble();
        priced(line);
    }
    (*lines)[static_cast<size_t>(index)] = line;
    row->SetInfo(index, line);
    grid->RedrawRecord(row);
    return edit == UnitEdit::Repriced;
}

template <class Record, class Line, class EditUnit, class MoneyOf>
bool ChangeLineUnit(CMyReport* grid, std::vector<Line>* lines, Record* row, EditUnit editUnit,
                    MoneyOf lineMoney, const QString& billCaption)
{
    return ChangeLineUnit(grid, lines, row, editUnit, lineMoney, billCaption, [](Line&) {});
}

// A unit name typed into the unit cell (the member `unit`) of a line's row: the line takes the
// product's unit of that name (TakeTypedUnit), or the name is refused with its message and the row
// keeps its unit; then as ChangeLineUnit.
template <class Record, class Line, class MoneyOf, class Priced>
bool TypeLineUnit(CMyReport* grid, std::vector<Line>* lines, Record* row, QString Line::*unit,
                  const QString& typed, MoneyOf lineMoney, const QString& billCaption, Priced priced)
{
    return ChangeLineUnit(
        grid, lines, row, [&](Line& line) { return TakeTypedUnit(line, unit, typed); }, lineMoney,
        billCaption, priced);
}

template <class Record, class Line, class MoneyOf>
bool TypeLineUnit(CMyReport* grid, std::vector<Line>* lines, Record* row, QString Line::*unit,
                  const QString& typed, MoneyOf lineMoney, const QString& billCaption)
{
    return TypeLineUnit(grid, lines, row, unit, typed, lineMoney, billCaption, [](Line&) {});
}
