/*
 * Lays out contact records and schedule entries as list rows. Each of the two classes has a static
 * cell table through which its constructor, GetInfo and SetInfo pass, so the table fixes what is
 * shown, what can be read back and where. Two schedule cells, the time and the status, are custom:
 * they show text that differs from the stored field and carry their own build, read and write
 * functions. The contact plan has no table and is just registered.
 */
#include "lists/MessageRecordContact.h"

#include "lists/RecordRegistry.h"

#include "lists/RecordCellKinds.h"

namespace {

const RecordCells<ContactRecordInfo>& ContactCells()
{
    using C = ContactRecordInfo;
    // Gives contacttime and the four selftime fields the same format and Empty handling.
    // nextcontacttime and addtime are plain text cells and bypass it.
    auto date = [](QString C::*field) {
        return Cell::DateText(field, SecondFormat(), DateFallback::Empty, DateRewrite::Empty);
    };
    static const RecordCells<C> cells{
        date(&C::contacttime),
        Cell::Text(&C::member),
        Cell::Text(&C::contactorname),
        Cell::Text(&C::compname),
        Cell::Text(&C::productname),
        Cell::Text(&C::contactmethod),
        Cell::Text(&C::contactcontent),
        Cell::Text(&C::contactresult),
        Cell::Text(&C::nextcontacttime),
        Cell::Text(&C::auditcontent),
        Cell::Text(&C::auditpersion),
        Cell::Text(&C::customertype),
        Cell::Text(&C::selfdeftext0),
        Cell::Text(&C::selfdeftext1),
        Cell::Text(&C::selfdeftext2),
        Cell::Text(&C::selfdeftext3),
        Cell::Text(&C::selfdeftext4),
        Cell::Text(&C::selfcomb0),
        Cell::Text(&C::selfcomb1),
        Cell::Text(&C::selfcomb2),
        Cell::Text(&C::selfcomb3),
        date(&C::selftime0),
        date(&C::selftime1),
        date(&C::selftime2),
        date(&C::selftime3),
        Cell::Number(&C::contactrecordid),
        Cell::Number(&C::customerid),
        Cell::Number(&C::remind),
        Cell::Text(&C::addtime),
    };
    return cells;
}

// The schedule's status: none for an entry without content, else done or not done.
const QString& DoneLabel()
{
    // Building, reading and rewriting the status take their text from here; a second copy of the
    // wording could drift and stop GetInfo from recognising it.
    static const QString label = QStringLiteral("已完成");
    return label;
}
const QString& OpenLabel()
{
    static const QString label = QStringLiteral("未完成");
    return label;
}

const RecordCells<TimeScheduleInfo>& ScheduleCells()
{
    using S = TimeScheduleInfo;
    // The status is cell 3 and the entry's id cell 7.
    static const RecordCells<S> cells{
        Cell::Custom<S>(
            [](CMessageRecord* r, const S& i) {
                // The weekday is for display; the read function below gets the time through
                // SecondFormat, not in this form.
                return r->AddDate(i.scheduletime, QStringLiteral("%Y-%m-%d  星期 %w"), DateFallback::RawText);
            },
            [](const CMessageRecord* r, int c, S* o) {
                o->scheduletime = Cell::CellDateText(r, c, SecondFormat());
            },
            [](CMessageRecord* r, int c, const S& i) {
                r->SetCellText(c, i.scheduletime, DateFallback::Empty);
            }),
        Cell::Text(&S::content),
        Cell::Text(&S::procpersion),
        Cell::Custom<S>(
            [](CMessageRecord* r, const S& i) -> ReportRecordItem* {
                // Content made of spaces alone counts as blank, so such an entry shows no status.
                if (i.content.trimmed().isEmpty())
                    return r->AddText({});
                // A nonzero flag is shown as done, so a stored 2 would come back from GetInfo as
                // 1.
                return r->AddText(i.finishstatus != 0 ? DoneLabel() : OpenLabel());
            },
            // An empty status reads as not done; an unknown text leaves the flag alone.
            [](const CMessageRecord* r, int c, S* o) {
                // With an unknown text `o` keeps the value it came with, so callers should pass an
                // initialised struct.
                const QString text = r->CellText(c);
                if (text.isEmpty() || text.compare(OpenLabel(), Qt::CaseInsensitive) == 0)
                    o->finishstatus = 0;
                else if (text.compare(DoneLabel(), Qt::CaseInsensitive) == 0)
                    o->finishstatus = 1;
            },
            [](CMessageRecord* r, int c, const S& i) {
                r->SetCellText(c, i.finishstatus != 0 ? DoneLabel() : OpenLabel());
            }),
        Cell::Text(&S::contentresult),
        Cell::Text(&S::comment),
        Cell::Text(&S::addpersion),
        Cell::Number(&S::timescheduleid),
        Cell::Text(&S::asscustomer),
        Cell::Number(&S::customerid),
        Cell::Number(&S::type),
        Cell::Number(&S::typeId),
    };
    return cells;
}

} // namespace

CMessageRecordContactRecord::CMessageRecordContactRecord(ContactRecordInfo info)
{
    ContactCells().Build(this, info);
}

void CMessageRecordContactRecord::GetInfo(int index, ContactRecordInfo* out) const
{
    ContactCells().Read(RecordAt(index), out);
}

void CMessageRecordContactRecord::SetInfo(int index, ContactRecordInfo info)
{
    ContactCells().Write(RecordAt(index), info);
}

int CMessageRecordContactRecord::CellCount()
{
    return ContactCells().Count();
}

CMessageRecordTimeSchedule::CMessageRecordTimeSchedule(TimeScheduleInfo info)
{
    ScheduleCells().Build(this, info);
}

void CMessageRecordTimeSchedule::GetInfo(int index, TimeScheduleInfo* out) const
{
    ScheduleCells().Read(RecordAt(index), out);
}

void CMessageRecordTimeSchedule::SetInfo(int index, TimeScheduleInfo info)
{
    ScheduleCells().Write(RecordAt(index), info);
}

void CMessageRecordTimeSchedule::GetItemMetrics(const ReportDrawArgs&, ReportItemMetrics* metrics) const
{
    // Set for each cell of the row without looking at the draw arguments, unlike the
    // column-setting lists, which colour by caption.
    metrics->background = QColor(0xEC, 0xEF, 0xF4);
}

int CMessageRecordTimeSchedule::CellCount()
{
    return ScheduleCells().Count();
}

PELTO_REGISTER_RECORD(CMessageRecordContactRecord);
PELTO_REGISTER_RECORD(CMessageRecordTimeSchedule);
PELTO_REGISTER_RECORD(CMessageRecordContactPlan);
