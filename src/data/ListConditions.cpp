#include "data/ListConditions.h"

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
    return {QStringLiteral("substr(%1, 1, 10) >= ? and substr(%1, 1, 10) <= ? and "
                           "datediff('day', %1, ?) <= 0 and datediff('day', %1, ?) >= 0")
                .arg(column),
            {fromDay, toDay, fromDay, toDay}};
}

SqlCondition DayBeforeCondition(const QString& column, const QString& day)
{
    return {QStringLiteral("substr(%1, 1, 10) < ? and datediff('day', %1, ?) > 0").arg(column), {day, day}};
}

SqlCondition DayUpToCondition(const QString& column, const QString& day)
{
    return {QStringLiteral("substr(%1, 1, 10) <= ? and datediff('day', %1, ?) >= 0").arg(column), {day, day}};
}
