#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>

#include <functional>
#include <vector>

// The lines of a received letter, placed as mail readers place them: every line of the letter in a
// header, a content, a boundary line, a multipart's text before its first boundary line (its
// preamble) or after its closing line (its epilogue). A header ends at the first line that is no
// header field or its continuation (a blank line, a line of blanks, a line of text, a boundary
// line), and its content begins there; a line without a colon that header fields follow again,
// up to the header's blank line, is a stray line of the header, and so is one line before that
// blank line that cannot begin a content sent in base64 (a spoiled last header line). A part ends at a
// boundary line of any multipart around it; the line end before a boundary line belongs to the boundary. Read
// in one pass over the letter's own bytes, whatever its nesting, so that nothing the letter holds can fall
// between what a parser reads.

// Whether a header holds the line: "Name: value", blanks allowed before the colon but none inside
// the name, no control characters (a line that begins with a blank continues the header before).
bool IsHeaderLine(QByteArrayView line);

// Whether a byte is one of the letters of base64 ("=" pads, and is none).
inline bool IsBase64Letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The bytes of blank lines (nothing but blanks) before the letter's first line with a character;
// a header begins there, whatever lines without characters precede it.
qsizetype LeadingBlankLines(QByteArrayView letter);

// What a header says of the content after it; told by whoever reads the header's fields.
struct ContentShape
{
    enum class Kind
    {
        Leaf,      // a content of its own: a text, a file
        Multipart, // parts between the lines of its boundary
        Letter     // a letter inside the letter (a forwarded one), read as the bytes it stands as
    };
    Kind kind = Kind::Leaf;
    QByteArray boundary; // a multipart's; one that names none is a leaf whose text no part reaches
    bool base64 = false; // its content is sent in base64
};

// The letter itself, one of its parts, or a multipart.
struct LetterEntity
{
    ContentShape::Kind kind = ContentShape::Kind::Leaf;
    int parent = -1;        // the multipart it is a part of; -1 for the letter itself
    std::vector<int> parts; // a multipart's, in the letter's order
    // The header's field lines as a header reader takes them (its stray lines left out), a blank
    // line after them.
    QByteArray fields;
    qsizetype contentAt = 0;  // its content, a multipart's all that follows its header
    qsizetype contentEnd = 0; // before the line end that belongs to the boundary line after it
    // The letter's end ends it: a multipart never closed, or its last part inside one, whose
    // content's last line end belongs to the boundary line the letter lacks.
    bool open = false;
    // The letter's end cuts its bytes short: inside its header, or inside its content's last line.
    bool cut = false;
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

// Reads a header's fields and tells what they say: called for each entity once its header is read
// (the entity's `fields` and `parent` set), before its content is.
using ContentShapeOf = std::function<ContentShape(int entity, const LetterStructure& structure)>;

// How deep multiparts are read inside one another.
constexpr size_t kMaxMultipartDepth = 1024;

// Places every line of `letter` (after its leading blank lines).
LetterStructure ReadLetterStructure(QByteArrayView letter, const ContentShapeOf& shapeOf);

// The boundaries of a letter's multiparts.
class CBoundaries
{
public:
    void Add(const QByteArray& boundary) { m_boundaries.insert(boundary); }
    bool IsEmpty() const { return m_boundaries.isEmpty(); }
    // The boundary a line ("--<boundary>" or "--<boundary>--", blanks after it) marks; null when
    // it marks none. `closing` tells which of the two it is.
    QByteArray Of(QByteArrayView line, bool* closing = nullptr) const;

private:
    QSet<QByteArray> m_boundaries;
};
