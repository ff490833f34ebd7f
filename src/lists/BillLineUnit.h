#pragma once

#include "data/LineUnits.h"
#include "lists/MessageRecord.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecordItemText.h"

// The unit of a bill line and its ratio always agree. A unit name typed into a line takes the
// ratio of the product's unit of that name (TypedLineUnit), or is refused with UnitRefusedText
// and the line keeps its unit.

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

// What a unit typed into a line did to it.
enum class TypedUnit
{
    Refused,   // shown with its message; the line stays as it was
    Unchanged, // the line's own unit at its own ratio: nothing changes, the line's money neither
    Changed,   // another unit: the line is priced again, and what sums it
};

// The line takes the unit typed over its unit (the member `unit`): the product's unit of that name
// with its stored name, its ratio and, for a unit of a group, the group. A name the product has no
// unit of, or any name when the product's units cannot be known, is refused with its message. The
// in-place editor commits its text whenever it is left: the line's own name again changes nothing,
// whatever the product's units are now. Line has productid, productname and unitpercent, and may
// have unitid and multunit.
template <class Line> TypedUnit TakeTypedUnit(Line& line, QString Line::*unit, const QString& typed)
{
    if (typed.trimmed() == (line.*unit).trimmed())
        return TypedUnit::Unchanged;
    const std::optional<LineUnit> taken = TypedLineUnit(line.productid, typed);
    if (!taken) {
        ShowMessage(UnitRefusedText(line.productname, typed.trimmed()));
        return TypedUnit::Refused;
    }
    if (taken->name == line.*unit && taken->ratio == line.unitpercent)
        return TypedUnit::Unchanged;
    line.*unit = taken->name;
    line.unitpercent = taken->ratio;
    if constexpr (requires {
                      line.unitid = 0;
                      line.multunit = 0;
                  }) {
        if (taken->groupid != 0) {
            line.unitid = taken->groupid;
            line.multunit = 1;
        }
    }
    return TypedUnit::Changed;
}
