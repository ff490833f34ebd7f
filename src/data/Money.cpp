#include "data/Money.h"

#include "data/StoredAmountSum.h"

#include "platform/ChineseAmount.h"
#include "platform/LeadingNumber.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// An exact decimal number: digits × 10^exponent, the digits least significant first and without
// zeros at the top (zero has none). Products of a few of them stay small (a line multiplies four
// numbers of at most 17 digits), so plain digit arithmetic is quick enough and never rounds.
struct ExactDecimal
{
    bool negative = false;
    std::vector<int> digits;
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
    void Trim()
    {
        while (!digits.empty() && digits.back() == 0)
            digits.pop_back();
        if (digits.empty())
            negative = false;
    }
};

// Reads "[+-]digits[.digits][e[+-]digits]"; the exponent only when allowed (the shortest text of
// a double may carry one, a typed number may not). Blanks around are allowed.
std::optional<ExactDecimal> ParseDecimal(QStringView text, bool allowExponent)
{
    text = text.trimmed();
    ExactDecimal d;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        d.negative = text[i] == u'-';
        ++i;
    }
    std::vector<int> mostFirst;
    int fractionDigits = 0;
    bool point = false;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            mostFirst.push_back(c.unicode() - u'0');
            anyDigit = true;
            if (point)
                ++fractionDigits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    int exponent = 0;
    if (i < text.size()) {
        if (!allowExponent || (text[i] != u'e' && text[i] != u'E'))
            return std::nullopt;
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        if (i >= text.size())
            return std::nullopt;
        for (; i < text.size(); ++i) {
            if (text[i] < u'0' || text[i] > u'9')
                return std::nullopt;
            // Far beyond any double either way: what matters is only that it stays that far.
            exponent = std::min(exponent * 10 + (text[i].unicode() - u'0'), 1'000'000);
        }
        if (expNegative)
            exponent = -exponent;
    }
    d.digits.assign(mostFirst.rbegin(), mostFirst.rend());
    d.exponent = exponent - fractionDigits;
    d.Trim();
    return d;
}

// The exact value of a double: its shortest decimal text, which reads back as the same double.
ExactDecimal DecimalOf(double value)
{
    if (!std::isfinite(value))
        return {};
    const QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    return ParseDecimal(text, true).value_or(ExactDecimal{});
}

ExactDecimal Multiply(const ExactDecimal& a, const ExactDecimal& b)
{
    ExactDecimal r;
    if (a.IsZero() || b.IsZero())
        return r;
    std::vector<long long> sums(a.digits.size() + b.digits.size(), 0);
    for (size_t i = 0; i < a.digits.size(); ++i)
        for (size_t j = 0; j < b.digits.size(); ++j)
            sums[i + j] += static_cast<long long>(a.digits[i]) * b.digits[j];
    long long carry = 0;
    r.digits.resize(sums.size());
    for (size_t k = 0; k < sums.size(); ++k) {
        const long long v = sums[k] + carry;
        r.digits[k] = static_cast<int>(v % 10);
        carry = v / 10;
    }
    while (carry > 0) {
        r.digits.push_back(static_cast<int>(carry % 10));
        carry /= 10;
    }
    r.negative = a.negative != b.negative;
    r.exponent = a.exponent + b.exponent;
    r.Trim();
    return r;
}

// |a| compared with |b| once both are written with the same exponent.
int CompareMagnitudes(const std::vector<int>& a, const std::vector<int>& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t k = a.size(); k-- > 0;)
        if (a[k] != b[k])
            return a[k] < b[k] ? -1 : 1;
    return 0;
}

std::vector<int> Shifted(const ExactDecimal& d, int toExponent)
{
    std::vector<int> digits(static_cast<size_t>(d.exponent - toExponent), 0);
    digits.insert(digits.end(), d.digits.begin(), d.digits.end());
    while (!digits.empty() && digits.back() == 0)
        digits.pop_back();
    return digits;
}

ExactDecimal Add(const ExactDecimal& a, const ExactDecimal& b)
{
    if (a.IsZero())
        return b;
    if (b.IsZero())
        return a;
    ExactDecimal r;
    r.exponent = std::min(a.exponent, b.exponent);
    const std::vector<int> x = Shifted(a, r.exponent);
    const std::vector<int> y = Shifted(b, r.exponent);
    if (a.negative == b.negative) {
        r.negative = a.negative;
        int carry = 0;
        for (size_t k = 0; k < std::max(x.size(), y.size()) || carry; ++k) {
            const int v = (k < x.size() ? x[k] : 0) + (k < y.size() ? y[k] : 0) + carry;
            r.digits.push_back(v % 10);
            carry = v / 10;
        }
    } else {
        const bool xLarger = CompareMagnitudes(x, y) >= 0;
        const std::vector<int>& big = xLarger ? x : y;
        const std::vector<int>& small = xLarger ? y : x;
        r.negative = xLarger ? a.negative : b.negative;
        int borrow = 0;
        for (size_t k = 0; k < big.size(); ++k) {
            int v = big[k] - (k < small.size() ? small[k] : 0) - borrow;
            borrow = v < 0 ? 1 : 0;
            r.digits.push_back(v + 10 * borrow);
        }
    }
    r.Trim();
    return r;
}

// The magnitude of the number rounded to `places` decimals, half away from zero, in whole units of
// 10^-places: its digits, least significant first, without zeros at the top (none for zero). At
// most `maxZeros` zeros are put below a number of whole units larger than that (enough for the
// caller to see it is beyond what it keeps).
std::vector<int> RoundedDigits(const ExactDecimal& d, int places, int maxZeros)
{
    const int shift = d.exponent + places; // value in units = digits × 10^shift
    std::vector<int> digits = d.digits;
    if (shift >= 0) {
        digits.insert(digits.begin(), static_cast<size_t>(std::min(shift, maxZeros)), 0);
    } else {
        const size_t dropped = static_cast<size_t>(-shift);
        const bool up = dropped <= digits.size() && digits[dropped - 1] >= 5;
        digits.erase(digits.begin(),
                     digits.begin() + static_cast<qsizetype>(std::min(dropped, digits.size())));
        // Half away from zero: the magnitude goes up, whatever the sign.
        for (size_t k = 0; up; ++k) {
            if (k == digits.size())
                digits.push_back(0);
            if (++digits[k] < 10)
                break;
            digits[k] = 0;
        }
    }
    while (!digits.empty() && digits.back() == 0)
        digits.pop_back();
    return digits;
}

// The number rounded to `places` decimals, half away from zero, as a whole number of
// 10^-places; nothing when its magnitude is beyond the largest 64-bit integer (either sign, so
// that every result can be negated).
std::optional<qint64> RoundedUnits(const ExactDecimal& d, int places)
{
    const std::vector<int> digits = RoundedDigits(d, places, 40);
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (size_t k = digits.size(); k-- > 0;) {
        if (magnitude > (limit - static_cast<quint64>(digits[k])) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + static_cast<quint64>(digits[k]);
    }
    return d.negative ? -static_cast<qint64>(magnitude) : static_cast<qint64>(magnitude);
}

// The number rounded once to the cent, half away from zero, however large.
ExactDecimal RoundedToCents(const ExactDecimal& d)
{
    ExactDecimal r;
    r.negative = d.negative;
    r.digits = RoundedDigits(d, 2, std::numeric_limits<int>::max());
    r.exponent = -2;
    r.Trim();
    return r;
}

// "%.2f" of a number of whole cents, however large: "-12.50", "0.00".
QString CentsText(const ExactDecimal& cents)
{
    const std::vector<int> digits = Shifted(cents, -2);
    QString text = cents.negative ? QStringLiteral("-") : QString();
    for (size_t k = std::max<size_t>(digits.size(), 3); k-- > 0;) {
        text += QChar(u'0' + (k < digits.size() ? digits[k] : 0));
        if (k == 2)
            text += u'.';
    }
    return text;
}

// RoundedUnits, or the nearest end of the 64-bit range beyond it.
qint64 ClampedUnits(const ExactDecimal& d, int places)
{
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    return RoundedUnits(d, places).value_or(d.negative ? -limit : limit);
}

// The exact product of a bill line, in units of its amount: price × quantity × discount ÷ scale
// × unit ratio.
ExactDecimal LineProduct(double price, double quantity, double discount, DiscountScale scale,
                         double unitRatio)
{
    ExactDecimal product = Multiply(Multiply(DecimalOf(price), DecimalOf(quantity)),
                                    Multiply(DecimalOf(discount), DecimalOf(unitRatio)));
    product.exponent -= scale == DiscountScale::Percent ? 2 : 1;
    return product;
}

double ToDouble(const ExactDecimal& d)
{
    if (d.IsZero())
        return 0.0;
    QString text = d.negative ? QStringLiteral("-") : QString();
    for (size_t k = d.digits.size(); k-- > 0;)
        text += QChar(u'0' + d.digits[k]);
    text += QStringLiteral("e%1").arg(d.exponent);
    return text.toDouble(); // correctly rounded: the nearest double
}

// Quantities are told apart to the millionth.
constexpr int kQuantityPlaces = 6;

// A typed number as an amount: rounded once to the cent, refused beyond what the cents keep.
std::optional<Money> TypedAmount(const std::optional<ExactDecimal>& d, NumberRefusal* refusal)
{
    if (!d)
        return RefuseNumber(refusal, NumberRefusal::NotANumber);
    const std::optional<qint64> cents = RoundedUnits(*d, 2);
    if (!cents)
        return RefuseNumber(refusal, NumberRefusal::TooLarge);
    return Money::FromCents(*cents);
}

} // namespace

Money Money::FromDouble(double value)
{
    // An amount of whole cents, as almost every stored one is, needs no text: its cents divided by
    // 100 give the very same double, and below 10^12 no other amount of whole cents does.
    if (std::isfinite(value) && std::fabs(value) < 1e12) {
        const double cents = std::round(value * 100.0);
        if (cents / 100.0 == value)
            return FromCents(static_cast<qint64>(cents));
    }
    // Any other as the one reading of stored amounts reads it, in the database and here alike;
    // it keeps every value within the cents.
    return StoredAmountSum::Of(value).Rounded().Kept().value_or(Money());
}

std::optional<Money> Money::FromTypedText(const QString& text, NumberRefusal* refusal)
{
    return TypedAmount(ParseDecimal(text, false), refusal);
}

std::optional<Money> Money::FromLeadingText(const QString& text, NumberRefusal* refusal)
{
    const std::optional<LeadingNumberReading> read = ReadLeadingNumber(text, refusal);
    if (!read)
        return std::nullopt;
    if (read->value == 0.0)
        return Money(); // no number, a zero, or one too small for a double
    // The digits as typed, so that 12.345 is 12.35 and not the 12.3449... of its double.
    return TypedAmount(ParseDecimal(read->text, true), refusal);
}

std::optional<Money> Money::FromNumberText(const QString& text, NumberRefusal* refusal)
{
    const std::optional<LeadingNumberReading> read = ReadLeadingNumber(text, refusal);
    if (!read)
        return std::nullopt;
    if (read->text.isEmpty() || read->text != QStringView(text).trimmed())
        return RefuseNumber(refusal, NumberRefusal::NotANumber);
    return FromLeadingText(text, refusal);
}

double Money::ToDouble() const
{
    // Cents a double holds exactly divide to the nearest double of the amount, as the text would
    // read; only larger ones go through the text.
    constexpr qint64 kExact = qint64(1) << 53;
    if (m_cents > -kExact && m_cents < kExact)
        return static_cast<double>(m_cents) / 100.0;
    return Text().toDouble();
}

QString Money::Text() const
{
    const quint64 magnitude =
        m_cents < 0 ? quint64(0) - static_cast<quint64>(m_cents) : static_cast<quint64>(m_cents);
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString Money::Capitals() const
{
    return ChineseCapitalAmountOfCents(m_cents);
}

std::optional<MoneySum> MoneySum::FromText(QStringView text)
{
    const std::optional<ExactDecimal> d = ParseDecimal(text, false);
    // Exactly two decimals, as Text() writes them: the digits are the cents.
    const qsizetype point = text.indexOf(u'.');
    if (!d || point < 0 || text.size() - point != 3 || text.trimmed().size() != text.size())
        return std::nullopt;
    Cents cents = 0;
    for (size_t k = d->digits.size(); k-- > 0;) {
        if (cents > (std::numeric_limits<Cents>::max() - d->digits[k]) / 10)
            return std::nullopt;
        cents = cents * 10 + d->digits[k];
    }
    return FromCentsWide(d->negative ? -cents : cents);
}

QString MoneySum::Text() const
{
    using Magnitude = unsigned __int128;
    Magnitude magnitude = m_cents < 0 ? Magnitude(0) - Magnitude(m_cents) : Magnitude(m_cents);
    // Digits least significant first: two decimals, then the whole part (at least "0").
    QString digits;
    for (int k = 0; k < 3 || magnitude != 0; ++k) {
        if (k == 2)
            digits += u'.';
        digits += QChar(u'0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    }
    if (m_cents < 0)
        digits += u'-';
    std::reverse(digits.begin(), digits.end());
    return digits;
}

double MoneySum::ToDouble() const
{
    if (const std::optional<Money> kept = Kept())
        return kept->ToDouble();
    return Text().toDouble(); // the nearest double of the exact digits
}

std::optional<Money> MoneySum::Kept() const
{
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    if (m_cents > limit || m_cents < -limit)
        return std::nullopt;
    return Money::FromCents(static_cast<qint64>(m_cents));
}

std::optional<Money> KeptSum(Money a, Money b)
{
    qint64 cents = 0;
    // The cents keep either sign alike: the smallest 64-bit integer, which has no opposite, is
    // beyond them too.
    if (__builtin_add_overflow(a.Cents(), b.Cents(), &cents) || cents == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Money::FromCents(cents);
}

Money LineTotal(double price, double quantity, double discount, DiscountScale scale, double unitRatio)
{
    return Money::FromCents(ClampedUnits(LineProduct(price, quantity, discount, scale, unitRatio), 2));
}

std::optional<Money> KeptLineTotal(double price, double quantity, double discount, DiscountScale scale,
                                   double unitRatio)
{
    const std::optional<qint64> cents =
        RoundedUnits(LineProduct(price, quantity, discount, scale, unitRatio), 2);
    if (!cents)
        return std::nullopt;
    return Money::FromCents(*cents);
}

QString LineTotalText(double price, double quantity, double discount, DiscountScale scale, double unitRatio)
{
    return CentsText(RoundedToCents(LineProduct(price, quantity, discount, scale, unitRatio)));
}

QString AmountLessCostText(MoneySum amount, double cost, double quantity, double unitRatio)
{
    ExactDecimal goods = RoundedToCents(LineProduct(cost, quantity, 100, DiscountScale::Percent, unitRatio));
    goods.negative = !goods.negative && !goods.IsZero();
    // Text() of a sum is its exact cents.
    const ExactDecimal whole = ParseDecimal(amount.Text(), false).value_or(ExactDecimal{});
    return CentsText(RoundedToCents(Add(whole, goods)));
}

namespace {

// The sum of two quantities that are whole numbers of a power of ten no finer than a millionth
// (as almost every quantity is: 3, 2.5, 0.125), added as those whole numbers; nothing for others.
// Below 2^52 units a whole number x that divides back to the double is the double's shortest
// decimal text exactly (a double's spacing there is finer than a unit), so the sum of the two,
// exact below 2^53, divided once, is the nearest double of the decimals' sum, as the text would
// read.
std::optional<double> SumOfWholeUnits(double a, double b)
{
    static constexpr double kUnits[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    constexpr double kWhole = 4503599627370496.0; // 2^52
    for (const double units : kUnits) {
        const double x = std::round(a * units);
        const double y = std::round(b * units);
        if (!(std::fabs(x) < kWhole && std::fabs(y) < kWhole)) // not a number fails here too
            return std::nullopt;
        if (x / units == a && y / units == b)
            return (x + y) / units + 0.0; // a zero without sign, as the decimals give it
    }
    return std::nullopt;
}

} // namespace

double AddQuantities(double a, double b)
{
    if (const std::optional<double> sum = SumOfWholeUnits(a, b))
        return *sum;
    return ToDouble(Add(DecimalOf(a), DecimalOf(b)));
}

QString AmountText(double stored)
{
    return Money::FromDouble(stored).Text();
}

double PriceAsShown(double price)
{
    if (!std::isfinite(price) || std::fabs(price) > Money::Largest().ToDouble())
        return price;
    return Money::FromDouble(price).ToDouble();
}

QString QuantityText(double quantity)
{
    const ExactDecimal d = DecimalOf(quantity);
    const int places = std::max(2, std::min(-d.exponent, 12));
    return QString::number(quantity, 'f', d.IsZero() ? 2 : places);
}

bool AmountCovers(double have, double need)
{
    return Money::FromDouble(have) >= Money::FromDouble(need);
}

bool QuantityCovers(double have, double need)
{
    return ClampedUnits(DecimalOf(have), kQuantityPlaces) >= ClampedUnits(DecimalOf(need), kQuantityPlaces);
}

std::optional<double> ParseTypedNumber(const QString& text, NumberRefusal* refusal)
{
    const std::optional<ExactDecimal> d = ParseDecimal(text, false);
    if (!d)
        return RefuseNumber(refusal, NumberRefusal::NotANumber);
    const double value = ToDouble(*d);
    if (!std::isfinite(value))
        return RefuseNumber(refusal, NumberRefusal::TooLarge); // more digits than any double holds
    return value;
}

std::optional<double> ParseTypedAmountNumber(const QString& text, NumberRefusal* refusal)
{
    const std::optional<double> value = ParseTypedNumber(text, refusal);
    if (!value) {
        // No number such a box takes, but one beyond the largest amount however it is written
        // ("1e20") is refused as too large, as every amount is.
        NumberRefusal written = NumberRefusal::NotANumber;
        if (!Money::FromNumberText(text, &written) && written == NumberRefusal::TooLarge && refusal)
            *refusal = NumberRefusal::TooLarge;
        return std::nullopt;
    }
    if (!Money::FromTypedText(text, refusal))
        return std::nullopt;
    return value;
}

QString TypedAmountRefusedText(const QString& caption, const QString& text, NumberRefusal refusal)
{
    if (refusal != NumberRefusal::TooLarge || text.trimmed().isEmpty())
        return TypedNumberRefusedText(caption, text, refusal);
    const QString lead = caption.isEmpty() ? QString() : caption + QStringLiteral("：");
    return lead +
           QStringLiteral("“%1”超出了金额的范围，金额最大为%2").arg(text.trimmed(), Money::Largest().Text());
}
