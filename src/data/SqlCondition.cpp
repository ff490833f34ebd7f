/*
 * Combines SQL fragments with their bound values, and builds a condition for a list of keys. An
 * empty condition is dropped from "or" as well as from "and", leaving the other side alone.
 */
#include "data/SqlCondition.h"

#include <QByteArray>

namespace {

SqlCondition JoinConditions(const SqlCondition& a, const SqlCondition& b, const char* op)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    SqlCondition c;
    c.sql = QLatin1Char('(') + a.sql + QStringLiteral(") ") + QLatin1String(op) + QStringLiteral(" (") +
            b.sql + QLatin1Char(')');
    // The values follow the order of the placeholders in the text, a before b.
    c.params = a.params + b.params;
    return c;
}

} // namespace

SqlCondition SqlCondition::operator&&(const SqlCondition& other) const
{
    return JoinConditions(*this, other, "and");
}

SqlCondition SqlCondition::operator||(const SqlCondition& other) const
{
    return JoinConditions(*this, other, "or");
}

SqlCondition KeyListCondition(const QString& column, const std::vector<int>& keys)
{
    // Keys 3 and 7 become "[3,7]"; no keys give "[]", which matches no row.
    QByteArray list = "[";
    for (size_t k = 0; k < keys.size(); ++k) {
        if (k > 0)
            list += ',';
        list += QByteArray::number(keys[k]);
    }
    list += ']';
    return {column + QStringLiteral(" in (select value from json_each(?))"), {QString::fromLatin1(list)}};
}
