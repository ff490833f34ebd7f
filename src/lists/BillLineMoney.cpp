#include "lists/BillLineMoney.h"

QString UnitTooLargeText(const QString& unit)
{
    return TypedAmountRefusedText(QStringLiteral("单位"), unit, NumberRefusal::TooLarge);
}
