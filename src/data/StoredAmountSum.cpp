#include "data/StoredAmountSum.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// A part of a cent is kept in units of 10^-18 cent.
constexpr quint64 kFractionUnits = 1'000'000'000'000'000'000ULL;
constexpr quint64 kLargestCents = quint64(std::numeric_limits<qint64>::max());

// 10^0 to 10^18.
constexpr auto kPowersOfTen = [] {
    std::array<quint64, 19> powers{};
    quint64 p = 1;
    for (quint64& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The blanks the database engine skips before a number.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A decimal number read from text: its digits (most significant first, the decimal point left
// out) times 10^exponent.
struct DecimalDigits
{
    bool negative = false;
    const char* digits = nullptr;
    const char* end = nullptr; // the digits run from `digits` to `end`, the point skipped
    long long exponent = 0;    // of the last digit
    bool any = false;
};

// The number a text begins with, as the engine reads it; `any` false when it begins with none.
DecimalDigits ReadDecimal(const char* text, const char* end)
{
    DecimalDigits d;
    const char* p = text;
    while (p < end && IsBlank(*p))
        ++p;
    if (p < end && (*p == '+' || *p == '-')) {
        d.negative = *p == '-';
        ++p;
    }
    d.digits = p;
    long long fractionDigits = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (IsDigit(*p)) {
            d.any = true;
            if (point)
                ++fractionDigits;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    d.end = p;
    if (!d.any)
        return d;
    long long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool negative = false;
        if (q < end && (*q == '+' || *q == '-')) {
            negative = *q == '-';
            ++q;
        }
        // An exponent counts only with a digit; far beyond any amount, its size no longer matters.
        for (; q < end && IsDigit(*q); ++q)
            exponent = std::min(exponent * 10 + (*q - '0'), 1'000'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    d.exponent = exponent - fractionDigits;
    return d;
}

} // namespace

void StoredAmountSum::ExactValue::Add(bool negative, quint64 addCents, quint64 addFraction)
{
    if (!negative) {
        cents += addCents;
        fraction += static_cast<qint64>(addFraction);
    } else if (addFraction == 0) {
        cents -= addCents;
    } else {
        // −(c + f) is −(c + 1) + (1 − f).
        cents -= addCents + 1;
        fraction += static_cast<qint64>(kFractionUnits - addFraction);
    }
    if (fraction >= static_cast<qint64>(kFractionUnits)) {
        fraction -= static_cast<qint64>(kFractionUnits);
        cents += 1;
    }
}

StoredAmountSum::ExactValue& StoredAmountSum::ExactValue::operator+=(const ExactValue& other)
{
    cents += other.cents;
    fraction += other.fraction; // each below 10^18: no wrap
    if (fraction >= static_cast<qint64>(kFractionUnits)) {
        fraction -= static_cast<qint64>(kFractionUnits);
        cents += 1;
    }
    return *this;
}

StoredAmountSum::ExactValue StoredAmountSum::ExactValue::operator-() const
{
    ExactValue negated;
    if (fraction == 0) {
        negated.cents = -cents;
    } else {
        // −(c + f) is (−c − 1) + (1 − f).
        negated.cents = -cents - 1;
        negated.fraction = static_cast<qint64>(kFractionUnits) - fraction;
    }
    return negated;
}

void StoredAmountSum::Add(bool negative, quint64 cents, quint64 fraction)
{
    m_exact.Add(negative, cents, fraction);
    // The cents the value shows: half a cent and more rounds the magnitude up, away from zero
    // whatever the sign. The largest magnitude has no cent above it: it stays the nearest end.
    if (fraction >= kFractionUnits / 2 && cents < kLargestCents)
        cents += 1;
    const MoneySum::Cents shown = static_cast<MoneySum::Cents>(cents);
    m_cents += negative ? -shown : shown;
}

void StoredAmountSum::AddText(const char* text, std::size_t size)
{
    if (!text)
        return;
    const DecimalDigits d = ReadDecimal(text, text + size);
    if (!d.any)
        return;
    // Each digit by its power of ten, from the first: those of a cent and more make the cents,
    // the 18 below them the fraction; further ones are left out. Digits the text leaves out
    // before the point are zeros (5e3 is 5000).
    long long count = 0;
    for (const char* p = d.digits; p < d.end; ++p)
        count += IsDigit(*p) ? 1 : 0;
    long long power = d.exponent + count - 1;
    quint64 cents = 0;
    quint64 fraction = 0;
    bool beyond = false;
    for (const char* p = d.digits; p < d.end && power >= -20; ++p) {
        if (!IsDigit(*p))
            continue;
        const quint64 digit = static_cast<quint64>(*p - '0');
        if (digit != 0 && power >= 17) {
            beyond = true; // 10^17 and more: beyond what the cents keep
            break;
        }
        // Zeros add nothing, leading ones of any power included.
        if (digit != 0 && power >= -2)
            cents += digit * kPowersOfTen[power + 2];
        else if (digit != 0)
            fraction += digit * kPowersOfTen[power + 20];
        --power;
    }
    if (beyond || cents > kLargestCents || (cents == kLargestCents && fraction > 0)) {
        cents = kLargestCents;
        fraction = 0;
    }
    Add(d.negative, cents, fraction);
}

void StoredAmountSum::AddDouble(double value)
{
    if (std::isnan(value))
        return;
    if (std::isinf(value)) {
        Add(value < 0, kLargestCents, 0);
        return;
    }
    // Most stored amounts are whole cents, or a few decimals more: below 2^52 units such a whole
    // number of units that divides back to the double is the double's shortest decimal text.
    constexpr double kWhole = 4503599627370496.0; // 2^52
    for (int places = 2; places <= 6; ++places) {
        const double units = static_cast<double>(kPowersOfTen[places]);
        const double whole = std::round(value * units);
        if (!(std::fabs(whole) < kWhole))
            break;
        if (whole / units != value)
            continue;
        const quint64 magnitude = static_cast<quint64>(std::fabs(whole));
        const quint64 below = kPowersOfTen[places - 2]; // units in a cent
        Add(whole < 0, magnitude / below, (magnitude % below) * kPowersOfTen[18 - (places - 2)]);
        return;
    }
    // Any other value by its shortest decimal text, the text that reads back as the same double:
    // its shortest digits, in scientific notation, which never writes out the double's exact
    // digits in their place (to_chars' plain form writes -6.411681098019189e16 as the
    // -64116810980191888 of its binary value, where the shortest digits are ...890).
    char text[64];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    if (written.ec == std::errc())
        AddText(text, static_cast<std::size_t>(written.ptr - text));
}

void StoredAmountSum::AddInteger(qint64 value)
{
    const quint64 magnitude =
        value < 0 ? quint64(0) - static_cast<quint64>(value) : static_cast<quint64>(value);
    // Beyond what the cents keep: the nearest end.
    const quint64 cents = magnitude > kLargestCents / 100 ? kLargestCents : magnitude * 100;
    Add(value < 0, cents, 0);
}

StoredAmountSum& StoredAmountSum::operator+=(const StoredAmountSum& other)
{
    m_cents += other.m_cents;
    m_exact += other.m_exact;
    return *this;
}

StoredAmountSum StoredAmountSum::operator-() const
{
    StoredAmountSum negated;
    negated.m_cents = -m_cents;
    negated.m_exact = -m_exact;
    return negated;
}

namespace {

// "[-]digits.<20 digits>": cents and 18 digits of a fraction of a cent, however large.
std::string DecimalText(MoneySum::Cents signedCents, qint64 signedFraction)
{
    const bool negative = signedCents < 0;
    using Wide = unsigned __int128;
    Wide cents = negative ? Wide(0) - static_cast<Wide>(signedCents) : static_cast<Wide>(signedCents);
    quint64 fraction = static_cast<quint64>(signedFraction);
    if (negative && fraction != 0) {
        cents -= 1;
        fraction = kFractionUnits - fraction;
    }
    std::string whole;
    Wide units = cents / 100;
    do {
        whole.insert(whole.begin(), static_cast<char>('0' + static_cast<int>(units % 10)));
        units /= 10;
    } while (units != 0);
    std::string decimals(20, '0');
    const int centDigits = static_cast<int>(cents % 100);
    decimals[0] = static_cast<char>('0' + centDigits / 10);
    decimals[1] = static_cast<char>('0' + centDigits % 10);
    for (int k = 19; k >= 2; --k) {
        decimals[static_cast<size_t>(k)] = static_cast<char>('0' + static_cast<int>(fraction % 10));
        fraction /= 10;
    }
    const bool zero = cents == 0 && signedFraction == 0;
    return (negative && !zero ? "-" : "") + whole + '.' + decimals;
}

// DecimalText read back: the cents and the fraction, as signed parts (fraction 0 to 10^18 − 1).
bool ReadDecimalText(std::string_view text, MoneySum::Cents* signedCents, qint64* signedFraction)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const size_t point = text.find('.');
    // 128-bit cents hold every sum of 36 whole digits.
    if (point == std::string_view::npos || point == 0 || point > 36 || text.size() != point + 21)
        return false;
    using Wide = unsigned __int128;
    Wide cents = 0;
    quint64 fraction = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == point)
            continue;
        if (!IsDigit(text[i]))
            return false;
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        if (i < point + 3)
            cents = cents * 10 + digit;
        else
            fraction = fraction * 10 + digit;
    }
    MoneySum::Cents c = static_cast<MoneySum::Cents>(cents);
    qint64 f = static_cast<qint64>(fraction);
    if (negative && f != 0) {
        c = -c - 1;
        f = static_cast<qint64>(kFractionUnits) - f;
    } else if (negative) {
        c = -c;
    }
    *signedCents = c;
    *signedFraction = f;
    return true;
}

} // namespace

std::string StoredAmountSum::ExactText() const
{
    return DecimalText(m_cents, 0) + '/' + DecimalText(m_exact.cents, m_exact.fraction);
}

std::optional<StoredAmountSum> StoredAmountSum::FromExactText(std::string_view text)
{
    // "<the sum of what the values show>/<the sum of the values as stored>", as ExactText writes it.
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    StoredAmountSum sum;
    qint64 shownFraction = 0;
    if (!ReadDecimalText(text.substr(0, slash), &sum.m_cents, &shownFraction) || shownFraction != 0 ||
        !ReadDecimalText(text.substr(slash + 1), &sum.m_exact.cents, &sum.m_exact.fraction))
        return std::nullopt;
    return sum;
}

double StoredFigure(const StoredAmountSum& figure, double stored)
{
    // As it was stored when it is the very sum of the amounts as they are stored (an earlier build
    // stored it so from these amounts, and none of them changed), else as the figure shows.
    return StoredAmountSum::Of(stored).IsExactly(figure) ? stored : figure.ToDouble();
}

double ShownFigure(const StoredAmountSum& figure, double stored)
{
    return StoredAmountSum::Of(stored).Rounded() == figure.Rounded() ? stored : figure.ToDouble();
}

MoneySum ShownDifference(const StoredAmountSum& shown, const StoredAmountSum& less)
{
    return shown.Rounded() - less.Rounded();
}

double StoredDifference(const StoredAmountSum& shown, const StoredAmountSum& less, double stored)
{
    // Earlier builds stored such a difference exactly (1199.995), or the exact amount less the
    // other as shown (49.885 of 60.015 less 10.13), or as shown: kept while it shows as the figure.
    const MoneySum figure = ShownDifference(shown, less);
    return StoredAmountSum::Of(stored).Rounded() == figure ? stored : StoredFigure(shown - less, stored);
}
