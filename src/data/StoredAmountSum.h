#pragma once

#include "data/Money.h"

#include <QtGlobal>

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A sum of stored amounts, cents first: each amount enters the sum as the cents it shows. Amounts
// are stored as the "%.2f" text, but a file another program wrote, or a value stored before every
// amount was rounded (a stock check's), may hold more decimals, as a REAL or as a longer text.
// Each value is read once by its decimal value, never by "%.2f" of a binary double: a REAL by its
// shortest decimal text (10.125 is 10.125, -6.411681098019189e16 is -64116810980191890), a text
// by its own digits (which may be more than a double holds), an integer as it is; and that value
// rounded to the cent, half away from zero, is what the row shows and what the sum adds: two rows
// of 10.125 make 20.26 (10.13 + 10.13), 0.333 + 0.333 + 0.334 make 0.99. So every total is the sum
// of the figures its rows show, and every difference of two totals subtracts as they are shown.
//
// It is the one reading of stored amounts, in the database (amountsum) and in the program alike
// (Money::FromDouble reads a stored REAL through it), so that the same rows give the same figure in
// every window: a list adds its rows' amounts as they were read, a statistic adds the sums of its
// groups (amountsumexact hands a group's sum over as it is kept).
//
//     StoredAmountSum returned;
//     for (const ReturnGoodsInfo& r : rows)
//         returned += r.returnmoney;               // the cents the row shows
//     status = returned.Text();                    // "%.2f" of the sum
//
// A sum the program computes itself (a bill's total, the sum of its rounded line totals) is a
// MoneySum; the sums of rows that hold only whole cents are the same either way.
//
// Digits below 10^-20 are left out (they never reach half a cent); a value beyond what the cents
// of an amount keep counts as the nearest end. The sum never wraps: 128-bit cents hold more rows of
// the largest amount than any database has.
//
// The sum is plain bytes, all zero when empty, so that the database can keep it between rows of
// an aggregate (amountsum).
class StoredAmountSum
{
public:
    constexpr StoredAmountSum() = default;
    // A sum of whole cents (an amount, a sum already rounded), exactly.
    constexpr StoredAmountSum(Money amount) : m_cents(amount.Cents()), m_exact{amount.Cents(), 0} {}
    constexpr StoredAmountSum(MoneySum sum) : m_cents(sum.CentsWide()), m_exact{sum.CentsWide(), 0} {}
    // A stored amount as its row was read (a REAL): the cents it shows (AddDouble).
    static StoredAmountSum Of(double stored)
    {
        StoredAmountSum sum;
        sum.AddDouble(stored);
        return sum;
    }

    // Each adds the cents the stored value shows: its decimal value rounded once to the cent, half
    // away from zero.
    void AddDouble(double value);
    void AddInteger(qint64 value);
    // The number the text begins with, read as the database engine reads a text as a number:
    // blanks first, a sign, digits with a decimal point, an exponent ("12.5元" is 12.5, "1e2" is
    // 100); a text that begins with no number adds nothing.
    void AddText(const char* text, std::size_t size);

    // A stored amount as its row was read (a REAL): AddDouble.
    StoredAmountSum& operator+=(double stored)
    {
        AddDouble(stored);
        return *this;
    }
    // The sum of other rows, exactly: the sum of two groups is the sum of all their rows.
    StoredAmountSum& operator+=(const StoredAmountSum& other);
    StoredAmountSum& operator-=(const StoredAmountSum& other) { return *this += -other; }
    StoredAmountSum operator-() const;
    friend StoredAmountSum operator+(StoredAmountSum a, const StoredAmountSum& b) { return a += b; }
    friend StoredAmountSum operator-(StoredAmountSum a, const StoredAmountSum& b) { return a -= b; }
    // Two sums are equal when the values they add are: what they show and what they are exactly.
    friend bool operator==(const StoredAmountSum& a, const StoredAmountSum& b)
    {
        return a.m_cents == b.m_cents && a.IsExactly(b);
    }
    // By what they show, then by what they are exactly.
    friend std::strong_ordering operator<=>(const StoredAmountSum& a, const StoredAmountSum& b)
    {
        if (a.m_cents != b.m_cents)
            return a.m_cents <=> b.m_cents;
        if (a.m_exact.cents != b.m_exact.cents)
            return a.m_exact.cents <=> b.m_exact.cents;
        return a.m_exact.fraction <=> b.m_exact.fraction;
    }
    // Whether the values as stored add up to the same exactly, whatever they show (10.125 + 10.125
    // and 20.25).
    bool IsExactly(const StoredAmountSum& other) const
    {
        return m_exact.cents == other.m_exact.cents && m_exact.fraction == other.m_exact.fraction;
    }

    // The sum: the cents its amounts show, added.
    MoneySum Rounded() const { return MoneySum::FromCentsWide(m_cents); }
    // "%.2f" of the sum: what a list shows of it.
    QString Text() const { return Rounded().Text(); }
    // The double nearest the sum (a ratio, a chart; never what is stored).
    double ToDouble() const { return Rounded().ToDouble(); }

    // The sum, and the sum of the values as stored, each with 20 decimals, however large
    // ("-20.26000000000000000000/-20.25000000000000000000"): how the database hands a group's sum
    // over (amountsumexact). FromExactText reads it back and nothing else.
    std::string ExactText() const;
    static std::optional<StoredAmountSum> FromExactText(std::string_view text);

private:
    // A stored value = sign × (cents + fraction × 10^-18 cents), the magnitude within what an
    // amount keeps: its cents rounded half away from zero are added, and it is added exactly.
    void Add(bool negative, quint64 cents, quint64 fraction);

    // The sum of the values as they are stored: cents + fraction × 10^-18 cents, with
    // 0 <= fraction < 10^18. Only to tell whether a figure an earlier build stored is still the
    // sum of its amounts (StoredFigure); nothing shows it.
    struct ExactValue
    {
        MoneySum::Cents cents = 0;
        qint64 fraction = 0;

        void Add(bool negative, quint64 addCents, quint64 addFraction);
        ExactValue& operator+=(const ExactValue& other);
        ExactValue operator-() const;
    };

    MoneySum::Cents m_cents = 0; // the cents the values show, added
    ExactValue m_exact;
};

// A figure made of stored amounts and kept in a row of its own (a bill's sum of its lines), as the
// row is to hold it: `stored`, the value the row holds as it was
// read, when it is exactly the sum of the amounts as they are stored (as an earlier build stored
// it from the same amounts), else the figure as it shows. Every path that writes such a figure
// computes it from the stored amounts' cents and writes it through this and KeptAmountAssignment
// (data/SqlWrite.h), so that a save that changes none of the amounts writes the figure back as it
// was and a changed one is stored as "%.2f" shows it.
double StoredFigure(const StoredAmountSum& figure, double stored);

// A figure made of stored amounts and kept in a row of its own, as the row is to hold it when
// every window reads the figure from its amounts (an order's 已收 from its receipts, its 退货金额
// from its return bills): `stored`, as it was read, while it shows what the figure shows, else the
// figure as it shows. So a stored copy that shows otherwise (the exact 2.01 of receipts of 1.005
// and 1.005, which show 2.02) is written as shown, and one that shows the same keeps its bytes.
double ShownFigure(const StoredAmountSum& figure, double stored);

// A figure that is the difference of two shown ones (what an order still owes: its total less
// what was received; what a purchase still owes: its amount less what was paid): the first as it
// is shown less the second as it is shown. So a row's figures subtract on screen, and a bill paid
// what it shows owes 0.00: a total stored as 1220.245 shows 1220.25, and 1220.25 received leaves
// 0.00, not -0.01. What is owed over many rows is the sum of what each row owes, which is the
// difference of their shown totals.
MoneySum ShownDifference(const StoredAmountSum& shown, const StoredAmountSum& less);

// Such a difference as the row is to hold it: `stored`, as it was read, when it shows as
// ShownDifference (a 1199.995 another program stored shows 1200.00) or is exactly the difference
// of the two as they are stored, else ShownDifference; so a save that changes neither writes
// nothing new, and a changed one stores what the row shows.
double StoredDifference(const StoredAmountSum& shown, const StoredAmountSum& less, double stored);
