#include "data/SqlWrite.h"

#include "data/Money.h"

QVariant Amount(double value)
{
    return Money::FromDouble(value).ToDouble();
}
