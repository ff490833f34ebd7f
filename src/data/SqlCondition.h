#pragma once

#include <QString>
#include <QVariantList>

// A condition that travels between components: SQL text with "?" placeholders and its values.
// Joined conditions are always parenthesised, so a condition's own "or" never leaks into its
// neighbours.
struct SqlCondition
{
    QString sql;
    QVariantList params;

    bool isEmpty() const { return sql.trimmed().isEmpty(); }
    // "(a) and (b)"; an empty side is left out.
    SqlCondition operator&&(const SqlCondition& other) const;
    SqlCondition operator||(const SqlCondition& other) const;
};
