#pragma once

#include "data/Money.h"

#include <QtGlobal>

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A sum of amounts as they are stored, rounded once. Amounts are stored as the "%.2f" text, but a
// file another program wrote, or a value stored before every amount was rounded (a stock check's),
// may hold more decimals, as a REAL or as a longer text. Each value is added as it is stored: a
// REAL by its shortest decimal text (10.125 is 10.125, -6.411681098019189e16 is
// -64116810980191890), a text by its own digits (which may be more than a double holds), an
// integer as it is; and the sum is rounded once to the cent, half away from zero: two rows of
// 10.125 make 20.25, 0.333 + 0.333 + 0.334 make 1.00.
//
// It is the one sum of stored amounts, in the database (amountsum) and in the program alike, so
// that the same rows give the same figure in every window: a list adds its rows' amounts as they
// were read, a statistic adds the sums of its groups exactly (amountsumexact hands a group's sum
// over unrounded), and only what is shown is rounded.
//
//     StoredAmountSum returned;
//     for (const ReturnGoodsInfo& r : rows)
//         returned += r.returnmoney;               // the stored double, not its rounded cents
//     status = returned.Text();                    // "%.2f" of the sum rounded once
//
// A sum the program computes itself (a bill's total, the sum of its rounded line totals) is a
// MoneySum; the sums of rows that hold only whole cents are the same either way.
//
// Digits below 10^-20 are left out (a cent's hundred-millionth of a billionth); a value beyond
// what the cents of an amount keep counts as the nearest end, as Money::FromDouble reads it. The
// sum never wraps: 128-bit cents hold more rows of the largest amount than any database has.
//
// The sum is plain bytes, all zero when empty, so that the database can keep it between rows of
// an aggregate (amountsum).
class StoredAmountSum
{
public:
    constexpr StoredAmountSum() = default;
    // A sum of whole cents (an amount, a sum already rounded), exactly.
    constexpr StoredAmountSum(Money amount) : m_cents(amount.Cents()) {}
    constexpr StoredAmountSum(MoneySum sum) : m_cents(sum.CentsWide()) {}
    // A stored amount as its row was read (a REAL), exactly: AddDouble.
    static StoredAmountSum Of(double stored)
    {
        StoredAmountSum sum;
        sum.AddDouble(stored);
        return sum;
    }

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
    friend bool operator==(const StoredAmountSum& a, const StoredAmountSum& b)
    {
        return a.m_cents == b.m_cents && a.m_fraction == b.m_fraction;
    }
    friend std::strong_ordering operator<=>(const StoredAmountSum& a, const StoredAmountSum& b)
    {
        if (a.m_cents != b.m_cents)
            return a.m_cents <=> b.m_cents;
        return a.m_fraction <=> b.m_fraction;
    }

    // The sum rounded once to the cent, half away from zero.
    MoneySum Rounded() const;
    // "%.2f" of Rounded(): what a list shows of the sum.
    QString Text() const { return Rounded().Text(); }
    // The double nearest Rounded() (a ratio, a chart; never what is stored).
    double ToDouble() const { return Rounded().ToDouble(); }

    // Every decimal the sum keeps, 20 after the point ("-10.12500000000000000000"), however
    // large: how the database hands a sum over unrounded (amountsumexact). FromExactText reads it
    // back and nothing else.
    std::string ExactText() const;
    static std::optional<StoredAmountSum> FromExactText(std::string_view text);

private:
    // value = sign × (cents + fraction × 10^-18 cents), the magnitude within what an amount keeps
    void Add(bool negative, quint64 cents, quint64 fraction);

    // The sum is m_cents + m_fraction × 10^-18 cents, with 0 <= m_fraction < 10^18.
    MoneySum::Cents m_cents = 0;
    qint64 m_fraction = 0;
};

// A figure made of stored amounts and kept in a row of its own (an order's 已收, its 退货金额, a
// bill's sum of its lines), as the row is to hold it: `stored`, the value the row holds as it was
// read, when that is the figure exactly, else the figure rounded once to the cent. Every path that
// writes such a figure computes it exactly from the stored amounts and writes it through this and
// KeptAmountAssignment (data/SqlWrite.h), so that a save that changes none of the amounts writes
// the figure back as it was and a changed one is stored as "%.2f" shows it.
double StoredFigure(const StoredAmountSum& figure, double stored);

// A figure that is the difference of two shown ones (what an order still owes: its total less
// what was received; what a purchase still owes: its amount less what was paid): the first as it
// is shown less the second as it is shown, each rounded once to the cent, never their exact
// difference rounded. So a row's figures subtract on screen, and a bill paid what it shows owes
// 0.00: a total stored as 1220.245 shows 1220.25, and 1220.25 received leaves 0.00, not -0.01.
// What is owed over many rows is the sum of what each row owes.
MoneySum ShownDifference(const StoredAmountSum& shown, const StoredAmountSum& less);

// Such a difference as the row is to hold it: `stored`, as it was read, when it shows as the
// figure (a 1199.995 another program stored shows 1200.00), else the figure; so a save that
// changes neither amount writes nothing new, and a changed one stores what the row shows.
double StoredShownFigure(MoneySum figure, double stored);
