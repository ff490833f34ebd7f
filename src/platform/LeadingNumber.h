#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Why a typed text gives no number: it is none ("1e" in a number field, "nan", "inf", hex), or it
// is a number too large for what it is read into (beyond the double range, or an amount beyond
// what the cents of data/Money.h keep).
enum class NumberRefusal
{
    NotANumber,
    TooLarge,
};

// A refused reading: nothing, with the reason in *refusal where the caller asked for it.
inline std::nullopt_t RefuseNumber(NumberRefusal* refusal, NumberRefusal why)
{
    if (refusal)
        *refusal = why;
    return std::nullopt;
}

// The number a text begins with, read as C's atof reads it: blanks skipped, an optional sign,
// decimal digits with at most one point, and an exponent when a digit follows its "e"; whatever
// comes after is left ("12元" is 12, "1e5" is 100000, "1e" is 1, "+3.5" is 3.5, ".5" is 0.5).
// A text that begins with no number reads as 0 ("abc", "", "-", "."), and so does a number too
// small for a double ("1e-999"); -0 is 0. What atof would read as no finite number, or only
// through notations nobody types as an amount, is refused: "nan", "inf" and "infinity" in any
// case and with a sign, hex ("0x1A", "-0x1p3"), and a number beyond the double range ("1e999",
// refused as TooLarge). *refusal, when given, tells why a text is refused.
struct LeadingNumberReading
{
    double value = 0.0;
    // The characters read as the number, sign included; empty when the text begins with none.
    // A view into the text that was read: it lives as long as that text.
    QStringView text;
};
std::optional<LeadingNumberReading> ReadLeadingNumber(QStringView text, NumberRefusal* refusal = nullptr);

// The value of ReadLeadingNumber; nothing when it is refused.
std::optional<double> ParseLeadingNumber(QStringView text, NumberRefusal* refusal = nullptr);

// What is shown when a typed number is refused: "成交总价：“1e”不是有效的数字" (caption and
// text), "“1e”不是有效的数字" without a caption, "成交总价：请输入数字" for an empty text, and
// "数目：“1e999”超出了数字的范围" for a number too large. An amount says so with its own largest
// value (TypedAmountRefusedText of data/Money.h).
QString TypedNumberRefusedText(const QString& caption, const QString& text,
                               NumberRefusal refusal = NumberRefusal::NotANumber);
