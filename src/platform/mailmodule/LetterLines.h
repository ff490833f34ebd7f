#pragma once

#include "platform/mailmodule/LetterHeader.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// The lines of a received letter, placed as Python's email package places them: every line of the
// letter in a header, a content, a boundary line, a multipart's text before its first boundary line
// (its preamble) or after its closing line (its epilogue). A line ends at CR, LF or CRLF. A header
// ends at its first line that is no field, continuation or mailbox line (a blank line, which it
// takes, or a boundary line, a line of text: its content begins there), so that a line of blanks
// followed by a continuation goes on with its field. Departures, as mail programs write letters,
// none of which takes a line that could be the writer's text: a BOM before the first field is
// skipped; a name followed by blanks before its colon is a field among the header's own fields (of
// a name mail programs write there, before any line that is no field); a line that is no field
// (with a colon or without) is a stray line of the header, and the header goes on after it, where
// the line after it is a field or a continuation (which goes on with it; two lines of text in a row
// are text) and the lines after it reach a field mail programs write in such a header (the
// registered message header fields, X-…; in a part's: Content-*) before the header's blank line, a
// line that begins with "--" (never a stray line) or a second field of a name a header holds once
// (a line a server or a program spoiled among the fields); or where it is the one line before the
// blank line of a base64 content, cannot begin it and is not its only line (read as its first line,
// it would spoil every byte after it). A part ends at a boundary line of any multipart around it,
// the innermost first (multiparts that share a boundary are read inside one another), a multipart's
// boundary as its parameter says it with the blanks after it left out; the line end before a
// boundary line belongs to the boundary. A last line that begins a boundary line (down to a line of
// its dashes alone: "-", "--") is that line, cut short by the letter's end. Read in one pass over
// the letter's own bytes, whatever its nesting, so that nothing the letter holds can fall between
// what a parser reads.

// Whether a line (without its line end) stands in a header as Python's email package reads one: a
// field ("Name:", the name of printable characters but the colon and no blank, possibly none;
// blanks after a name before its colon too), a continuation (it begins with a blank, or holds
// nothing but blanks) or a mailbox line ("From ").
bool IsHeaderLine(QByteArrayView line);

// The bytes of blank lines (nothing but blanks) before the letter's first line with a character;
// a header that begins there with a field (or a mailbox line) begins there, whatever lines without
// characters precede it.
qsizetype LeadingBlankLines(QByteArrayView letter);

// The letter itself, one of its parts, or a multipart.
struct LetterEntity
{
    enum class Kind
    {
        Leaf,      // a content of its own: a text, a file
        Multipart, // parts between the lines of its boundary
        Letter     // a letter inside the letter (a forwarded one), read as the bytes it stands as
    };
    Kind kind = Kind::Leaf;
    int parent = -1;        // the multipart it is a part of; -1 for the letter itself
    std::vector<int> parts; // a multipart's, in the letter's order
    CLetterHeader header;
    // The type its header gives ("type/subtype", lower case): a multipart's parts without one are
    // texts, a digest's are letters.
    QByteArray type;
    qsizetype contentAt = 0;  // its content, a multipart's all that follows its header
    qsizetype contentEnd = 0; // before the line end that belongs to the boundary line after it
    // The letter's end ends it: a multipart never closed, or its last part inside one, whose
    // content's last line end belongs to the boundary line the letter lacks.
    bool open = false;
    // The letter's end cuts its bytes short: inside its header, or inside its content's last line.
    // A header that never reaches its blank line is cut where its last line is what the end left
    // of a field's name, and a file's header (a letter of one file) wherever the letter ends in it.
    bool cut = false;
    // It cuts them inside its header: its content is what it left of a field's name, if anything.
    bool cutInHeader = false;
};

// A letter's entities, the letter itself first, each multipart before its parts.
struct LetterStructure
{
    std::vector<LetterEntity> entities;
    // Words that no part holds: text before a multipart's first boundary line or after its closing
    // line beside boundary lines of the letter (parts it never reaches), text of a multipart none
    // of whose parts begins, multiparts nested deeper than they are read.
    bool unplaced = false;
};

// How deep multiparts are read inside one another.
constexpr size_t kMaxMultipartDepth = 1024;

// Places every line of `letter` (after its leading blank lines, where a field follows them).
LetterStructure ReadLetterStructure(QByteArrayView letter);
