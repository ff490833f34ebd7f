#pragma once

#include <QString>
#include <QVariantList>

#include <vector>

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

// "column in (...)" for a list of keys in one statement, whatever their number: the keys are
// bound as one JSON array (json_each), so none of them is written into the statement and no
// limit on bound values applies.
SqlCondition KeyListCondition(const QString& column, const std::vector<int>& keys);
