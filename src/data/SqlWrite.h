#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// An amount as the stored statements carry it: rounded once to the cent, half away from zero,
// from its decimal value (Money), so 2.345 is stored as 2.35.
QVariant Amount(double value);

// An amount written over the one a row holds: "<column> = keptamount(<column>, ?, ?)", bound with
// KeptAmountValues(value). When the program holds the value as it reads what the row holds (an
// amount the user did not change), the row keeps what it holds, byte for byte: 10.125 stays 10.125
// where Amount() would write 10.13, and a text another program wrote stays that text. Any other
// value is written as Amount() writes it.
//
//     g_localDb.Execute("update yingshou set yinshouprice = keptamount(yinshouprice, ?, ?) where ...",
//                       KeptAmountValues(plan.yinshouprice) + QVariantList{plan.yingshouid});
QString KeptAmountAssignment(const QString& column);
QVariantList KeptAmountValues(double value);
