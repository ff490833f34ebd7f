#pragma once

#include <QVariant>

// An amount as the stored statements carry it: rounded once to the cent, half away from zero,
// from its decimal value (Money), so 2.345 is stored as 2.35.
QVariant Amount(double value);
