#pragma once

#include <QVariant>

// An amount as the stored statements carry it: rounded to two decimals (as "%.2f" writes it).
QVariant Amount(double value);
