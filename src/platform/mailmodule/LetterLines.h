#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>

#include <algorithm>
#include <vector>

// The lines of a received letter as its parser reads them: where a header ends and where a
// boundary line stands, read from the letter's own bytes, so that what the parser skipped or cut
// can be found and what a part holds can be taken as it stood.

// Whether a header holds the line: "Name: value", blanks allowed before the colon but none inside
// the name, no control characters (a line that begins with a blank continues the header before).
bool IsHeaderLine(QByteArrayView line);

// The bytes of blank lines (nothing but blanks) before the letter's first line with a character;
// a header begins there, whatever lines without characters precede it.
qsizetype LeadingBlankLines(QByteArrayView letter);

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

// Takes the one boundary.
inline auto Is(const QByteArray& boundary)
{
    return [boundary](const QByteArray& other) { return other == boundary; };
}

// One header of a letter or of a part, as the lines after `from` hold it.
struct HeaderBlock
{
    enum class End
    {
        Blank,    // a blank line ends it: what follows is the content
        Boundary, // a boundary line comes first: the content is lost or empty
        Letter    // the letter ends first
    };
    End end = End::Letter;
    qsizetype endsAt = 0;      // where its blank line, its boundary line or the letter's end begins
    qsizetype contentAt = -1;  // after its blank line
    qsizetype firstStray = -1; // its first line that no header holds; -1 when none
};
HeaderBlock ReadHeaderBlock(QByteArrayView letter, qsizetype from, const CBoundaries& boundaries);

// Where the letter's lines that mark boundaries stand, in the letter's order: found in one pass.
class CBoundaryLines
{
public:
    CBoundaryLines(QByteArrayView letter, const CBoundaries& boundaries);
    // The first line at or after `from` that marks a boundary `wanted` takes (that closes its
    // multipart, "--<boundary>--", when `closing`); -1 when none does.
    template <class Wanted> qsizetype First(qsizetype from, const Wanted& wanted, bool closing = false) const
    {
        auto line = std::lower_bound(m_lines.begin(), m_lines.end(), from,
                                     [](const Line& l, qsizetype at) { return l.at < at; });
        for (; line != m_lines.end(); ++line) {
            if ((!closing || line->closing) && wanted(line->boundary))
                return line->at;
        }
        return -1;
    }

private:
    struct Line
    {
        qsizetype at;
        QByteArray boundary;
        bool closing;
    };
    std::vector<Line> m_lines;
};

// The first line from `from` on (the rest of a line there) that no header holds: neither blank,
// a boundary line, a header line nor its continuation; -1 when there is none.
qsizetype FirstStrayLine(QByteArrayView letter, qsizetype from, const CBoundaries& boundaries);

// Whether a text holds a line that is neither blank nor a boundary line.
bool HoldsText(QByteArrayView text, const CBoundaries& boundaries);

// Where the line after the one `at` is in begins (the letter's end after its last line).
qsizetype NextLine(QByteArrayView letter, qsizetype at);

// The line before the one that begins at `at`, without its line end.
QByteArrayView LineBefore(QByteArrayView letter, qsizetype at);

// Where the bytes from `from` to a line that begins at `at` end: before the line end that belongs to
// that line.
qsizetype BeforeLineEnd(QByteArrayView letter, qsizetype from, qsizetype at);
