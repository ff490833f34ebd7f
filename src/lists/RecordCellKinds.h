#pragma once

#include "lists/MessageRecord.h"
#include "platform/Clock.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportRecordItemDateTime.h"

#include <QStringList>

#include <vector>

// Cell kinds of the row records beyond the kit's Cell:: makers: dates whose rewrite differs from
// their build, dates that fall back to today, labels that keep their cell for unknown codes, and
// the cells of an embedded row structure (the customer cells of the analysis lists).

// What SetInfo does to a date cell when the new text is no date.
enum class DateRewrite
{
    Empty,   // the cell shows empty
    RawText, // the cell shows the text as given
    Keep,    // the cell stays as it is
};

namespace Cell {

// A stored date text: a date cell in `format` when it parses, else a text cell per `fallback`.
// SetInfo rewrites the date when the new text parses, else as `rewrite` says. Reads back the
// caption (the date in the cell's format, or the text).
template <class Info>
RecordCell<Info> DateText(QString Info::*field, const QString& format, DateFallback fallback,
                          DateRewrite rewrite)
{
    return {[=](CMessageRecord* r, const Info& i) { return r->AddDate(i.*field, format, fallback); },
            [=](const CMessageRecord* r, int c, Info* o) { o->*field = r->CellText(c); },
            [=](CMessageRecord* r, int c, const Info& i) {
                if (rewrite == DateRewrite::Keep && !ParseRecordDate(i.*field).isValid())
                    return;
                r->SetCellText(c, i.*field,
                               rewrite == DateRewrite::Empty ? DateFallback::Empty : DateFallback::RawText);
            },
            {},
            nullptr,
            field};
}

// The date of a date cell in `format` (not its caption); a text cell gives its text.
inline QString CellDateText(const CMessageRecord* r, int c, const QString& format)
{
    if (const auto* d = dynamic_cast<const ReportRecordItemDateTime*>(r->GetItem(c)))
        return FormatReportDate(d->GetValue(), format);
    return r->CellText(c);
}

// A date shown in `format`; a text that is no date shows today (Clock's now). Reads back the
// cell's date in `readFormat`; SetInfo changes the date only when the new text parses and keeps
// a caption set over the date.
template <class Info>
RecordCell<Info> DateOrToday(QString Info::*field, const QString& format, const QString& readFormat)
{
    return {[=](CMessageRecord* r, const Info& i) -> ReportRecordItem* {
                QDateTime date = ParseRecordDate(i.*field);
                if (!date.isValid())
                    date = Now();
                return r->template EmplaceItem<CMessageRecordItemDate>(date, format);
            },
            [=](const CMessageRecord* r, int c, Info* o) { o->*field = CellDateText(r, c, readFormat); },
            [=](CMessageRecord* r, int c, const Info& i) {
                const QDateTime date = ParseRecordDate(i.*field);
                if (auto* d = dynamic_cast<ReportRecordItemDateTime*>(r->GetItem(c)); d && date.isValid())
                    d->SetValue(date);
            },
            {}};
}

// A label per code 0, 1, 2 …: `labels[code]`, an empty text for another code when built. Reads
// back the code of the matching label (ignoring case) and leaves the field alone for another
// text; SetInfo leaves the cell alone for an unknown code.
template <class Info> RecordCell<Info> CodeLabel(int Info::*field, const QStringList& labels)
{
    auto known = [labels](int code) { return code >= 0 && code < labels.size(); };
    return {[=](CMessageRecord* r, const Info& i) -> ReportRecordItem* {
                return r->AddText(known(i.*field) ? labels[i.*field] : QString());
            },
            [=](const CMessageRecord* r, int c, Info* o) {
                const QString text = r->CellText(c);
                for (int k = 0; k < labels.size(); ++k)
                    if (text.compare(labels[k], Qt::CaseInsensitive) == 0) {
                        o->*field = k;
                        return;
                    }
            },
            [=](CMessageRecord* r, int c, const Info& i) {
                if (known(i.*field))
                    r->SetCellText(c, labels[i.*field]);
            },
            {}};
}

// The cells of a row structure held in `member` of an outer row structure.
template <class Outer, class Inner>
std::vector<RecordCell<Outer>> Nested(Inner Outer::*member, const std::vector<RecordCell<Inner>>& inner)
{
    std::vector<RecordCell<Outer>> cells;
    cells.reserve(inner.size());
    for (const RecordCell<Inner>& cell : inner) {
        RecordCell<Outer> outer;
        outer.make = [=](CMessageRecord* r, const Outer& o) { return cell.make(r, o.*member); };
        if (cell.read)
            outer.read = [=](const CMessageRecord* r, int c, Outer* o) { cell.read(r, c, &(o->*member)); };
        if (cell.write)
            outer.write = [=](CMessageRecord* r, int c, const Outer& o) { cell.write(r, c, o.*member); };
        if (cell.button)
            outer.button = [=](const Outer& o) { return cell.button(o.*member); };
        outer.mayCheck = cell.mayCheck;
        cells.push_back(std::move(outer));
    }
    return cells;
}

} // namespace Cell

// Formats of the record cells besides g_moneyFormat.
inline const QString& TwoDecimalsFormat()
{
    static const QString format = QStringLiteral("%.2f");
    return format;
}
inline const QString& PercentFormat()
{
    static const QString format = QStringLiteral("%.2f%%");
    return format;
}
inline const QString& DayFormat()
{
    static const QString format = QStringLiteral("%Y-%m-%d");
    return format;
}
inline const QString& SecondFormat()
{
    static const QString format = QStringLiteral("%Y-%m-%d %H:%M:%S");
    return format;
}
