/*
 * Builds filters for list columns and tests loaded records against them. The Make functions fill
 * in a filter's kind, its bounds or values and a ready description. SetColumnFilter and
 * DropColumnFilter keep a list of filters at one per column, found by the column index.
 * PassesColumnFilters then runs each filter on the text or number of the record's cell, and a row
 * has to pass them all.
 */
#include "customers/ColumnFilterInfo.h"

#include "lists/MessageRecord.h"
#include "platform/Clock.h"

#include <algorithm>

namespace {

// A date of a cell or a dialog: the stored forms, else invalid.
QDate CellDate(const QString& text)
{
    // Ten characters cover the day of a stored date with a time: "2024-05-01 10:30:00" is read as
    // "2024-05-01".
    return ParseStoredDate(text.left(10));
}

} // namespace

ColumnFilterInfo MakeTextColumnFilter(int column, const QString& caption, const QString& text)
{
    ColumnFilterInfo f;
    f.kind = 0;
    f.fromDate = f.toDate = Now();
    f.column = column;
    f.caption = caption;
    f.text = text;
    f.description = QStringLiteral(" %1包含%2").arg(caption, text);
    return f;
}

ColumnFilterInfo MakeValueColumnFilter(int column, const QString& caption, const QStringList& values)
{
    ColumnFilterInfo f;
    f.kind = 1;
    f.fromDate = f.toDate = Now();
    f.column = column;
    f.caption = caption;
    f.values = values;
    // The description names the first value alone, however many are given; first() needs a list
    // that is not empty.
    if (!values.isEmpty())
        f.description = QStringLiteral(" %1等于%2").arg(caption, values.first());
    return f;
}

ColumnFilterInfo MakeDateColumnFilter(int column, const QString& caption, bool fromOn,
                                      const QString& fromText, bool toOn, const QString& toText)
{
    auto parse = [](const QString& text) {
        const QDate d = CellDate(text);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : Now();
    };
    ColumnFilterInfo f;
    f.kind = 2;
    f.column = column;
    f.caption = caption;
    f.fromDate = parse(fromText);
    f.toDate = parse(toText);
    f.fromOn = fromOn ? 1 : 0;
    f.toOn = toOn ? 1 : 0;
    // Just the bounds that are switched on are described; both dates are kept in the filter either
    // way.
    if (toOn)
        f.description += QStringLiteral(" %1小于: %2").arg(caption, toText);
    if (fromOn)
        f.description += QStringLiteral("  %1大于: %2 ").arg(caption, fromText);
    return f;
}

void SetColumnFilter(std::vector<ColumnFilterInfo>* filters, const ColumnFilterInfo& filter)
{
    // Dropping first keeps one filter per column and moves a replaced one to the end: with filters
    // on columns 2 and 5, setting 2 again gives 5, 2.
    DropColumnFilter(filters, filter.column);
    filters->push_back(filter);
}

bool DropColumnFilter(std::vector<ColumnFilterInfo>* filters, int column)
{
    const auto it = std::find_if(filters->begin(), filters->end(),
                                 [column](const ColumnFilterInfo& f) { return f.column == column; });
    if (it == filters->end())
        return false;
    filters->erase(it);
    return true;
}

bool PassesColumnFilter(const CMessageRecord& record, const ColumnFilterInfo& f)
{
    // A column the record does not have hides nothing.
    if (f.column < 0 || f.column >= record.GetItemCount())
        return true;
    switch (f.kind) {
    case 0:
        return record.CellTextContains(f.column, f.text);
    case 1: {
        const QString text = record.CellText(f.column);
        return f.values.contains(text, Qt::CaseInsensitive);
    }
    case 2: {
        // A cell that holds no date (an empty user-defined date) cannot lie in a range: it goes
        // as soon as a bound is set.
        const QDate d = CellDate(record.CellText(f.column));
        if ((f.toOn || f.fromOn) && !d.isValid())
            return false;
        // Days are compared without their time, so the end day belongs to the range: with
        // 2024-05-31 as the end, "2024-05-31 18:00:00" stays.
        if (f.toOn && d > f.toDate.date())
            return false;
        if (f.fromOn && d < f.fromDate.date())
            return false;
        return true;
    }
    case 3: {
        // Both bounds are inclusive: 10 to 20 keeps a cell of 10 and a cell of 20.
        const double v = record.CellNumber(f.column);
        if (f.minOn && v < f.minValue)
            return false;
        if (f.maxOn && v > f.maxValue)
            return false;
        return true;
    }
    default:
        return true;
    }
}

bool PassesColumnFilters(const CMessageRecord& record, const std::vector<ColumnFilterInfo>& filters)
{
    for (const ColumnFilterInfo& f : filters)
        if (!PassesColumnFilter(record, f))
            return false;
    return true;
}

QString ColumnFiltersDescription(const std::vector<ColumnFilterInfo>& filters)
{
    QString text;
    for (const ColumnFilterInfo& f : filters)
        text += f.description;
    return text;
}
