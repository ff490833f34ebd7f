#include "platform/mailmodule/LetterLines.h"

#include <QHash>

#include <algorithm>
#include <cctype>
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
// whether a line end ends it (the letter's last line may have none).
struct Line
{
    QByteArrayView text;
    qsizetype next = 0;
    bool ended = false;
};

Line LineAt(QByteArrayView letter, qsizetype at)
{
    const void* lf = std::memchr(letter.data() + at, '\n', size_t(letter.size() - at));
    const qsizetype end = lf ? static_cast<const char*>(lf) - letter.data() : letter.size();
    Line line;
    line.text = letter.sliced(at, end - at);
    if (line.text.endsWith('\r'))
        line.text.chop(1);
    line.next = lf ? end + 1 : letter.size();
    line.ended = lf != nullptr;
    return line;
}

// Whether a line is a header field as mail programs write them: a name of letters, digits, "-"
// and "_", then its colon.
bool IsFieldLine(QByteArrayView line)
{
    qsizetype name = 0;
    while (name < line.size() && (std::isalnum(uchar(line[name])) || line[name] == '-' || line[name] == '_'))
        ++name;
    return name > 0 && name < line.size() && line[name] == ':';
}

// Whether a line could begin a header line the letter's end cut short: a field's name, no blank,
// no colon yet.
bool IsNameBeginning(QByteArrayView line)
{
    return !line.isEmpty() &&
           std::all_of(line.begin(), line.end(), [](char c) { return c > ' ' && c < 127 && c != ':'; });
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
    if (at > from && letter[at - 1] == '\n') {
        --at;
        if (at > from && letter[at - 1] == '\r')
            --at;
    }
    return at;
}

// Whether a text holds a line that is neither blank nor a boundary line.
bool HoldsText(QByteArrayView text, const CBoundaries& boundaries)
{
    for (qsizetype at = 0; at < text.size();) {
        const Line line = LineAt(text, at);
        if (!line.text.trimmed().isEmpty() && boundaries.Of(line.text).isNull())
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
        if (!boundaries.Of(line.text).isNull() || HoldsBoundaryLines(line.text))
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
    CStructureReader(QByteArrayView letter, const ContentShapeOf& shapeOf)
        : m_letter(letter), m_shapeOf(shapeOf),
          m_lastLine(letter.endsWith('\n') ? letter.size() : letter.lastIndexOf('\n') + 1)
    {
    }

    LetterStructure Read()
    {
        qsizetype at = LeadingBlankLines(m_letter);
        at = Begin(at, -1);
        while (!m_frames.empty()) {
            if (at >= End()) {
                while (!m_frames.empty())
                    EndFrame(End(), true);
                break;
            }
            Frame& frame = m_frames.back();
            const Line line = LineAt(m_letter, at);
            bool closing = false;
            const int marks = Marks(line.text, &closing, true);
            if (marks < 0) {
                at = line.next; // a line of its preamble or its epilogue
                continue;
            }
            if (marks < int(m_frames.size()) - 1) {
                EndFrame(at, false); // a boundary of a multipart around it: it ends unclosed
                continue;
            }
            if (frame.state == State::Epilogue) {
                at = line.next; // a boundary line after its closing line: the epilogue's
                continue;
            }
            if (frame.state == State::Preamble)
                m_faces.push_back({frame.faceAt, at, frame.entity});
            if (closing) {
                frame.state = State::Epilogue;
                frame.faceAt = line.next;
                at = line.next;
                continue;
            }
            frame.state = State::Parts;
            // a line of the boundary again adds no part
            at = line.next;
            while (at < End()) {
                const Line again = LineAt(m_letter, at);
                if (Marks(again.text, &closing, true) != marks || closing)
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
    };

    // Reads the header of an entity that begins at `at` and, for a leaf, its content: where the
    // reading goes on (a multipart's content, or the line after the leaf).
    qsizetype Begin(qsizetype at, int parent)
    {
        const int index = int(m_structure.entities.size());
        m_structure.entities.emplace_back();
        m_structure.entities.back().parent = parent;
        if (parent >= 0)
            m_structure.entities[size_t(parent)].parts.push_back(index);
        const HeaderLines header = ReadHeader(at, &m_structure.entities.back().fields);
        const ContentShape shape = m_shapeOf(index, m_structure);
        LetterEntity& entity = m_structure.entities[size_t(index)];
        entity.contentAt = header.ContentAt(shape);
        entity.cut = header.cut || (entity.contentAt == header.stray && header.strayCut);
        if (shape.kind == ContentShape::Kind::Multipart && !shape.boundary.isEmpty() &&
            m_frames.size() < kMaxMultipartDepth) {
            entity.kind = ContentShape::Kind::Multipart;
            m_frames.push_back({index, shape.boundary, State::Preamble, entity.contentAt});
            m_open[shape.boundary].push_back(int(m_frames.size()) - 1);
            m_boundaries.Add(shape.boundary);
            return entity.contentAt;
        }
        if (shape.kind == ContentShape::Kind::Multipart) {
            // no boundary: its text no part holds; nested too deep: its parts are not read
            m_noParts.push_back(index);
            m_structure.unplaced = m_structure.unplaced || !shape.boundary.isEmpty();
        }
        entity.kind =
            shape.kind == ContentShape::Kind::Letter ? ContentShape::Kind::Letter : ContentShape::Kind::Leaf;
        return ReadContent(index);
    }

    // Where a header's lines end. Its field lines come first; the lines after the last of them, up
    // to its blank line (or a boundary line, or the letter's end), hold no field.
    struct HeaderLines
    {
        qsizetype end = 0;       // after its blank line, or at the boundary line or the letter's end
        bool blankEnded = false; // a blank line ends it
        qsizetype blankAt = -1;  // where that line begins
        qsizetype stray = -1;    // the first of the lines after its last field; -1 when none is
        qsizetype strayNext = 0; // the line after that one
        bool strayBlank = false; // that line holds nothing but blanks
        bool strayBase64 = true; // that line is a line of base64 letters
        bool strayCut = false;   // that line is the letter's last, what its end may have left of a field
        bool cut = false;        // the letter's end cut its last line short

        // Where its content begins: at the first line no field holds (after it, for a line of
        // blanks, which ends the header as a blank line does), unless the blank line follows one
        // line that cannot begin a content sent in base64: a line of the header the reader skips,
        // and the content begins after its blank line.
        qsizetype ContentAt(const ContentShape& shape) const
        {
            if (stray < 0)
                return end;
            if (strayBlank)
                return strayNext;
            return blankEnded && strayNext == blankAt && shape.base64 && !strayBase64 ? end : stray;
        }
    };

    // The header that begins at `at`: its field lines into `fields`, then a blank line.
    HeaderLines ReadHeader(qsizetype at, QByteArray* fields)
    {
        const bool inMultipart = !m_frames.empty();
        HeaderLines header;
        bool fieldSeen = false;
        while (at < m_letter.size()) {
            const Line line = LineAt(m_letter, at);
            if (line.text.isEmpty() && line.ended) {
                header.blankEnded = true;
                header.blankAt = at;
                at = line.next;
                break;
            }
            // a boundary line, or what the letter's end left of one, is no header's
            if (line.text.startsWith("--") || (!line.ended && IsCutBoundaryLine(line.text)))
                break;
            // after a line no field holds, only a line of a field's own shape goes on with the
            // header: text with a colon in it does not
            const bool field = header.stray < 0 ? IsHeaderLine(line.text) ||
                                                      (fieldSeen && !line.text.isEmpty() &&
                                                       IsBlank(line.text[0]) && !IsBlankOnly(line.text))
                                                : IsFieldLine(line.text);
            // what the letter's end left of a header line, in a multipart it leaves open
            const bool cutName =
                !field && header.stray < 0 && !line.ended && inMultipart && IsNameBeginning(line.text);
            if (field || cutName) {
                if (field) {
                    fields->append(m_letter.sliced(at, line.next - at));
                    if (!line.ended)
                        *fields += '\n';
                }
                fieldSeen = true;
                header.stray = -1;
                header.cut = inMultipart && !line.ended;
            } else {
                if (header.stray < 0) {
                    header.stray = at;
                    header.strayNext = line.next;
                    header.strayBlank = IsBlankOnly(line.text);
                    header.strayBase64 = IsBase64Line(line.text);
                    // a server ends every letter with a line end, also one cut inside a field's name
                    header.strayCut =
                        inMultipart && line.next >= m_letter.size() && IsNameBeginning(line.text);
                }
            }
            at = line.next;
        }
        header.end = at;
        *fields += '\n';
        return header;
    }

    // Reads a leaf's content: up to a boundary line of a multipart around it, or the letter's end.
    qsizetype ReadContent(int index)
    {
        LetterEntity& entity = m_structure.entities[size_t(index)];
        qsizetype at = entity.contentAt;
        const qsizetype end = End();
        while (at < end) {
            if (m_letter[at] == '-' && at + 1 < m_letter.size() && m_letter[at + 1] == '-') {
                const Line line = LineAt(m_letter, at);
                bool closing = false;
                if (Marks(line.text, &closing) >= 0) {
                    entity.contentEnd =
                        std::max(entity.contentAt, BeforeLineEnd(m_letter, entity.contentAt, at));
                    return at;
                }
            }
            const void* lf = std::memchr(m_letter.data() + at, '\n', size_t(end - at));
            at = lf ? static_cast<const char*>(lf) - m_letter.data() + 1 : end;
        }
        entity.contentEnd = end;
        if (entity.parent >= 0) {
            // the letter ends inside the multipart around it: its last line end belongs to the
            // boundary line the letter lacks; without one, its last line is cut short
            entity.open = true;
            const QByteArrayView content = m_letter.sliced(entity.contentAt, end - entity.contentAt);
            if (content.endsWith('\n'))
                entity.contentEnd = BeforeLineEnd(m_letter, entity.contentAt, end);
            else if (content.endsWith('\r'))
                entity.contentEnd = end - 1; // a line end the letter's end cut in two
            else if (!content.isEmpty())
                entity.cut = true;
        }
        return m_letter.size();
    }

    // Ends the innermost multipart at `at`: at a boundary line of one around it, or at the letter's
    // end (`letterEnd`).
    void EndFrame(qsizetype at, bool letterEnd)
    {
        const Frame frame = m_frames.back();
        LetterEntity& entity = m_structure.entities[size_t(frame.entity)];
        entity.contentEnd =
            letterEnd ? at : std::max(entity.contentAt, BeforeLineEnd(m_letter, entity.contentAt, at));
        entity.open = letterEnd && frame.state != State::Epilogue;
        if (frame.state != State::Parts)
            m_faces.push_back({frame.faceAt, std::max(frame.faceAt, entity.contentEnd), frame.entity});
        std::vector<int>& open = m_open[frame.boundary];
        open.pop_back();
        if (open.empty())
            m_open.remove(frame.boundary);
        m_frames.pop_back();
    }

    // The multipart whose boundary a line marks (as its index in the stack), -1 when it marks none.
    // A part's content ends at the boundary of any multipart around it, the innermost first; a
    // multipart itself ends at a boundary of one around it before it reads its own.
    int Marks(QByteArrayView line, bool* closing, bool outerFirst = false) const
    {
        *closing = false;
        if (m_open.isEmpty() || !line.startsWith("--"))
            return -1;
        QByteArrayView mark = line.sliced(2);
        while (!mark.isEmpty() && IsBlank(mark.back()))
            mark.chop(1);
        const int top = int(m_frames.size()) - 1;
        int marks = -1;
        int best = -2; // the multipart's own boundary ranks below those around it when `outerFirst`
        const auto consider = [&](const QByteArray& boundary, bool close) {
            const auto found = m_open.constFind(boundary);
            if (found == m_open.constEnd())
                return;
            int at = found->back();
            if (outerFirst && at == top && found->size() > 1)
                at = (*found)[found->size() - 2];
            const int rank = outerFirst && at == top ? -1 : at;
            if (rank > best) {
                best = rank;
                marks = at;
                *closing = close;
            }
        };
        consider(mark.toByteArray(), false);
        if (mark.endsWith("--"))
            consider(mark.chopped(2).toByteArray(), true);
        return marks;
    }

    // Whether the letter's last line, without its line end, is what the letter's end left of a
    // boundary line of a multipart it leaves open.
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
            const QByteArrayView line = m_letter.sliced(m_lastLine);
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
            const QByteArrayView text = m_letter.sliced(face.from, face.to - face.from);
            // the letter's end came before a multipart's first part: its text is what the letter
            // holds of it, unless lines of a boundary other than its own mark parts it never reads
            if (entity.parts.empty() && entity.open && !HoldsBoundaryLines(text))
                continue;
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
    const ContentShapeOf& m_shapeOf;
    LetterStructure m_structure;
    std::vector<Frame> m_frames;
    QHash<QByteArray, std::vector<int>> m_open; // each open boundary: where its multiparts stand in the stack
    CBoundaries m_boundaries;
    std::vector<Face> m_faces;
    std::vector<int> m_noParts;
    qsizetype m_lastLine; // where a last line without a line end begins; the letter's end if none
    mutable qsizetype m_end = 0;
    mutable std::pair<size_t, int> m_endFor{0, -1}; // the multiparts open when m_end was worked out
};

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
        const Line line = LineAt(letter, at);
        if (!IsBlankOnly(line.text))
            return at;
        at = line.next;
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

LetterStructure ReadLetterStructure(QByteArrayView letter, const ContentShapeOf& shapeOf)
{
    return CStructureReader(letter, shapeOf).Read();
}
