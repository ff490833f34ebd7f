#include "data/ListConditions.h"

#include "data/Schema.h"
#include "platform/Clock.h"

#include <utility>

namespace {

QString DayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// The text range (from, up to; empty: open) that holds every text of a day from..to (an invalid
// end is open) other than the stored form (StoredDayOf): from "yyyy-MM-" of the first day's month,
// below which the other forms of its year have earlier months only ("2026-6-…" and "2026/…" sort
// after "2026-06-"), up to the years of the last day, each followed by '-' or '/'.
std::pair<QString, QString> OtherFormRange(const QDate& from, const QDate& to)
{
    const auto year = [](int y) { return QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0')); };
    return {from.isValid()
                ? QStringLiteral("%1-%2-").arg(year(from.year())).arg(from.month(), 2, 10, QLatin1Char('0'))
                : QString(),
            to.isValid() ? QString(year(to.year()) + QLatin1Char('0')) : QString()};
}

} // namespace

SqlCondition ContainsTextCondition(const QString& column, const QString& text, bool matchCase)
{
    if (text.trimmed().isEmpty())
        return {};
    if (matchCase)
        return {QString(QStringLiteral("instr(") + column + QStringLiteral(", ?) > 0")), {text}};
    QString pattern;
    pattern.reserve(text.size() + 4);
    pattern += QLatin1Char('%');
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    pattern += QLatin1Char('%');
    return {QString(column + QStringLiteral(" like ? escape '\\'")), {pattern}};
}

SqlCondition DayRangeCondition(const QString& column, const QString& fromDay, const QString& toDay)
{
    if (fromDay.isEmpty() && toDay.isEmpty())
        return {};
    const QDate from = StoredDayOf(fromDay);
    const QDate to = StoredDayOf(toDay);
    if ((!fromDay.isEmpty() && !from.isValid()) || (!toDay.isEmpty() && !to.isValid()))
        return {QStringLiteral("0"), {}};
    // A text of the stored form is in the period when it lies in the first text range, read as
    // text alone: no call per row. A text of another form of a day of the period lies in the second
    // range (OtherFormRange) and is read day by day; the globs come after the ranges, which most
    // rows fail unread.
    const auto [low, high] = OtherFormRange(from, to);
    QStringList stored, other, days;
    QVariantList storedParams, otherParams, dayParams;
    if (from.isValid()) {
        stored << QStringLiteral("%1 >= ?").arg(column);
        storedParams << DayText(from);
        other << QStringLiteral("%1 >= ?").arg(column);
        otherParams << low;
        days << QStringLiteral("datediff('day', %1, ?) <= 0").arg(column);
        dayParams << DayText(from);
    }
    if (to.isValid()) {
        stored << QStringLiteral("%1 < ?").arg(column);
        storedParams << DayText(to.addDays(1));
        other << QStringLiteral("%1 < ?").arg(column);
        otherParams << high;
        days << QStringLiteral("datediff('day', %1, ?) >= 0").arg(column);
        dayParams << DayText(to);
    }
    stored << QStringLiteral("%1 %2").arg(column, StoredDayGlob());
    other << QStringLiteral("%1 not %2").arg(column, StoredShapeGlob());
    const QString all = QStringLiteral(" and ");
    // Whole in parentheses: callers that join conditions as text keep its "or" to itself.
    return {QStringLiteral("((%1) or (%2))").arg(stored.join(all), (other + days).join(all)),
            storedParams + otherParams + dayParams};
}

SqlCondition DayBeforeCondition(const QString& column, const QString& day)
{
    const QDate d = StoredDayOf(day);
    if (!d.isValid())
        return {QStringLiteral("0"), {}};
    return DayRangeCondition(column, {}, DayText(d.addDays(-1)));
}

SqlCondition DayUpToCondition(const QString& column, const QString& day)
{
    return DayRangeCondition(column, {}, day);
}
