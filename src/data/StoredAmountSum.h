#pragma once

#include "data/Money.h"

#include <QtGlobal>

#include <cstddef>

// A sum of amounts as they are stored, rounded once. Amounts are stored as the "%.2f" text, but a
// file another program wrote, or a value stored before every amount was rounded (a stock check's),
// may hold more decimals, as a REAL or as a longer text. Each value is added as it is stored: a
// REAL by its shortest decimal text (10.125 is 10.125), a text by its own digits (which may be more
// than a double holds), an integer as it is; and the sum is rounded once to the cent, half away
// from zero: two rows of 10.125 make 20.25, 0.333 + 0.333 + 0.334 make 1.00.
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
    void AddDouble(double value);
    void AddInteger(qint64 value);
    // The number the text begins with, read as the database engine reads a text as a number:
    // blanks first, a sign, digits with a decimal point, an exponent ("12.5元" is 12.5, "1e2" is
    // 100); a text that begins with no number adds nothing.
    void AddText(const char* text, std::size_t size);

    // The sum rounded once to the cent, half away from zero.
    MoneySum Rounded() const;

private:
    // value = sign × (cents + fraction × 10^-18 cents), the magnitude within what an amount keeps
    void Add(bool negative, quint64 cents, quint64 fraction);

    // The sum is m_cents + m_fraction × 10^-18 cents, with 0 <= m_fraction < 10^18.
    MoneySum::Cents m_cents = 0;
    qint64 m_fraction = 0;
};
