/*
 * Translates list markers between their style names, the type attributes of lists and the text
 * drawn before an item. One table serves the lookups in both directions, and they take its first
 * matching row, so the order of rows matters. The marker text is worked out from the item's
 * ordinal, which ParseHtmlInteger can read from an attribute.
 */
#include "common/MailHtmlLists.h"

#include "common/MailHtmlText.h"

#include <limits>

namespace {

struct ListKindWord
{
    ListMarkerKind kind;
    const char* name;
    const char* type; // the value of a type attribute naming it: of an ol, or of a ul ("none" of
                      // neither: the viewer takes no type for it)
    bool numbers;
};

// latin is another name of alpha: the viewer knows only the one
const ListKindWord kListKindWords[] = {
    {ListMarkerKind::None, "none", "", false},
    {ListMarkerKind::Disc, "disc", "disc", false},
    {ListMarkerKind::Circle, "circle", "circle", false},
    {ListMarkerKind::Square, "square", "square", false},
    {ListMarkerKind::Decimal, "decimal", "1", true},
    {ListMarkerKind::LowerAlpha, "lower-alpha", "a", true},
    {ListMarkerKind::UpperAlpha, "upper-alpha", "A", true},
    {ListMarkerKind::LowerRoman, "lower-roman", "i", true},
    {ListMarkerKind::UpperRoman, "upper-roman", "I", true},
    {ListMarkerKind::LowerAlpha, "lower-latin", "", true},
    {ListMarkerKind::UpperAlpha, "upper-latin", "", true},
};

// Takes the largest value that still fits, again and again; the subtractive pairs stand in the
// table as values of their own. 1994 gives M, CM, XC, IV. Zero or less gives an empty text, and
// the caller keeps the number below 4000.
QString RomanNumeral(qint64 number)
{
    static const struct
    {
        int value;
        const char* digits;
    } kRoman[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                  {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString roman;
    for (const auto& r : kRoman) {
        for (; number >= r.value; number -= r.value)
            roman += QLatin1StringView(r.digits);
    }
    return roman;
}

// Counts in base 26 without a zero, hence the "- 1" before each division and remainder. For 28, 27
// % 26 = 1 gives "B" and 27 / 26 = 1 is left, which gives "A" in front: "AB".
QString Letters(qint64 number)
{
    QString letters;
    for (; number > 0; number = (number - 1) / 26)
        letters.prepend(QChar(u'A' + int((number - 1) % 26)));
    return letters;
}

} // namespace

ListMarkerKind ListMarkerKindNamed(QStringView word)
{
    for (const ListKindWord& w : kListKindWords) {
        if (word.compare(QLatin1StringView(w.name), Qt::CaseInsensitive) == 0)
            return w.kind;
    }
    return ListMarkerKind::Unnamed;
}

// The alpha rows stand before the latin ones, so LowerAlpha comes back as "lower-alpha". Unnamed
// has no row and gives an empty name.
QLatin1StringView ListMarkerKindName(ListMarkerKind kind)
{
    for (const ListKindWord& w : kListKindWords) {
        if (w.kind == kind)
            return QLatin1StringView(w.name);
    }
    return {};
}

// Numbered types match by their attribute value, where "a" and "A" differ; bullets match by name,
// so "none" is taken too. A caller may allow both at once.
ListMarkerKind ListTypeKind(QStringView type, bool numbers, bool bullets)
{
    for (const ListKindWord& w : kListKindWords) {
        // the types of ol take their letter case, those of ul any
        if (numbers && w.numbers && *w.type && type == QLatin1StringView(w.type))
            return w.kind;
        if (bullets && !w.numbers && type.compare(QLatin1StringView(w.name), Qt::CaseInsensitive) == 0)
            return w.kind;
    }
    return ListMarkerKind::Unnamed;
}

// Empty when no attribute can express the kind: for None, or for a bullet kind asked of a numbered
// list and the reverse.
QLatin1StringView ListTypeOf(ListMarkerKind kind, bool numbers)
{
    for (const ListKindWord& w : kListKindWords) {
        if (w.kind == kind && w.numbers == numbers && *w.type)
            return QLatin1StringView(w.type);
    }
    return {};
}

QString ListMarkerText(ListMarkerKind kind, qint64 ordinal)
{
    switch (kind) {
    case ListMarkerKind::Unnamed:
    case ListMarkerKind::None:
        return {};
    case ListMarkerKind::Disc:
        return QStringLiteral("\u2022");
    case ListMarkerKind::Circle:
        return QStringLiteral("\u25E6");
    case ListMarkerKind::Square:
        return QStringLiteral("\u25AA");
    case ListMarkerKind::LowerAlpha:
    case ListMarkerKind::UpperAlpha:
        // Letters have no form for zero or negative ordinals, so these leave the switch and are
        // written as decimals: 0 gives "0.".
        if (ordinal > 0) {
            const QString letters = Letters(ordinal);
            return (kind == ListMarkerKind::LowerAlpha ? letters.toLower() : letters) + u'.';
        }
        break;
    case ListMarkerKind::LowerRoman:
    case ListMarkerKind::UpperRoman:
        // The numerals end at 3999; an ordinal of 4000 shows as "4000.".
        if (ordinal > 0 && ordinal < 4000) {
            const QString roman = RomanNumeral(ordinal);
            return (kind == ListMarkerKind::LowerRoman ? roman.toLower() : roman) + u'.';
        }
        break;
    case ListMarkerKind::Decimal:
        break;
    }
    return QString::number(ordinal) + u'.';
}

// Reads leading blanks, a sign and digits, and ignores whatever follows: "12abc" gives 12. *number
// stays untouched on failure.
bool ParseHtmlInteger(QStringView value, qint64* number)
{
    qsizetype i = 0;
    while (i < value.size() && IsBlank(value[i]))
        ++i;
    const bool negative = i < value.size() && value[i] == u'-';
    if (i < value.size() && (value[i] == u'-' || value[i] == u'+'))
        ++i;
    qint64 n = 0;
    const qsizetype digits = i;
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
        n = n * 10 + (value[i].unicode() - u'0');
        // One more than the largest int passes here, since -2147483648 is still valid. Checking
        // after each digit also keeps n from overflowing on a long row of digits.
        if (n > qint64(std::numeric_limits<int>::max()) + 1)
            return false; // a browser takes no number past its integers
    }
    // Without a minus sign, 2147483648 is refused after all.
    if (i == digits || (!negative && n > std::numeric_limits<int>::max()))
        return false;
    *number = negative ? -n : n;
    return true;
}
