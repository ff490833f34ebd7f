#pragma once

#include "data/LineUnits.h"
#include "lists/MessageRecord.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecordItemText.h"

// The unit of a bill line and its ratio always agree. A unit name typed into a line takes the
// ratio of the product's unit of that name (TypedLineUnit), or is refused with its message and the
// line keeps its unit. A line's money moves only when its ratio changes.

// The unit cell of a bill line in an editable grid: a typed name is not taken by the cell but
// reported to the bill's editor (CMyReport::unitTyped), which takes it with its ratio or refuses
// it. In a list that is no CMyReport the cell takes the text as a plain text cell.
class CBillLineUnitItem : public ReportRecordItemText
{
public:
    using ReportRecordItemText::ReportRecordItemText;

    void OnEditChanged(const ReportEditArgs& args, const QString& text) final;
};

namespace Cell {

// The unit of a bill line, shown and read back like a text cell, typed into as CBillLineUnitItem.
template <class Info> RecordCell<Info> UnitText(QString Info::*field)
{
    return {[field](CMessageRecord* r, const Info& i) -> ReportRecordItem* {
                return r->template EmplaceItem<CBillLineUnitItem>(i.*field);
            },
            [field](const CMessageRecord* r, int c, Info* o) { o->*field = r->CellText(c); },
            [field](CMessageRecord* r, int c, const Info& i) { r->SetCellText(c, i.*field); },
            {}};
}

} // namespace Cell

// What a unit edit (a name typed into a line's unit cell, or a unit chosen with its button) did to
// the line.
enum class UnitEdit
{
    Refused,   // shown with its message; the line stays as it was
    Unchanged, // the line's own unit at its own ratio: nothing changes, the line's money neither
    Renamed,   // another name at the line's own ratio: the name is stored and nothing else moves
    Repriced,  // another ratio: the line is priced again, and what sums it
};

// The line takes `unit` as its unit (the member `field`): its name, its ratio and, for a unit of a
// group, the group. Only a change of ratio moves the line's money. Line has unitpercent, and may
// have unitid and multunit.
template <class Line> UnitEdit TakeLineUnit(Line& line, QString Line::*field, const LineUnit& unit)
{
    if (unit.name == line.*field && unit.ratio == line.unitpercent)
        return UnitEdit::Unchanged;
    const bool repriced = unit.ratio != line.unitpercent;
    line.*field = unit.name;
    line.unitpercent = unit.ratio;
    if constexpr (requires {
                      line.unitid = 0;
                      line.multunit = 0;
                  }) {
        if (unit.groupid != 0) {
            line.unitid = unit.groupid;
            line.multunit = 1;
        }
    }
    return repriced ? UnitEdit::Repriced : UnitEdit::Renamed;
}

// The line takes the unit typed over its unit (the member `field`): the product's unit of that
// name (TypedLineUnit, TakeLineUnit). A name the product has no unit of, or any name when the
// product's units cannot be known, is refused with its message. The in-place editor commits its
// text whenever it is left: the line's own name again changes nothing, whatever the product's
// units are now. Line has productid, productname and unitpercent, and may have unitid and
// multunit.
template <class Line> UnitEdit TakeTypedUnit(Line& line, QString Line::*field, const QString& typed)
{
    if (typed.trimmed() == (line.*field).trimmed())
        return UnitEdit::Unchanged;
    QString refusal;
    const std::optional<LineUnit> taken = TypedLineUnit(line.productid, line.productname, typed, &refusal);
    if (!taken) {
        ShowMessage(refusal);
        return UnitEdit::Refused;
    }
    return TakeLineUnit(line, field, *taken);
}
