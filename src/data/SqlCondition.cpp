#include "data/SqlCondition.h"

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
