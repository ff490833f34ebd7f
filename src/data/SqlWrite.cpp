/*
 * Prepares amounts for statements; KeptAmountValues puts the unrounded value first and the rounded
 * one second, matching the two placeholders.
 */
#include "data/SqlWrite.h"

#include "data/Money.h"

QVariant Amount(double value)
{
    return Money::FromDouble(value).ToDouble();
}

QString KeptAmountAssignment(const QString& column)
{
    return QStringLiteral("%1 = keptamount(%1, ?, ?)").arg(column);
}

QVariantList KeptAmountValues(double value)
{
    return {value, Amount(value)};
}
