#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// The markers a browser shows before the items of lists, which the HTML bounds (MailHtmlBounds.h)
// leave to the viewer where it draws the same and write out as text where it does not.

// A kind of marker, as CSS's list-style-type names it.
enum class ListMarkerKind
{
    Unnamed, // named by nothing: the element's own, or its list's
    None,
    Disc,
    Circle,
    Square,
    Decimal,
    LowerAlpha,
    UpperAlpha,
    LowerRoman,
    UpperRoman
};

// The kind a word of list-style-type or list-style names; Unnamed for another word.
ListMarkerKind ListMarkerKindNamed(QStringView word);

// The kind's name in CSS; empty for Unnamed.
QLatin1StringView ListMarkerKindName(ListMarkerKind kind);

// The kind a type attribute names, as a browser reads it: of a numbered list "1", "a", "A", "i",
// "I" (the letter case counts), of a list of bullets "disc", "circle", "square", "none" (in any
// case), of an item either.
ListMarkerKind ListTypeKind(QStringView type, bool numbers, bool bullets);

// The value of a type attribute of an ol (`numbers`) or a ul naming the kind, which the viewer
// takes; empty where it names none.
QLatin1StringView ListTypeOf(ListMarkerKind kind, bool numbers);

// The marker a browser shows before item `ordinal` of a list of the kind: "3.", "c.", "III.", a
// bullet, or nothing. Letters stand for numbers from 1 and Roman numerals for 1 to 3999; a browser
// shows other numbers in figures.
QString ListMarkerText(ListMarkerKind kind, qint64 ordinal);

// The number an attribute such as start or value gives, as a browser reads it: blanks, a sign,
// digits, and whatever follows them left out; false when it gives none.
bool ParseHtmlInteger(QStringView value, qint64* number);
