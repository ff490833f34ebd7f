#include "platform/mailmodule/LetterLines.h"

#include <algorithm>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The line that begins at `at`, without its line end; `next` is where the line after it begins.
QByteArrayView LineAt(QByteArrayView letter, qsizetype at, qsizetype* next, bool* ended)
{
    const qsizetype lf = letter.indexOf('\n', at);
    const qsizetype end = lf < 0 ? letter.size() : lf;
    *next = lf < 0 ? letter.size() : lf + 1;
    *ended = lf >= 0;
    QByteArrayView line = letter.sliced(at, end - at);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

bool IsHeaderLine(QByteArrayView line)
{
    bool blank = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const uchar c = uchar(line[i]);
        if (c == ':')
            return i > 0;
        if (IsBlank(char(c)))
            blank = true;
        else if (blank || c < 32 || c == 127)
            return false;
    }
    return false;
}

qsizetype LeadingBlankLines(QByteArrayView letter)
{
    qsizetype at = 0;
    while (at < letter.size()) {
        qsizetype next = 0;
        bool ended = false;
        const QByteArrayView line = LineAt(letter, at, &next, &ended);
        if (!std::all_of(line.begin(), line.end(), IsBlank))
            return at;
        at = next;
    }
    return at;
}

QByteArray CBoundaries::Of(QByteArrayView line, bool* closing) const
{
    if (closing)
        *closing = false;
    if (!line.startsWith("--"))
        return {};
    QByteArrayView mark = line.sliced(2);
    while (!mark.isEmpty() && (IsBlank(mark.back()) || mark.back() == '\r' || mark.back() == '\n'))
        mark.chop(1);
    const auto known = m_boundaries.constFind(mark.toByteArray());
    if (known != m_boundaries.constEnd())
        return *known;
    if (mark.endsWith("--")) {
        const auto closed = m_boundaries.constFind(mark.chopped(2).toByteArray());
        if (closed != m_boundaries.constEnd()) {
            if (closing)
                *closing = true;
            return *closed;
        }
    }
    return {};
}

HeaderBlock ReadHeaderBlock(QByteArrayView letter, qsizetype from, const CBoundaries& boundaries)
{
    HeaderBlock block;
    bool continues = false; // a line that begins with a blank goes on with the one before
    bool headers = false;
    qsizetype at = std::clamp<qsizetype>(from, 0, letter.size());
    while (at < letter.size()) {
        qsizetype next = 0;
        bool ended = false;
        const QByteArrayView line = LineAt(letter, at, &next, &ended);
        if (line.isEmpty() && ended) {
            block.end = HeaderBlock::End::Blank;
            block.endsAt = at;
            block.contentAt = next;
            return block;
        }
        if (!boundaries.Of(line).isNull()) {
            block.end = HeaderBlock::End::Boundary;
            block.endsAt = at;
            return block;
        }
        const bool stray = !line.isEmpty() && IsBlank(line[0]) ? !continues : !IsHeaderLine(line);
        if (stray && block.firstStray < 0)
            block.firstStray = at;
        headers = headers || !stray;
        continues = headers;
        at = next;
    }
    block.endsAt = letter.size();
    return block;
}

CBoundaryLines::CBoundaryLines(QByteArrayView letter, const CBoundaries& boundaries)
{
    if (boundaries.IsEmpty())
        return;
    for (qsizetype at = 0; at < letter.size();) {
        qsizetype next = 0;
        bool ended = false;
        const QByteArrayView line = LineAt(letter, at, &next, &ended);
        if (line.startsWith("--")) {
            bool closing = false;
            QByteArray boundary = boundaries.Of(line, &closing);
            if (!boundary.isNull())
                m_lines.push_back({at, std::move(boundary), closing});
        }
        at = next;
    }
}

qsizetype BeforeLineEnd(QByteArrayView letter, qsizetype from, qsizetype at)
{
    if (at > from && letter[at - 1] == '\n') {
        --at;
        if (at > from && letter[at - 1] == '\r')
            --at;
    }
    return at;
}

qsizetype FirstStrayLine(QByteArrayView letter, qsizetype from, const CBoundaries& boundaries)
{
    for (qsizetype at = std::clamp<qsizetype>(from, 0, letter.size()); at < letter.size();) {
        qsizetype next = 0;
        bool ended = false;
        const QByteArrayView line = LineAt(letter, at, &next, &ended);
        if (!line.isEmpty() && !IsBlank(line[0]) && boundaries.Of(line).isNull() && !IsHeaderLine(line))
            return at;
        at = next;
    }
    return -1;
}

QByteArrayView LineBefore(QByteArrayView letter, qsizetype at)
{
    qsizetype end = std::clamp<qsizetype>(at, 0, letter.size());
    if (end > 0 && letter[end - 1] == '\n')
        --end;
    if (end > 0 && letter[end - 1] == '\r')
        --end;
    const qsizetype start = letter.first(end).lastIndexOf('\n') + 1;
    return letter.sliced(start, end - start);
}

qsizetype NextLine(QByteArrayView letter, qsizetype at)
{
    const qsizetype lf = letter.indexOf('\n', std::clamp<qsizetype>(at, 0, letter.size()));
    return lf < 0 ? letter.size() : lf + 1;
}

bool HoldsText(QByteArrayView text, const CBoundaries& boundaries)
{
    for (qsizetype at = 0; at < text.size();) {
        qsizetype next = 0;
        bool ended = false;
        const QByteArrayView line = LineAt(text, at, &next, &ended);
        if (!line.trimmed().isEmpty() && boundaries.Of(line).isNull())
            return true;
        at = next;
    }
    return false;
}
