// Telling a drawing by its root element: what comes before it and its start tag are scanned here,
// byte by byte and once, so that the telling grows with the bytes read and nothing else.
#include "common/PictureHeader.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace picture_header {

namespace {

// The bytes of an SVG, in pieces: as stored, or unpacked from gzip (never more than asked for).
class SvgSource
{
public:
    SvgSource(QFile* file, bool gzipped) : m_file(file), m_gzipped(gzipped)
    {
        if (m_gzipped)
            m_ready = m_begun = inflateInit2(&m_z, 15 + 16) == Z_OK;
    }
    ~SvgSource()
    {
        if (m_begun)
            inflateEnd(&m_z);
    }
    SvgSource(const SvgSource&) = delete;
    SvgSource& operator=(const SvgSource&) = delete;

    // The next piece; empty at the end or on damaged data.
    QByteArray Next()
    {
        if (!m_gzipped)
            return m_file->read(16 * 1024);
        QByteArray out(16 * 1024, Qt::Uninitialized);
        while (m_ready) {
            if (m_z.avail_in == 0) {
                m_in = m_file->read(16 * 1024);
                if (m_in.isEmpty())
                    return {};
                m_z.next_in = reinterpret_cast<Bytef*>(m_in.data());
                m_z.avail_in = static_cast<uInt>(m_in.size());
            }
            m_z.next_out = reinterpret_cast<Bytef*>(out.data());
            m_z.avail_out = static_cast<uInt>(out.size());
            const int rc = inflate(&m_z, Z_NO_FLUSH);
            const qsizetype made = out.size() - m_z.avail_out;
            if (rc != Z_OK)
                m_ready = false; // the end of the stream, or damaged data
            if (made > 0) {
                out.truncate(made);
                return out;
            }
        }
        return {};
    }

private:
    QFile* m_file;
    bool m_gzipped;
    bool m_begun = false; // the inflater was set up: it is ended with the source
    bool m_ready = false; // more may come out of it
    z_stream m_z{};
    QByteArray m_in;
};

// The text of a drawing as far as it is read, in an encoding whose markup is ASCII: as stored (UTF-8
// and the other encodings a declaration may name), or turned into UTF-8 from UTF-16 with its mark.
class SvgText
{
public:
    explicit SvgText(SvgSource* source) : m_source(source) {}

    // Whether the text reaches `end` (its bytes are in Bytes()); reads on as far as that.
    bool Reaches(qsizetype end)
    {
        while (m_text.size() < end) {
            if (m_text.size() >= kSvgPrologBytes + kSvgRootTagBytes)
                return false;
            QByteArray piece = m_source->Next();
            if (piece.isEmpty())
                return false;
            if (m_first) {
                m_first = false;
                if (piece.startsWith("\xff\xfe") || piece.startsWith("\xfe\xff"))
                    m_utf16.emplace(piece.startsWith("\xff\xfe") ? QStringConverter::Utf16LE
                                                                 : QStringConverter::Utf16BE);
                else if (piece.startsWith("\xef\xbb\xbf"))
                    piece.remove(0, 3);
            }
            const QByteArray bytes = m_utf16 ? QString(m_utf16->decode(piece)).toUtf8() : piece;
            if (m_text.capacity() < m_text.size() + bytes.size())
                m_text.reserve(std::max(2 * m_text.capacity(), m_text.size() + bytes.size()));
            m_text += bytes;
        }
        return true;
    }
    int At(qsizetype i)
    {
        if (i < m_text.size() || Reaches(i + 1))
            return static_cast<unsigned char>(m_text.constData()[i]);
        return -1;
    }
    bool StartsAt(qsizetype i, QByteArrayView what)
    {
        return Reaches(i + what.size()) &&
               memcmp(m_text.constData() + i, what.data(), size_t(what.size())) == 0;
    }
    // Where `what` (two bytes or more) next stands from `from` on; -1 when the text ends first.
    qsizetype Find(QByteArrayView what, qsizetype from)
    {
        for (;;) {
            const char* data = m_text.constData();
            const qsizetype size = m_text.size();
            for (qsizetype i = from; i + what.size() <= size;) {
                const void* first = memchr(data + i, what[0], size_t(size - i));
                if (!first)
                    break;
                i = static_cast<const char*>(first) - data;
                if (i + what.size() > size)
                    break;
                if (memcmp(data + i, what.data(), size_t(what.size())) == 0)
                    return i;
                ++i;
            }
            from = std::max<qsizetype>(from, size - what.size() + 1);
            if (!Reaches(size + 1))
                return -1;
        }
    }
    const QByteArray& Bytes() const { return m_text; }

private:
    SvgSource* m_source;
    QByteArray m_text;
    bool m_first = true;
    std::optional<QStringDecoder> m_utf16;
};

bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A byte that may stand in a name: ASCII letters, digits and the name marks, and every byte of a
// character past ASCII.
bool IsNameByte(int c, bool first)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80 ||
           (!first && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
}

qsizetype SkipSpace(SvgText& text, qsizetype at)
{
    while (IsSpace(text.At(at)))
        ++at;
    return at;
}

// The end of a name that begins at `at`; `at` itself when none begins there.
qsizetype NameEnd(SvgText& text, qsizetype at)
{
    qsizetype end = at;
    while (IsNameByte(text.At(end), end == at))
        ++end;
    return end;
}

// Past a document type declaration that begins at `at` ("<!DOCTYPE"), its internal subset with its
// quoted texts, comments and instructions included; -1 when it does not end.
qsizetype PastDocumentType(SvgText& text, qsizetype at)
{
    int quote = 0;
    bool subset = false;
    for (qsizetype i = at + 9;; ++i) {
        const int c = text.At(i);
        if (c < 0)
            return -1;
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (subset && c == '<' && text.StartsAt(i, "<!--")) {
            const qsizetype end = text.Find("-->", i + 4);
            if (end < 0)
                return -1;
            i = end + 2;
        } else if (subset && c == '<' && text.StartsAt(i, "<?")) {
            const qsizetype end = text.Find("?>", i + 2);
            if (end < 0)
                return -1;
            i = end + 1;
        } else if (c == '[' && !subset) {
            subset = true;
        } else if (c == ']' && subset) {
            subset = false;
        } else if (c == '>' && !subset) {
            return i + 1;
        }
    }
}

// Where the root element begins, past the declaration, comments, instructions and document type
// before it; -1 when anything else stands there, or that takes more than kSvgPrologBytes.
qsizetype RootStart(SvgText& text)
{
    qsizetype at = 0;
    bool first = true, typed = false;
    for (;;) {
        at = SkipSpace(text, at);
        if (at > kSvgPrologBytes || text.At(at) != '<')
            return -1;
        if (text.StartsAt(at, "<?")) {
            const qsizetype target = NameEnd(text, at + 2);
            const bool declaration = target - at - 2 == 3 && text.Bytes().mid(at + 2, 3).toLower() == "xml";
            if (target == at + 2 || (declaration && !(first && at == 0)))
                return -1;
            const qsizetype end = text.Find("?>", target);
            if (end < 0)
                return -1;
            at = end + 2;
        } else if (text.StartsAt(at, "<!--")) {
            const qsizetype end = text.Find("--", at + 4);
            if (end < 0 || text.At(end + 2) != '>')
                return -1; // "--" ends a comment
            at = end + 3;
        } else if (text.StartsAt(at, "<!DOCTYPE")) {
            if (typed)
                return -1;
            typed = true;
            at = PastDocumentType(text, at);
            if (at < 0)
                return -1;
        } else {
            return at;
        }
        first = false;
    }
}

// An attribute's value as read: its references resolved (those a document type may declare are
// not known here: the value is then none).
std::optional<QString> AttributeValue(QByteArrayView raw)
{
    QString value = QString::fromUtf8(raw);
    if (!value.contains(u'&')) {
        for (QChar& c : value)
            if (c == u'\t' || c == u'\n' || c == u'\r')
                c = u' ';
        return value;
    }
    static const QRegularExpression reference(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|[A-Za-z]+);"));
    QString out;
    qsizetype from = 0;
    for (auto it = reference.globalMatch(value); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += value.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        const QString name = m.captured(1);
        bool ok = true;
        if (name.startsWith(u"#x"))
            out += QChar(name.mid(2).toUInt(&ok, 16));
        else if (name.startsWith(u'#'))
            out += QChar(name.mid(1).toUInt(&ok));
        else if (name == u"lt")
            out += u'<';
        else if (name == u"gt")
            out += u'>';
        else if (name == u"amp")
            out += u'&';
        else if (name == u"quot")
            out += u'"';
        else if (name == u"apos")
            out += u'\'';
        else
            return std::nullopt;
        if (!ok)
            return std::nullopt;
    }
    out += value.mid(from);
    return out.contains(u'&') ? std::nullopt : std::optional<QString>(out);
}

// A length of SVG with a positive value ("400", "12.5cm"); a percentage is no size of its own.
bool PositiveLength(const std::optional<QString>& text)
{
    const QString t = text.value_or(QString()).trimmed();
    if (t.isEmpty() || t.endsWith(u'%'))
        return false;
    qsizetype end = 0;
    while (end < t.size() &&
           (t[end].isDigit() || t[end] == u'.' || t[end] == u'+' || t[end] == u'e' || t[end] == u'E'))
        ++end;
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok && v > 0;
}

bool ViewBoxHasSize(const std::optional<QString>& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList parts = text.value_or(QString()).trimmed().split(separators, Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return false;
    bool w = false, h = false;
    return parts[2].toDouble(&w) > 0 && w && parts[3].toDouble(&h) > 0 && h;
}

// The attribute names of one tag, to find one given twice: an open-addressed table of the names'
// places in the tag, so that a tag of a hundred thousand attributes costs a few milliseconds.
class NameSet
{
public:
    NameSet(QByteArrayView tag, qsizetype most) : m_tag(tag)
    {
        qsizetype size = 64;
        while (size < 2 * most)
            size *= 2;
        m_slots.assign(size_t(size), Slot{});
    }
    // Adds the name at [begin, end); false when it is there already.
    bool Add(qsizetype begin, qsizetype end)
    {
        quint32 hash = 2166136261u;
        for (qsizetype i = begin; i < end; ++i)
            hash = (hash ^ quint8(m_tag[i])) * 16777619u;
        const QByteArrayView name = m_tag.sliced(begin, end - begin);
        for (size_t i = hash & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[i];
            if (slot.length == 0) {
                slot = {quint32(begin), quint32(end - begin)};
                return true;
            }
            if (m_tag.sliced(slot.begin, slot.length) == name)
                return false;
        }
    }

private:
    struct Slot
    {
        quint32 begin = 0;
        quint32 length = 0; // 0: free
    };
    QByteArrayView m_tag;
    std::vector<Slot> m_slots;
};

// The root element's start tag, from `at` (its "<"): an <svg> with a width and height or a view box
// of its own is a picture, one without either is measured; any other element, or a tag that is
// not well formed, is none.
SvgVerdict TellRootTag(SvgText& text, qsizetype at)
{
    const qsizetype nameEnd = NameEnd(text, at + 1);
    if (nameEnd == at + 1)
        return SvgVerdict::NoPicture;
    // the whole tag first, then its attributes, read from bytes that stay where they are
    qsizetype end = nameEnd;
    char quote = 0;
    for (bool ended = false; !ended;) {
        if (!text.Reaches(end + 1) || end - at > kSvgRootTagBytes)
            return SvgVerdict::NoPicture;
        const QByteArray& bytes = text.Bytes();
        for (; end < bytes.size(); ++end) {
            const char c = bytes[end];
            if (c == '<')
                return SvgVerdict::NoPicture;
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                ended = true;
                break;
            }
        }
    }
    const QByteArrayView tag = QByteArrayView(text.Bytes()).sliced(at, end + 1 - at);
    const QByteArrayView name = tag.sliced(1, nameEnd - at - 1);
    // "svg", or "svg" with a prefix (which Qt's drawing reader takes without its namespace)
    if (name != "svg" && !name.endsWith(":svg"))
        return SvgVerdict::NoPicture;
    NameSet names(tag, tag.count('='));
    std::optional<QString> width, height, viewBox;
    qsizetype i = nameEnd - at;
    for (;;) {
        const qsizetype before = i;
        while (IsSpace(tag[i]))
            ++i;
        if (tag[i] == '>' || (tag[i] == '/' && tag[i + 1] == '>'))
            break;
        qsizetype e = i;
        while (e < tag.size() && IsNameByte(static_cast<unsigned char>(tag[e]), e == i))
            ++e;
        if (i == before || e == i)
            return SvgVerdict::NoPicture;
        const QByteArrayView attribute = tag.sliced(i, e - i);
        if (!names.Add(i, e))
            return SvgVerdict::NoPicture; // an attribute given twice
        while (IsSpace(tag[e]))
            ++e;
        if (tag[e] != '=')
            return SvgVerdict::NoPicture;
        ++e;
        while (IsSpace(tag[e]))
            ++e;
        const char mark = tag[e];
        if (mark != '"' && mark != '\'')
            return SvgVerdict::NoPicture;
        const qsizetype close = tag.indexOf(mark, e + 1);
        const QByteArrayView raw = tag.sliced(e + 1, close - e - 1);
        if (attribute == "width")
            width = AttributeValue(raw);
        else if (attribute == "height")
            height = AttributeValue(raw);
        else if (attribute == "viewBox")
            viewBox = AttributeValue(raw);
        i = close + 1;
    }
    const bool sized = PositiveLength(width) && PositiveLength(height);
    return sized || ViewBoxHasSize(viewBox) ? SvgVerdict::Picture : SvgVerdict::Measure;
}

} // namespace

SvgVerdict TellSvg(QFile* file, bool gzipped)
{
    SvgSource source(file, gzipped);
    SvgText text(&source);
    const qsizetype root = RootStart(text);
    return root < 0 ? SvgVerdict::NoPicture : TellRootTag(text, root);
}

} // namespace picture_header
