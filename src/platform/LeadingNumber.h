#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The number a text begins with, read as C's atof reads it: blanks skipped, an optional sign,
// decimal digits with at most one point, and an exponent when a digit follows its "e"; whatever
// comes after is left ("12元" is 12, "1e5" is 100000, "1e" is 1, "+3.5" is 3.5, ".5" is 0.5).
// A text that begins with no number reads as 0 ("abc", "", "-", "."), and so does a number too
// small for a double ("1e-999"); -0 is 0. What atof would read as no finite number, or only
// through notations nobody types as an amount, is refused: "nan", "inf" and "infinity" in any
// case and with a sign, hex ("0x1A", "-0x1p3"), and a number beyond the double range ("1e999").
struct LeadingNumberReading
{
    double value = 0.0;
    // The characters read as the number, sign included; empty when the text begins with none.
    // A view into the text that was read: it lives as long as that text.
    QStringView text;
};
std::optional<LeadingNumberReading> ReadLeadingNumber(QStringView text);

// The value of ReadLeadingNumber; nothing when it is refused.
std::optional<double> ParseLeadingNumber(QStringView text);
