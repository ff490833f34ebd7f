#include "data/SqlWrite.h"

#include <QString>

QVariant Amount(double value)
{
    // The same rounding as "%.2f", so 2.346 is stored as 2.35.
    return QString::number(value, 'f', 2).toDouble();
}
