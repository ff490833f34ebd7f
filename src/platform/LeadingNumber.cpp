/*
 * Scans a text by hand for the number it begins with, then has std::from_chars convert just that
 * stretch. The scan also counts digits around the point, because from_chars reports too large and
 * too small with the same error. A refusal is an empty optional with a reason, while a text
 * without a number is a successful reading of 0. ParseLeadingNumber keeps only the value, and
 * TypedNumberRefusedText words a refusal for the user.
 */
#include "platform/LeadingNumber.h"

#include <QByteArray>

#include <charconv>
#include <cmath>

namespace {

// ASCII digits only, unlike QChar::isDigit, so the stretch that is read converts to Latin-1
// without loss.
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(QChar c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool StartsWithWord(QStringView text, qsizetype at, QLatin1StringView word)
{
    return text.sliced(at).startsWith(word, Qt::CaseInsensitive);
}

} // namespace

std::optional<LeadingNumberReading> ReadLeadingNumber(QStringView text, NumberRefusal* refusal)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    qsizetype i = start;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // atof reads these as no finite number, or as hex that nobody types for an amount.
    if (StartsWithWord(text, i, QLatin1StringView("nan")) ||
        StartsWithWord(text, i, QLatin1StringView("inf")))
        return RefuseNumber(refusal, NumberRefusal::NotANumber);
    // Hex needs a digit after the x: "0x1A" and "0x.8" are refused, while "0xyz" goes on and reads
    // as 0.
    if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
        (IsHexDigit(text[i + 2]) || (text[i + 2] == u'.' && i + 3 < text.size() && IsHexDigit(text[i + 3]))))
        return RefuseNumber(refusal, NumberRefusal::NotANumber);

    // The magnitude: the power of ten of the first significant digit, counted from the point,
    // tells an overflow from an underflow when the double cannot hold the number.
    qsizetype digits = 0;
    qsizetype integerDigits = 0; // significant ones, before the point
    qsizetype leadingFractionZeros = 0;
    bool significant = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsDigit(c)) {
            ++digits;
            significant = significant || c != u'0';
            if (!point && significant)
                ++integerDigits;
            else if (point && !significant)
                ++leadingFractionZeros;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // No digit at all, as in "-" or ".": value 0 with an empty text, and no refusal.
    if (digits == 0)
        return LeadingNumberReading{};
    long long exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        // j looks ahead and i follows only once a digit is found, so "1e+" leaves i at the "e" and
        // reads as 1.
        qsizetype j = i + 1;
        bool negative = false;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) {
            negative = text[j] == u'-';
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            // The cap keeps a long row of digits from overflowing and is still far beyond any
            // double's exponent.
            for (; j < text.size() && IsDigit(text[j]); ++j)
                exponent = std::min(exponent * 10 + (text[j].unicode() - u'0'), 1'000'000'000LL);
            if (negative)
                exponent = -exponent;
            i = j;
        }
    }

    LeadingNumberReading read;
    read.text = text.sliced(start, i - start);
    QByteArray latin = read.text.toLatin1();
    // from_chars accepts a minus but no plus.
    if (latin.startsWith('+'))
        latin.remove(0, 1);
    double value = 0.0;
    const std::from_chars_result r = std::from_chars(latin.constData(), latin.constData() + latin.size(),
                                                     value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Only a significant digit can lie out of range.
        const long long magnitude =
            (integerDigits > 0 ? integerDigits - 1 : -1 - leadingFractionZeros) + exponent;
        // "1e999" has one integer digit: 0 + 999 is positive, so too large. "0.001e-400" has two
        // zeros after the point: -3 - 400 = -403, so it reads as 0.
        if (magnitude > 0)
            return RefuseNumber(refusal, NumberRefusal::TooLarge); // beyond the double range
        value = 0.0;                                               // too small for a double
    } else if (r.ec != std::errc() || !std::isfinite(value)) {
        return RefuseNumber(refusal, NumberRefusal::NotANumber);
    }
    read.value = value + 0.0; // -0 is 0
    return read;
}

std::optional<double> ParseLeadingNumber(QStringView text, NumberRefusal* refusal)
{
    const std::optional<LeadingNumberReading> read = ReadLeadingNumber(text, refusal);
    if (!read)
        return std::nullopt;
    return read->value;
}

QString TypedNumberRefusedText(const QString& caption, const QString& text, NumberRefusal refusal)
{
    const QString lead = caption.isEmpty() ? QString() : caption + QStringLiteral("：");
    // Tested before the reason, so a blank field asks for a number whatever the refusal says.
    if (text.trimmed().isEmpty())
        return lead + QStringLiteral("请输入数字");
    if (refusal == NumberRefusal::TooLarge)
        return lead + QStringLiteral("“%1”超出了数字的范围").arg(text.trimmed());
    return lead + QStringLiteral("“%1”不是有效的数字").arg(text.trimmed());
}
