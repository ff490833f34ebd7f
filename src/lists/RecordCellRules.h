#pragma once

#include "lists/MessageRecord.h"
#include "lists/PlanStatus.h"
#include "platform/report/ReportMarkup.h"

#include <functional>

// Cell kinds of the stock, purchase and finance records beyond the common ones of
// MessageRecord.h.
namespace CellRule {

// A stored date: a date cell in `format` when it parses, else a text cell per `fallback`. Read
// back as the cell's caption; rewritten only with a text that parses (another text leaves the
// cell as it is).
template <class Info>
RecordCell<Info> Date(QString Info::*field, const QString& format, DateFallback fallback)
{
    RecordCell<Info> cell = Cell::Date(field, format, fallback);
    cell.write = [=](CMessageRecord* r, int c, const Info& i) {
        if (ParseRecordDate(i.*field).isValid())
            r->SetCellText(c, i.*field, fallback);
    };
    return cell;
}

// A label for a two-valued code read back the other way round: `zero` for 0, `other` for
// anything else; reads back 1 when the cell shows `other` (ignoring case), else 0.
template <class Info> RecordCell<Info> LabelOne(int Info::*field, const QString& zero, const QString& other)
{
    RecordCell<Info> cell = Cell::Label2(field, zero, other);
    cell.read = [=](const CMessageRecord* r, int c, Info* o) {
        o->*field = r->CellText(c).compare(other, Qt::CaseInsensitive) == 0 ? 1 : 0;
    };
    return cell;
}

// The status of a plan from its finished flag and due date (PlanStatusLabel), worked out when
// the row is built and when it is rewritten. Reads back the flag (PlanFinishedFromLabel).
template <class Info> RecordCell<Info> PlanStatus(int Info::*finished, QString Info::*due)
{
    return Cell::Custom<Info>(
        [=](CMessageRecord* r, const Info& i) -> ReportRecordItem* {
            return r->AddText(PlanStatusLabel(i.*finished, i.*due));
        },
        [=](const CMessageRecord* r, int c, Info* o) {
            o->*finished = PlanFinishedFromLabel(r->CellText(c), o->*finished);
        },
        [=](CMessageRecord* r, int c, const Info& i) {
            r->SetCellText(c, PlanStatusLabel(i.*finished, i.*due));
        });
}

// `cell` shown as a link over its own text (a list with markup reports the clicks), in red where
// `red` says so; with `linked`, only on the rows it names. Made, read back and rewritten as
// `cell` is; a rewrite puts the link back as the new row says.
template <class Info>
RecordCell<Info> Linked(RecordCell<Info> cell, std::function<bool(const Info&)> red = {},
                        std::function<bool(const Info&)> linked = {})
{
    auto mark = [red, linked](ReportRecordItem* item, const Info& i) {
        if (!item || (linked && !linked(i)))
            return;
        const auto* text = dynamic_cast<const ReportRecordItemText*>(item);
        item->SetCaption(ReportMarkup::HyperlinkBlock(text ? text->GetValue() : item->GetCaption(),
                                                      red && red(i) ? QStringLiteral("Red") : QString()));
    };
    RecordCell<Info> c = cell;
    c.plainText = nullptr; // its caption is the link
    c.make = [make = cell.make, mark](CMessageRecord* r, const Info& i) {
        ReportRecordItem* item = make(r, i);
        mark(item, i);
        return item;
    };
    if (cell.write)
        c.write = [write = cell.write, mark](CMessageRecord* r, int index, const Info& i) {
            write(r, index, i);
            mark(r->GetItem(index), i);
        };
    return c;
}

// The two forms of a record class's cells, each made once by `make`: plain, and linked as the
// class's list shows it (make(true)).
template <class Info, RecordCells<Info> (*make)(bool)> const RecordCells<Info>& PlainOrLinked(bool linked)
{
    static const RecordCells<Info> plain = make(false);
    static const RecordCells<Info> shown = make(true);
    return linked ? shown : plain;
}

// The form of the cells the record at `index` of `record`'s collection was made with (a Record
// tells it by IsLinked()).
template <class Record, class Info>
const RecordCells<Info>& CellsOfRecordAt(const CMessageRecord* record, int index,
                                         const RecordCells<Info>& (*cells)(bool))
{
    const auto* target = dynamic_cast<const Record*>(record->RecordAt(index));
    return cells(target && target->IsLinked());
}

// A block of text cells for consecutive fields (selfdef0 … selfdef8).
template <class Info> std::vector<RecordCell<Info>> Texts(std::initializer_list<QString Info::*> fields)
{
    std::vector<RecordCell<Info>> cells;
    for (QString Info::*field : fields)
        cells.push_back(Cell::Text(field));
    return cells;
}

// A block of date cells for consecutive fields.
template <class Info>
std::vector<RecordCell<Info>> Dates(std::initializer_list<QString Info::*> fields, const QString& format,
                                    DateFallback fallback)
{
    std::vector<RecordCell<Info>> cells;
    for (QString Info::*field : fields)
        cells.push_back(Date(field, format, fallback));
    return cells;
}

} // namespace CellRule
