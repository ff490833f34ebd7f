#pragma once

#include "platform/LeadingNumber.h"

#include <QString>

#include <compare>
#include <limits>
#include <optional>

// Money is exact. An amount is a whole number of cents in a 64-bit integer, made from the decimal
// text of the number (the shortest text that reads back as a stored double, or what the user
// typed), never rounded through a binary double: 9.995 is 9.995, and rounds to 10.00.
//
//     MoneySum total;
//     for (const TransactionProductInfo& l : lines)
//         total += Money::FromDouble(l.totalprice);   // the sum of the rounded line totals
//     shown->setText(total.Text());                   // exact, however large
//     if (const std::optional<Money> kept = total.Kept())
//         order.doneprice = kept->ToDouble();          // stored as one amount, or refused
//
// Quantities, discounts and unit ratios keep their own precision; only a line total (and what is
// made of line totals) is rounded, once, half away from zero, to the cent.
//
// The cents keep amounts from -Largest() to Largest() (92233720368547758.07). A typed amount beyond
// them is refused as NumberRefusal::TooLarge, never kept as the nearest end.
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money Largest() { return FromCents(std::numeric_limits<qint64>::max()); }
    static constexpr Money FromCents(qint64 cents)
    {
        Money m;
        m.m_cents = cents;
        return m;
    }
    // The amount a double stands for, rounded once to the cent, half away from zero (12.345 is
    // 12.35, -0.005 is -0.01): the cents a stored amount shows, read as the database's amountsum
    // reads it (StoredAmountSum). Not a number is 0; beyond what the cents keep (an infinity too),
    // the nearest end.
    static Money FromDouble(double value);
    // The readers of typed amounts: nothing for a text they refuse, and *refusal, when given, says
    // why (TypedAmountRefusedText makes the message). An amount beyond what the cents keep
    // ("99999999999999999999", "1e20") is refused as TooLarge.
    //
    // A typed amount in plain decimal notation (ParseTypedNumber), rounded once to the cent.
    static std::optional<Money> FromTypedText(const QString& text, NumberRefusal* refusal = nullptr);
    // The amount a text begins with, read as ParseLeadingNumber reads it ("12.345元" is 12.35,
    // "1.5e-1" is 0.15, "1e5" is 100000.00, "面议" is 0.00), rounded once to the cent from the
    // digits typed; what ParseLeadingNumber refuses is refused.
    static std::optional<Money> FromLeadingText(const QString& text, NumberRefusal* refusal = nullptr);
    // The amount of a number field: the whole text, blanks around it aside, is one number as
    // FromLeadingText reads it ("1e5", " 12.5 "); anything else is no number ("12元", "1e", "").
    static std::optional<Money> FromNumberText(const QString& text, NumberRefusal* refusal = nullptr);

    constexpr qint64 Cents() const { return m_cents; }
    // The double nearest the amount, as it is stored in the database's float columns.
    double ToDouble() const;
    // "%.2f": "-12.50", "0.00".
    QString Text() const;
    // The amount in Chinese capital numerals ("壹拾元整"), from the same cents as Text().
    QString Capitals() const;

    // Amounts are never added in 64 bits, where a sum could wrap: a sum that is only shown is a
    // MoneySum, one that is kept goes through KeptSum, which says when it is beyond the cents.
    constexpr Money operator-() const { return FromCents(-m_cents); }
    constexpr auto operator<=>(const Money&) const = default;

private:
    qint64 m_cents = 0;
};

// A sum of amounts, exact and wide enough that it never wraps: 128-bit cents, which no count of
// amounts a database holds can take beyond. A sum that is only shown (a KPI, the totals of a
// bill's lines) is one of these and shown exactly by Text(); a sum that is stored is taken back as
// one amount by Kept(), which gives nothing when it is beyond what the cents of an amount keep
// (the caller refuses it with the too-large message). The sum of stored amounts that a list,
// a tab or a statistic shows is a StoredAmountSum (data/StoredAmountSum.h): the sum of the cents
// each row shows.
//
//     MoneySum total;
//     for (const TransactionProductInfo& l : lines)
//         total += LineTotal(l.perprice, l.num, l.discount, DiscountScale::Percent); // rounded
//     status = total.Text();                       // "100000000000000000.00", never negative
class MoneySum
{
public:
    using Cents = __int128;

    constexpr MoneySum() = default;
    constexpr MoneySum(Money amount) : m_cents(amount.Cents()) {}
    // Text() read back ("-12.50", "100000000000000000.00"); nothing for any other text.
    static std::optional<MoneySum> FromText(QStringView text);

    constexpr Cents CentsWide() const { return m_cents; }
    // "%.2f" of the exact sum: "-12.50", "184467440737095516.14".
    QString Text() const;
    // The double nearest the sum (for a ratio or a chart; never for what is stored).
    double ToDouble() const;
    // The sum as one amount; nothing when it is beyond what the cents of an amount keep.
    std::optional<Money> Kept() const;

    constexpr MoneySum& operator+=(MoneySum other)
    {
        m_cents += other.m_cents;
        return *this;
    }
    constexpr MoneySum& operator-=(MoneySum other)
    {
        m_cents -= other.m_cents;
        return *this;
    }
    constexpr MoneySum operator-() const { return FromCentsWide(-m_cents); }
    friend constexpr MoneySum operator+(MoneySum a, MoneySum b) { return a += b; }
    friend constexpr MoneySum operator-(MoneySum a, MoneySum b) { return a -= b; }
    friend constexpr bool operator==(MoneySum a, MoneySum b) { return a.m_cents == b.m_cents; }
    friend constexpr std::strong_ordering operator<=>(MoneySum a, MoneySum b)
    {
        return a.m_cents <=> b.m_cents;
    }

private:
    friend class StoredAmountSum; // a sum of stored amounts, rounded to these cents once
    static constexpr MoneySum FromCentsWide(Cents cents)
    {
        MoneySum s;
        s.m_cents = cents;
        return s;
    }
    Cents m_cents = 0;
};

// How a bill line counts its discount: orders, quotations and purchases in percent (100 = full
// price), returns in tenths (10 = full price).
enum class DiscountScale
{
    Percent = 100,
    Tenths = 10,
};

// The sum of two amounts; nothing when it is beyond what the cents keep.
std::optional<Money> KeptSum(Money a, Money b);

// The total of a bill line: price × quantity × discount ÷ scale × unit ratio, each factor taken
// at its own precision, rounded once to the cent, half away from zero. 1 × 19.99 at 50 % is
// 10.00; 2 boxes of 12 at 5.00 a piece are 120.00. Beyond what the cents keep, the nearest end.
Money LineTotal(double price, double quantity, double discount, DiscountScale scale, double unitRatio = 1.0);
// LineTotal, or nothing when the total is beyond what the cents keep.
std::optional<Money> KeptLineTotal(double price, double quantity, double discount, DiscountScale scale,
                                   double unitRatio = 1.0);

// The exact figures of a bill line's money, however far beyond what the cents keep, as "%.2f"
// texts: what the message that refuses the line names. LineTotalText is LineTotal without its
// ends (5e16 × 2 is "100000000000000000.00"); AmountLessCostText is `amount` less the cost of the
// goods, cost × quantity × unit ratio rounded once to the cent, as a line's profit counts it.
QString LineTotalText(double price, double quantity, double discount, DiscountScale scale,
                      double unitRatio = 1.0);
QString AmountLessCostText(MoneySum amount, double cost, double quantity, double unitRatio);

// A stored amount as every window shows it: its decimal value rounded once to the cent, half away
// from zero, as the sums of amounts round (a stored 1.005 is 1.01), never "%.2f" of the double.
QString AmountText(double stored);

// A price as a line shows it and counts it: the double of the cents its decimal value rounds to
// (a stored 910.005 is 910.01); one beyond what the cents keep as it is, so that the line's money
// is refused naming the figure it would make.
double PriceAsShown(double price);

// The sum of two quantities at their own precision (0.1 + 0.2 is 0.3, not 0.30000000000000004).
double AddQuantities(double a, double b);
// A quantity as the designed "%.2f" shows it, with the further decimals it has (2.00, 2.125).
QString QuantityText(double quantity);

// The one rule for "is it enough": what is kept as money is compared in whole cents, what is kept
// as a quantity to the millionth, so sums read back from the database never miss by a rounding.
bool AmountCovers(double have, double need);
bool QuantityCovers(double have, double need);

// The parser of a box whose whole text must be a number: optional blanks, an optional sign,
// digits with at most one decimal point ("12", "-3.5", ".5", "7."). Anything else is refused:
// half-typed text ("1e", "-", "."), exponents, "nan", "inf", hex, separators; and more digits
// than a double holds, as TooLarge. Refused text is never read as 0. A box read as atof reads it
// (the number its text begins with, 0 when none) goes through ParseLeadingNumber, or
// Money::FromLeadingText for an amount.
std::optional<double> ParseTypedNumber(const QString& text, NumberRefusal* refusal = nullptr);
// The number of such a box that holds an amount (a price, a fee): ParseTypedNumber's reading, with
// the digits typed (a price of 0.125 stays 0.125), and refused as TooLarge beyond what the cents
// keep ("99999999999999999999"), as Money::FromTypedText refuses it. A whole number the box takes
// in no notation ("1e5") is no number, but one beyond the cents in any notation ("1e20") is
// TooLarge.
std::optional<double> ParseTypedAmountNumber(const QString& text, NumberRefusal* refusal = nullptr);
// What is shown when a typed amount is refused: TypedNumberRefusedText (platform/LeadingNumber.h),
// and for an amount beyond what the cents keep "价格：“1e20”超出了金额的范围，金额最大为
// 92233720368547758.07".
QString TypedAmountRefusedText(const QString& caption, const QString& text, NumberRefusal refusal);
