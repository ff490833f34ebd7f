#pragma once

#include "platform/mailmodule/LetterHeader.h"

#include <QByteArray>
#include <QByteArrayView>

// What a part of a received letter holds, its transfer encoding undone as Python's email package
// undoes it: base64 letters read in groups of four, whatever else the lines hold skipped, up to
// the first group its padding ends (a last group cut short gives the bytes it holds, a lone last
// letter none); quoted-printable's "=XX" escapes and soft line breaks (after any line end) undone,
// every other byte kept; uuencoded lines read after their begin line, the blanks a program left
// out at their ends read as such.
QByteArray DecodedContent(QByteArrayView content, TransferEncoding encoding);

// The value of a hex digit, either case; -1 for any other byte.
inline int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whether a byte is one of the letters of base64 ("=" pads, and is none).
inline bool IsBase64Letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Whether the letters of a base64 content (its "=" among them) come in whole groups of four.
bool Base64GroupsWhole(QByteArrayView content);
// Whether the base64 lines of a content that the letter's end, not a boundary line, ends say they
// are whole: their letters come in whole groups of four, and its last line is padded with "=" or
// shorter than the line before it (a cut after a line of full length, or inside a line, is not).
bool Base64EndsWhole(QByteArrayView content);
// Whether the letters of a base64 content, up to the padding that ends them, leave one over a
// group of four: a letter lost or added, after which every byte is read shifted.
bool Base64LeavesOneOver(QByteArrayView content);
