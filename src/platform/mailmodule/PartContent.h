#pragma once

#include "platform/mailmodule/LetterHeader.h"

#include <QByteArray>
#include <QByteArrayView>

// What a part of a received letter holds, its transfer encoding undone as Python's email package
// undoes it: base64 letters read in groups of four, whatever else the lines hold skipped, up to
// the first group its padding ends (a last group cut short gives the bytes it holds, a lone last
// letter none), and only in the lines of its base64 (a trailer after them, a list's footer, holds
// no byte of it; PartContent.cpp, ReadBase64, says which lines are theirs); quoted-printable's "=XX" escapes
// and soft line breaks (after any line end) undone, every other byte kept; uuencoded lines read after their
// begin line, the blanks a program left out at their ends read as such.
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

// Whether the base64 of a content ends in a padded group: its sender's last.
bool Base64Padded(QByteArrayView content);
// The judgements below read the same letters as DecodedContent decodes: those of the lines of its
// base64, up to the padding that ends them (a trailer, a footer or an epilogue after them says
// nothing); a content without a line of nothing but base64 letters (text sent as base64) says
// nothing of its end either.
// Whether the base64 of a content is whole by its letters: they leave no group of four open.
bool Base64GroupsWhole(QByteArrayView content);
// Whether the base64 of a content that the letter's end, not a boundary line, ends says it is
// whole: a padded last group says whole; letters that leave a group open say cut; else
// one line shorter than a full line (76 letters), or a last line shorter than the one before it,
// says whole; a full-length unpadded last line says cut.
bool Base64EndsWhole(QByteArrayView content);
// Whether the letters of a base64 content, up to the padding that ends them, leave one over a
// group of four: a letter lost or added, after which every byte is read shifted.
bool Base64LeavesOneOver(QByteArrayView content);
// Whether a uuencoded content holds a line that cannot be uuencode between its begin and end
// lines (a line of text among them, a byte outside uuencode's characters): its bytes are not all
// the sender's.
bool UuencodeDamaged(QByteArrayView content);

// What a file's bytes say of where they end, where they are of a kind that marks its end (told by
// its first bytes, never its name): PNG's IEND chunk, JPEG's end of image after its scans, GIF's
// trailer, PDF's last %%EOF, a ZIP's end of central directory record (Office files are ZIPs).
enum class FileEnd
{
    Unmarked, // a kind without an end mark, or bytes whose blocks its reading cannot follow
    Marked,   // the mark ends them, followed at most by padding readers pass over (blanks, line
              // ends, NULs, 0xFF)
    Missing,  // they end before the mark (a few bytes of its beginning too): cut
    Followed, // other bytes follow the mark: it cannot tell where the file ends
};
FileEnd FileEndOf(QByteArrayView bytes);
