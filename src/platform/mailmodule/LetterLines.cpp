#include "platform/mailmodule/LetterLines.h"

#include "platform/mailmodule/LetterFieldNames.h"
#include "platform/mailmodule/PartContent.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsBlankOnly(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), IsBlank);
}

// One line of the letter: its text without its line end, where the line after it begins, and
// whether a line end (CR, LF or CRLF) ends it (the letter's last line may have none).
struct Line
{
    QByteArrayView text;
    qsizetype next = 0;
    bool ended = false;
};

Line LineAt(QByteArrayView letter, qsizetype at)
{
    const char* const data = letter.data();
    const qsizetype size = letter.size();
    // its first CR or LF, looked for a few hundred bytes at a time (a letter whose lines end at CR
    // alone is not read to its end for an LF at every line)
    qsizetype end = at;
    while (end < size) {
        const qsizetype chunk = std::min<qsizetype>(size - end, 256);
        const auto* lf = static_cast<const char*>(std::memchr(data + end, '\n', size_t(chunk)));
        const auto* cr =
            static_cast<const char*>(std::memchr(data + end, '\r', size_t(lf ? lf - (data + end) : chunk)));
        if (cr || lf) {
            end = (cr ? cr : lf) - data;
            break;
        }
        end += chunk;
    }
    Line line;
    line.text = letter.sliced(at, end - at);
    line.ended = end < size;
    line.next =
        !line.ended ? size : end + (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n' ? 2 : 1);
    return line;
}

// Whether a line could begin a header line the letter's end cut short: a field's name, no blank,
// no colon yet.
bool IsNameBeginning(QByteArrayView line)
{
    return !line.isEmpty() &&
           std::all_of(line.begin(), line.end(), [](char c) { return c > ' ' && c < 127 && c != ':'; });
}

// What a line of a header is to the reader.
enum class HeaderLine
{
    Field,
    Continuation,
    Mailbox,
    Stray // a line that is no field: a line a server or a program spoiled, or the letter's text
};

// What a line (not empty) is in a part's header (`part`) or the letter's. A blank before a colon
// makes a field only among the header's own fields: of a name mail programs write there, before
// any line that is no field (`strayBefore`; "Note : the meeting moves", "Objet : …" are text).
HeaderLine KindOf(QByteArrayView line, bool part, bool strayBefore)
{
    if (!IsHeaderLine(line))
        return HeaderLine::Stray;
    if (IsBlank(line.front()))
        return HeaderLine::Continuation;
    if (IsMailboxLine(line))
        return HeaderLine::Mailbox;
    bool blanks = false;
    const QByteArrayView name = FieldName(line, &blanks);
    return blanks && (strayBefore || !IsMailProgramsName(name, part)) ? HeaderLine::Stray : HeaderLine::Field;
}

// Whether a content of the type is a file's: neither a text nor a multipart.
bool IsFileType(QByteArrayView type)
{
    return !type.startsWith("text/") && !type.startsWith("multipart/");
}

// Whether a line holds nothing but whole groups of base64 letters.
bool IsBase64Line(QByteArrayView line)
{
    line = line.trimmed();
    return !line.isEmpty() && line.size() % 4 == 0 &&
           std::all_of(line.begin(), line.end(), [](char c) { return IsBase64Letter(c) || c == '='; });
}

// Where the bytes from `from` to a line that begins at `at` end: before the line end that belongs
// to that line.
qsizetype BeforeLineEnd(QByteArrayView letter, qsizetype from, qsizetype at)
{
    if (at > from && letter[at - 1] == '\n')
        --at;
    if (at > from && letter[at - 1] == '\r')
        --at;
    return at;
}

// The boundaries of a letter's multiparts.
class CBoundaries
{
public:
    void Add(const QByteArray& boundary) { m_boundaries.insert(boundary); }
    // Whether a line ("--<boundary>" or "--<boundary>--", blanks after it) marks one of them.
    bool Marks(QByteArrayView line) const
    {
        if (m_boundaries.isEmpty() || !line.startsWith("--"))
            return false;
        QByteArrayView mark = line.sliced(2);
        while (!mark.isEmpty() && IsBlank(mark.back()))
            mark.chop(1);
        return m_boundaries.contains(mark.toByteArray()) ||
               (mark.endsWith("--") && m_boundaries.contains(mark.chopped(2).toByteArray()));
    }

private:
    QSet<QByteArray> m_boundaries;
};

// Whether a line is the first boundary line of the multipart whose header holds it ("--<boundary>",
// blanks after it): a header whose blank line is missing ends there, though a boundary that holds
// ":" makes the line look like a field.
bool OwnBoundaryLine(const CLetterHeader& header, QByteArrayView line)
{
    if (!line.startsWith("--") || !ContentTypeOf(header, "text/plain").startsWith("multipart/"))
        return false;
    const std::optional<QByteArray> boundary = BoundaryOf(header);
    if (!boundary)
        return false;
    QByteArrayView mark = line.sliced(2);
    while (!mark.isEmpty() && IsBlank(mark.back()))
        mark.chop(1);
    return mark == *boundary;
}

// Whether a text holds a line that is neither blank nor a boundary line.
bool HoldsText(QByteArrayView text, const CBoundaries& boundaries)
{
    for (qsizetype at = 0; at < text.size();) {
        const Line line = LineAt(text, at);
        if (!line.text.trimmed().isEmpty() && !boundaries.Marks(line.text))
            return true;
        at = line.next;
    }
    return false;
}

// Whether a text holds a line that may mark a boundary: "--" and a character after it.
bool HoldsBoundaryLines(QByteArrayView text)
{
    for (qsizetype at = 0; at < text.size();) {
        const Line line = LineAt(text, at);
        if (line.text.size() > 2 && line.text.startsWith("--") && !IsBlank(line.text[2]))
            return true;
        at = line.next;
    }
    return false;
}

// Whether a line of a preamble or an epilogue may mark a boundary (a boundary of the letter, or
// "--" and a character after it), and other text follows it: parts the letter's multiparts never
// reach.
bool HoldsUnreachedParts(QByteArrayView text, const CBoundaries& boundaries)
{
    bool marked = false;
    for (qsizetype at = 0; at < text.size();) {
        const Line line = LineAt(text, at);
        if (boundaries.Marks(line.text) || HoldsBoundaryLines(line.text))
            marked = true;
        else if (marked && !line.text.trimmed().isEmpty())
            return true;
        at = line.next;
    }
    return false;
}

// Reads a letter in one pass, multiparts on a stack of their own (however deep they nest).
class CStructureReader
{
public:
    explicit CStructureReader(QByteArrayView letter) : m_letter(letter), m_lastLine(LastLineAt(letter)) {}

    LetterStructure Read()
    {
        // blank lines before a header's first field end no header; before anything else, the first
        // of them does
        // and a BOM before the first field neither
        const qsizetype bom = m_letter.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        qsizetype at = bom + LeadingBlankLines(m_letter.sliced(bom));
        if (const Line first = LineAt(m_letter, at); !IsHeaderLine(first.text) || IsBlank(first.text.front()))
            at = 0;
        at = Begin(at, -1);
        while (!m_frames.empty()) {
            if (at >= End()) {
                while (!m_frames.empty())
                    EndFrame(End(), true);
                break;
            }
            Frame& frame = m_frames.back();
            const int top = int(m_frames.size()) - 1;
            const Line line = LineAt(m_letter, at);
            bool closing = false;
            const int marks = Marks(line.text, &closing);
            if (marks < 0) {
                at = line.next; // a line of its preamble or its epilogue
                continue;
            }
            if (marks < top) {
                EndFrame(at, false); // a boundary of a multipart around it: it ends unclosed
                continue;
            }
            if (frame.state == State::Preamble)
                m_faces.push_back({frame.faceAt, at, frame.entity, frame.boundary});
            if (closing) {
                frame.state = State::Epilogue;
                frame.faceAt = line.next;
                at = line.next;
                continue;
            }
            frame.state = State::Parts;
            // lines of its boundary right after it (a closing line too) add no part
            at = line.next;
            while (at < End()) {
                const Line again = LineAt(m_letter, at);
                if (Marks(again.text, &closing) != top)
                    break;
                at = again.next;
            }
            at = Begin(at, frame.entity);
        }
        CheckFaces();
        return std::move(m_structure);
    }

private:
    enum class State
    {
        Preamble,
        Parts,
        Epilogue
    };
    struct Frame
    {
        int entity;
        QByteArray boundary;
        State state = State::Preamble;
        qsizetype faceAt = 0; // where its preamble or its epilogue begins
    };
    struct Face
    {
        qsizetype from;
        qsizetype to;
        int entity;
        QByteArray boundary; // its multipart's
    };

    // Where the letter's last line begins, its line end left out.
    static qsizetype LastLineAt(QByteArrayView letter)
    {
        qsizetype end = letter.size();
        if (end > 0 && letter[end - 1] == '\n')
            --end;
        if (end > 0 && letter[end - 1] == '\r')
            --end;
        qsizetype at = end;
        while (at > 0 && letter[at - 1] != '\n' && letter[at - 1] != '\r')
            --at;
        return at;
    }

    // Reads the header of an entity that begins at `at` and, for a leaf, its content: where the
    // reading goes on (a multipart's content, or the line after the leaf).
    qsizetype Begin(qsizetype at, int parent)
    {
        const int index = int(m_structure.entities.size());
        m_structure.entities.emplace_back();
        m_structure.entities.back().parent = parent;
        if (parent >= 0)
            m_structure.entities[size_t(parent)].parts.push_back(index);
        ReadHeader(index, at);
        LetterEntity& entity = m_structure.entities[size_t(index)];
        const bool inDigest = parent >= 0 && m_structure.entities[size_t(parent)].type == "multipart/digest";
        entity.type = ContentTypeOf(entity.header, inDigest ? "message/rfc822" : "text/plain");
        if (entity.type.startsWith("multipart/")) {
            const std::optional<QByteArray> boundary = BoundaryOf(entity.header);
            if (boundary && m_frames.size() < kMaxMultipartDepth) {
                entity.kind = LetterEntity::Kind::Multipart;
                m_frames.push_back({index, *boundary, State::Preamble, entity.contentAt});
                m_open[*boundary].push_back(int(m_frames.size()) - 1);
                m_boundaries.Add(*boundary);
                return entity.contentAt;
            }
            // no boundary: its text no part holds; nested too deep: its parts are not read
            m_noParts.push_back(index);
            m_structure.unplaced = m_structure.unplaced || boundary.has_value();
        } else if (entity.type.startsWith("message/") && entity.type != "message/delivery-status") {
            entity.kind = LetterEntity::Kind::Letter;
        }
        return ReadContent(index);
    }

    // Where the stray lines end that a line which is no field begins (`at`: the line after it) in a part's
    // header (`part`) or the letter's, whose fields of names a header holds once are `held`: after the
    // last field of a name mail programs write there (a part's: Content-*) that the lines after it reach
    // before the header's end, each of them a field, a continuation, or a line that is no field followed
    // by a field or (in the letter's header) a continuation, which goes on with that line, out of the
    // header. The header ends at its blank line, a line that begins with "--" (never a stray line), a line
    // that is no field followed by one that is neither field nor continuation (two lines of text in a row
    // are text), or a second field of a name a header holds once (the writer's own "From:" or
    // "Content-Type:"). -1 when none comes, or the header's end comes after a mailbox line, or not at all.
    qsizetype StrayUntil(qsizetype at, bool part, const QSet<QByteArray>& held) const
    {
        qsizetype until = -1;
        bool stray = true;      // the line before is no field, or goes on with one
        QSet<QByteArray> named; // the names held once of the run's fields
        while (at < End()) {
            const Line line = LineAt(m_letter, at);
            if (line.text.isEmpty() || line.text.startsWith("--"))
                return until;
            switch (KindOf(line.text, part, true)) {
            case HeaderLine::Mailbox:
                return -1;
            case HeaderLine::Continuation:
                if (stray && part)
                    return -1; // in a part's header, a continuation goes on with a field alone
                break;
            case HeaderLine::Stray:
                if (stray)
                    return until; // text: the header ends before the line before
                stray = true;
                break;
            case HeaderLine::Field: {
                const QByteArrayView name = FieldName(line.text);
                if (IsHeldOnce(name)) {
                    const QByteArray lower = name.toByteArray().toLower();
                    if (held.contains(lower) || named.contains(lower))
                        return until;
                    named.insert(lower);
                }
                if (IsMailProgramsName(name, part))
                    until = line.next;
                stray = false;
                break;
            }
            }
            at = line.next;
        }
        return -1;
    }

    // Whether a line before a base64 content's blank line that cannot begin it is not its only
    // line: a line that is neither blank nor a boundary line follows the blank line.
    bool ContentFollows(qsizetype at) const
    {
        while (at < End()) {
            const Line line = LineAt(m_letter, at);
            if (!IsBlankOnly(line.text)) {
                bool closing = false;
                return Marks(line.text, &closing) < 0;
            }
            at = line.next;
        }
        return false;
    }

    // Reads the header of entity `index` that begins at `at`: its fields, where its content begins,
    // whether the letter's end cuts it.
    void ReadHeader(int index, qsizetype at)
    {
        LetterEntity& entity = m_structure.entities[size_t(index)];
        const bool inMultipart = !m_frames.empty();
        int lines = 0;
        qsizetype lastLineAt = -1;
        bool lastFrom = false;     // its last line is a mailbox line
        qsizetype strayUntil = -1; // the lines that are no field before it are stray lines
        const bool part = entity.parent >= 0;
        bool strayMet = false;   // a line that is no field stayed in it
        bool afterStray = false; // the line before is such a line, or goes on with one
        QSet<QByteArray> held;   // the names held once of its fields, lower case
        while (true) {
            if (at >= End()) {
                // the letter's end inside the header: what its last line held of a field, cut short;
                // a letter of one file whose header never reaches its blank line holds none of its
                // bytes
                entity.cut = inMultipart
                                 ? at > 0 && !(m_letter[at - 1] == '\n' || m_letter[at - 1] == '\r')
                                 : lines > 0 && IsFileType(ContentTypeOf(entity.header, "text/plain"));
                entity.cutInHeader = entity.cut;
                break;
            }
            const Line line = LineAt(m_letter, at);
            if (line.text.isEmpty()) {
                at = line.next; // its blank line
                break;
            }
            bool closing = false;
            if (Marks(line.text, &closing) >= 0)
                break; // a boundary line: the content is empty
            if (OwnBoundaryLine(entity.header, line.text))
                break; // its multipart's first boundary line: its parts begin there
            const HeaderLine kind = KindOf(line.text, part, strayMet);
            if (kind == HeaderLine::Continuation && afterStray) {
                at = line.next; // it goes on with a stray line, out of the header
                continue;
            }
            if (kind != HeaderLine::Stray) {
                entity.header.AddLine(m_letter.sliced(at, line.next - at));
                if (const QByteArrayView name = FieldName(line.text);
                    kind == HeaderLine::Field && IsHeldOnce(name))
                    held.insert(name.toByteArray().toLower());
                lastLineAt = at;
                lastFrom = kind == HeaderLine::Mailbox && lines > 0;
                afterStray = false;
                ++lines;
                at = line.next;
                continue;
            }
            // (the letter's own text its header runs into, its last line, is whole, but for what the
            // letter's end left of the name of a field mail programs write)
            if (!line.ended && IsNameBeginning(line.text) &&
                (inMultipart || BeginsMailProgramsName(line.text) ||
                 ContentTypeOf(entity.header, "text/plain").startsWith("multipart/"))) {
                // what the letter's end left of a field's name: a multipart's header ends there,
                // another's content begins there, cut short
                if (ContentTypeOf(entity.header, "text/plain").startsWith("multipart/"))
                    at = line.next;
                else
                    entity.cut = entity.cutInHeader = true;
                break;
            }
            // a line that is no field, before a field mail programs write in such a header: a line
            // a server or a program spoiled among the fields (a line that may mark a boundary, a
            // multipart's first, never is one); where it may be the writer's text, it is text
            const bool dashes = line.text.startsWith("--");
            if (at < strayUntil || (!dashes && (strayUntil = StrayUntil(line.next, part, held)) > at)) {
                strayMet = afterStray = true;
                at = line.next;
                continue;
            }
            // the one line before the blank line of a base64 content, which cannot begin it: read
            // as its first line, it would spoil every byte after it (but a content's only line)
            if (!dashes && line.next < End() && LineAt(m_letter, line.next).text.isEmpty() &&
                TransferEncodingOf(entity.header) == TransferEncoding::Base64 && !IsBase64Line(line.text) &&
                ContentFollows(LineAt(m_letter, line.next).next)) {
                at = LineAt(m_letter, line.next).next;
                break;
            }
            // a line of the content; what a server that ends every letter with a line end left of
            // a field's name, when it is the letter's last (of the letter itself: of the name of a
            // field mail programs write)
            entity.cut = entity.cutInHeader =
                line.next >= m_letter.size() &&
                (inMultipart ? IsNameBeginning(line.text) : BeginsMailProgramsName(line.text));
            break;
        }
        // a mailbox line that ends a header (after its first line) begins the content
        if (lastFrom && lastLineAt >= 0 && at > lastLineAt)
            at = lastLineAt;
        entity.contentAt = at;
    }

    // Reads a leaf's content: up to a boundary line of a multipart around it, or the letter's end.
    qsizetype ReadContent(int index)
    {
        LetterEntity& entity = m_structure.entities[size_t(index)];
        qsizetype at = entity.contentAt;
        const qsizetype end = End();
        if (m_open.isEmpty())
            at = end; // no multipart around it: no line of its content marks a boundary
        while (at < end) {
            const Line line = LineAt(m_letter, at);
            bool closing = false;
            if (line.text.startsWith("--") && Marks(line.text, &closing) >= 0) {
                entity.contentEnd = std::max(entity.contentAt, BeforeLineEnd(m_letter, entity.contentAt, at));
                return at;
            }
            at = line.next;
        }
        entity.contentEnd = std::max(entity.contentAt, end);
        if (entity.parent < 0)
            return m_letter.size();
        if (end < m_letter.size()) {
            // a boundary line the letter's end cut short follows it
            entity.contentEnd = std::max(entity.contentAt, BeforeLineEnd(m_letter, entity.contentAt, end));
            return m_letter.size();
        }
        // the letter ends inside the multipart around it: its last line end belongs to the
        // boundary line the letter lacks; without one, its last line is cut short
        entity.open = true;
        const QByteArrayView content = m_letter.sliced(entity.contentAt, end - entity.contentAt);
        if (content.endsWith('\n') || content.endsWith('\r'))
            entity.contentEnd = BeforeLineEnd(m_letter, entity.contentAt, end);
        else if (!content.isEmpty() && TransferEncodingOf(entity.header) != TransferEncoding::Base64)
            entity.cut = true; // (base64 says by its own lines)
        return m_letter.size();
    }

    // Ends the innermost multipart at `at`: at a boundary line of one around it, or at the letter's
    // end (`letterEnd`).
    void EndFrame(qsizetype at, bool letterEnd)
    {
        const Frame frame = m_frames.back();
        LetterEntity& entity = m_structure.entities[size_t(frame.entity)];
        entity.contentEnd = letterEnd && at == m_letter.size()
                                ? at
                                : std::max(entity.contentAt, BeforeLineEnd(m_letter, entity.contentAt, at));
        entity.open = letterEnd && frame.state != State::Epilogue;
        if (frame.state != State::Parts)
            m_faces.push_back(
                {frame.faceAt, std::max(frame.faceAt, entity.contentEnd), frame.entity, frame.boundary});
        std::vector<int>& open = m_open[frame.boundary];
        open.pop_back();
        if (open.empty())
            m_open.remove(frame.boundary);
        m_frames.pop_back();
    }

    // The multipart whose boundary a line marks (as its place in the stack), the innermost first
    // (multiparts that share a boundary are read inside one another); one that has read its
    // closing line marks no more lines of its own. -1 when it marks none.
    int Marks(QByteArrayView line, bool* closing) const
    {
        *closing = false;
        if (m_open.isEmpty() || !line.startsWith("--"))
            return -1;
        QByteArrayView mark = line.sliced(2);
        while (!mark.isEmpty() && IsBlank(mark.back()))
            mark.chop(1);
        const int top = int(m_frames.size()) - 1;
        int marks = -1;
        const auto consider = [&](QByteArrayView boundary, bool close) {
            const auto found = m_open.constFind(boundary.toByteArray());
            if (found == m_open.constEnd())
                return;
            int at = found->back();
            if (at == top && m_frames.back().state == State::Epilogue)
                at = found->size() > 1 ? (*found)[found->size() - 2] : -1;
            if (at > marks) {
                marks = at;
                *closing = close;
            }
        };
        consider(mark, false);
        if (mark.endsWith("--"))
            consider(mark.chopped(2), true);
        return marks;
    }

    // Whether the letter's last line (its line end left out) is what the letter's end left of a
    // boundary line of a multipart it leaves open: its beginning, down to a line of nothing but
    // its dashes ("-", "--", or those a boundary begins with).
    bool IsCutBoundaryLine(QByteArrayView line) const
    {
        if (!line.startsWith('-'))
            return false;
        return std::any_of(m_frames.begin(), m_frames.end(), [line](const Frame& frame) {
            return QByteArray("--" + frame.boundary + "--").startsWith(line);
        });
    }

    // Where the letter's lines end: before a last line that is what the letter's end left of a
    // boundary line of the multiparts open. Worked out again only when they change.
    qsizetype End() const
    {
        if (m_lastLine >= m_letter.size() || m_frames.empty())
            return m_letter.size();
        const std::pair<size_t, int> open{m_frames.size(), m_frames.back().entity};
        if (open != m_endFor) {
            const QByteArrayView line = LineAt(m_letter, m_lastLine).text;
            bool closing = false;
            m_end = IsCutBoundaryLine(line) && Marks(line, &closing) < 0 ? m_lastLine : m_letter.size();
            m_endFor = open;
        }
        return m_end;
    }

    // What no part reaches: text beside boundary lines before a multipart's first part or after
    // its closing line, text of a multipart none of whose parts begins.
    void CheckFaces()
    {
        for (const Face& face : m_faces) {
            const LetterEntity& entity = m_structure.entities[size_t(face.entity)];
            QByteArrayView text = m_letter.sliced(face.from, face.to - face.from);
            // the letter's end came before a multipart's first part: its text is what the letter
            // holds of it (but for what the end left of its first boundary line), unless lines of
            // a boundary other than its own mark parts it never reads
            if (entity.parts.empty() && entity.open) {
                if (face.to == m_letter.size() && m_lastLine >= face.from &&
                    QByteArray("--" + face.boundary).startsWith(LineAt(m_letter, m_lastLine).text))
                    text = m_letter.sliced(face.from, m_lastLine - face.from);
                if (!HoldsBoundaryLines(text))
                    continue;
            }
            if (entity.parts.empty() ? HoldsText(text, m_boundaries)
                                     : HoldsUnreachedParts(text, m_boundaries))
                m_structure.unplaced = true;
        }
        for (const int index : m_noParts) {
            const LetterEntity& entity = m_structure.entities[size_t(index)];
            if (HoldsText(m_letter.sliced(entity.contentAt, entity.contentEnd - entity.contentAt),
                          m_boundaries))
                m_structure.unplaced = true;
        }
    }

    QByteArrayView m_letter;
    LetterStructure m_structure;
    std::vector<Frame> m_frames;
    QHash<QByteArray, std::vector<int>> m_open; // each open boundary: where its multiparts stand in the stack
    CBoundaries m_boundaries;
    std::vector<Face> m_faces;
    std::vector<int> m_noParts;
    qsizetype m_lastLine; // where the letter's last line begins
    mutable qsizetype m_end = 0;
    mutable std::pair<size_t, int> m_endFor{0, -1}; // the multiparts open when m_end was worked out
};

} // namespace

bool IsHeaderLine(QByteArrayView line)
{
    if (line.isEmpty())
        return false;
    if (IsBlank(line.front()) || line.startsWith("From "))
        return true;
    // a name, blanks before its colon as RFC 5322's obsolete syntax writes them
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == ':')
            return true;
        if (IsBlank(line[i])) {
            while (i < line.size() && IsBlank(line[i]))
                ++i;
            return i < line.size() && line[i] == ':';
        }
        if (line[i] < '!' || line[i] > '~')
            return false;
    }
    return false;
}

qsizetype LeadingBlankLines(QByteArrayView letter)
{
    qsizetype at = 0;
    while (at < letter.size()) {
        const Line line = LineAt(letter, at);
        if (!IsBlankOnly(line.text))
            return at;
        at = line.next;
    }
    return at;
}

LetterStructure ReadLetterStructure(QByteArrayView letter)
{
    return CStructureReader(letter).Read();
}
