#include "platform/mailmodule/MailModuleParts.h"

#include "platform/PictureBytes.h"
#include "platform/mailmodule/GMimeObjects.h"
#include "platform/mailmodule/GMimeParts.h"
#include "platform/mailmodule/LetterLines.h"
#include "platform/mailmodule/MailHeaderWords.h"
#include "platform/mailmodule/RenderingShows.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Where a part's header begins in the letter: its first header's offset; -1 when it has none.
gint64 FirstHeaderAt(GMimeObject* object)
{
    GMimeHeaderList* headers = g_mime_object_get_header_list(object);
    gint64 first = -1;
    for (int i = 0; headers && i < g_mime_header_list_get_count(headers); ++i) {
        const gint64 at = g_mime_header_get_offset(g_mime_header_list_get_header_at(headers, i));
        if (at >= 0 && (first < 0 || at < first))
            first = at;
    }
    return first;
}

// Where a part's last header begins in the letter; -1 when it has none.
gint64 LastHeaderAt(GMimeObject* object)
{
    GMimeHeaderList* headers = g_mime_object_get_header_list(object);
    gint64 last = -1;
    for (int i = 0; headers && i < g_mime_header_list_get_count(headers); ++i)
        last = std::max(last, g_mime_header_get_offset(g_mime_header_list_get_header_at(headers, i)));
    return last;
}

// The stream a part's content was read from, bounded by where it stands in the letter.
GMimeStream* ContentStream(GMimePart* part)
{
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    return content ? g_mime_data_wrapper_get_stream(content) : nullptr;
}

// The furthest place in the letter known to belong to an object: the start of its last header or
// the end of its last content, of whatever it holds too; each object looked into once.
class CReach
{
public:
    gint64 operator()(GMimeObject* object)
    {
        const auto known = m_reach.find(object);
        if (known != m_reach.end())
            return known->second;
        gint64 reach = LastHeaderAt(object);
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart* multipart = GMIME_MULTIPART(object);
            for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
                reach = std::max(reach, (*this)(g_mime_multipart_get_part(multipart, i)));
        } else if (GMIME_IS_MESSAGE_PART(object)) {
            if (GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object))) {
                reach = std::max(reach, (*this)(GMIME_OBJECT(inner)));
                if (GMimeObject* body = g_mime_message_get_mime_part(inner))
                    reach = std::max(reach, (*this)(body));
            }
        } else if (GMIME_IS_PART(object)) {
            if (GMimeStream* stream = ContentStream(GMIME_PART(object)))
                reach = std::max(reach, stream->bound_end);
        }
        m_reach.emplace(object, reach);
        return reach;
    }

private:
    std::unordered_map<GMimeObject*, gint64> m_reach;
};

// Whether a line of a prologue or an epilogue marks a boundary of the letter, and other text
// follows it: parts the letter's multiparts never reached.
bool HoldsUnreachedParts(QByteArrayView text, const CBoundaries& boundaries)
{
    bool marked = false;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype lf = text.indexOf('\n', at);
        if (lf < 0)
            lf = text.size();
        const QByteArrayView line = text.sliced(at, lf - at).trimmed();
        if (!boundaries.Of(line).isNull())
            marked = true;
        else if (marked && !line.isEmpty())
            return true;
        at = lf + 1;
    }
    return false;
}

// What the parser reports that may lose words: the lines it skipped where a header was to be, and
// a letter it stopped reading before its end.
struct ParseNotes
{
    std::vector<gint64> strayLines; // where each header holding one begins, or the line itself
    bool stopped = false;
};

void NoteTrouble(gint64 offset, GMimeParserWarning code, const gchar* /*item*/, gpointer data)
{
    ParseNotes* notes = static_cast<ParseNotes*>(data);
    if (code == GMIME_CRIT_INVALID_HEADER_NAME)
        notes->strayLines.push_back(offset);
    else if (code == GMIME_WARN_MALFORMED_MESSAGE)
        notes->stopped = true;
}

// Gathers every part of the letter in its order. A text not sent as an attachment is shown (one
// that names a file is listed under its name as well); of the renderings of one content only the
// one shown counts as text, the others' texts say the same, but whatever else they carry (a
// picture, a file) is kept. A forwarded letter is a file of the bytes it stood in the letter as.
// A part whose header runs into its content (no blank line before the next boundary or the end)
// holds that content, as other mail readers read it; one that the letter's end cuts short says so.
// Notes what it cannot place: a multipart whose parts it never finds keeps its whole text before
// them, one closed before its last parts keeps them after.
class CMailWalk
{
public:
    CMailWalk(ParsedMail* mail, QByteArrayView letter, const CBoundaries& boundaries, gint64 letterHeaderAt)
        : m_mail(mail), m_letter(letter), m_boundaries(boundaries), m_letterHeaderAt(letterHeaderAt)
    {
    }

    bool Unplaced() const { return m_unplaced; }

    void Read(GMimeObject* body)
    {
        m_body = body;
        CollectPictures(body);
        Visit(body, false);
    }

    // Whether the letter holds a skipped line at `at` (or a header holding it that begins there)
    // whose words are lost: a header that no blank line ends, whose content nothing here read.
    bool LosesWordsAt(gint64 at)
    {
        if (at < 0 || InForwarded(at))
            return false;
        if (at < m_readTo)
            return m_lastLost; // in the header read last
        const HeaderBlock block = ReadHeaderBlock(m_letter, qsizetype(at), m_boundaries);
        m_readTo = std::max<qsizetype>(block.endsAt, qsizetype(at) + 1);
        m_lastLost = block.end != HeaderBlock::End::Blank && block.firstStray >= 0 &&
                     !m_recoveredEnds.contains(block.endsAt);
        return m_lastLost;
    }

    // Whether a letter forwarded in the letter holds the place `at`.
    bool InForwarded(gint64 at) const { return ForwardedEnd(at) >= 0; }

    // The end of the letter forwarded in the letter that holds the place `at`; -1 when none does.
    qsizetype ForwardedEnd(gint64 at) const
    {
        const auto after = std::upper_bound(
            m_forwarded.begin(), m_forwarded.end(), at,
            [](gint64 a, const std::pair<qsizetype, qsizetype>& extent) { return a < extent.first; });
        return after != m_forwarded.begin() && at < std::prev(after)->second ? std::prev(after)->second : -1;
    }

    // The furthest place of the letter read: the start of its last header or the end of its last
    // content.
    gint64 ReadTo(GMimeObject* message)
    {
        gint64 reach = std::max(Reach(message), m_body ? Reach(m_body) : -1);
        for (const qsizetype end : m_recoveredEnds)
            reach = std::max<gint64>(reach, end);
        return std::max<gint64>(reach, 0);
    }

private:
    void Visit(GMimeObject* object, bool otherRendering)
    {
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart* multipart = GMIME_MULTIPART(object);
            const int shown =
                !otherRendering && ContentTypeOf(object) == QLatin1String("multipart/alternative")
                    ? ShownAlternative(multipart)
                    : -1;
            const int count = g_mime_multipart_get_count(multipart);
            const char* boundary = g_mime_multipart_get_boundary(multipart);
            if (!m_unplaced && LosesFaces(multipart, boundary))
                m_unplaced = true;
            m_open.push_back(QByteArray(boundary ? boundary : ""));
            ++m_openCounts[m_open.back()];
            for (int i = 0; i < count; ++i) {
                m_parent = object;
                m_before = i > 0 ? g_mime_multipart_get_part(multipart, i - 1) : object;
                Visit(g_mime_multipart_get_part(multipart, i), otherRendering || (shown >= 0 && i != shown));
            }
            if (--m_openCounts[m_open.back()] == 0)
                m_openCounts.remove(m_open.back());
            m_open.pop_back();
            return;
        }
        MailPart part;
        part.attached = IsAttachment(object);
        part.fileName = FileNameOf(object);
        part.contentId = QString::fromUtf8(g_mime_object_get_content_id(object));
        if (GMIME_IS_MESSAGE_PART(object)) {
            // a forwarded message travels as a file of its own
            part.contentType = QStringLiteral("message/rfc822");
            part.data = Forwarded(object, &part.cut);
            m_mail->parts.push_back(std::move(part));
            return;
        }
        if (!GMIME_IS_PART(object))
            return;
        part.contentType = ContentTypeOf(object);
        part.cut = ReadContent(GMIME_PART(object));
        part.data = DecodedContent(GMIME_PART(object));
        if (IsShownTextPart(object)) {
            const bool named = !part.fileName.trimmed().isEmpty();
            MailPart file = named ? part : MailPart();
            if (!otherRendering) {
                part.kind = part.contentType == QLatin1String("text/html") ? MailPart::Kind::Html
                                                                           : MailPart::Kind::Text;
                part.text = TextOf(object, part.data);
                part.fileName.clear(); // its file is the part after it
                if (part.cut)
                    part.note = QStringLiteral("（这段文字不完整: 邮件在它的中途结束）");
                m_mail->parts.push_back(std::move(part));
            }
            // the same words as the rendering shown, unless it is a file of its own
            if (named)
                m_mail->parts.push_back(std::move(file));
            return;
        }
        m_mail->parts.push_back(std::move(part));
    }

    // Whether a multipart's text before its first part or after its closing line, as the letter
    // holds it, holds words its parts never reach: any text when it has no parts (a boundary other
    // than the one the letter uses, or none) or when its header ran over a boundary line, else a
    // line of a boundary of the letter and text after it.
    bool LosesFaces(GMimeMultipart* multipart, const char* boundary)
    {
        HeaderBlock header = HeaderOf(GMIME_OBJECT(multipart), m_boundaries);
        // a header without a blank line before the first boundary line: the parser reads that
        // line and the part's header after it as its own, up to the part's blank line, and the
        // part's content as the multipart's text before its parts
        const bool ranOver = header.end == HeaderBlock::End::Boundary;
        if (ranOver)
            header = HeaderOf(GMIME_OBJECT(multipart), CBoundaries());
        if (header.end != HeaderBlock::End::Blank)
            return false;
        const auto orEnd = [this](qsizetype at) { return at < 0 ? m_letter.size() : at; };
        const int count = g_mime_multipart_get_count(multipart);
        if (count == 0) {
            // all it holds is text, up to the boundary of a multipart around it
            const qsizetype end = orEnd(Lines().First(header.contentAt, Open()));
            return HoldsText(m_letter.sliced(header.contentAt, end - header.contentAt), m_boundaries);
        }
        // its parts begin at its first boundary line
        const qsizetype first = boundary ? Lines().First(header.contentAt, Is(boundary)) : -1;
        const qsizetype prologueEnd = orEnd(first);
        const QByteArrayView prologue = m_letter.sliced(header.contentAt, prologueEnd - header.contentAt);
        if (ranOver ? HoldsText(prologue, m_boundaries) : HoldsUnreachedParts(prologue, m_boundaries))
            return true;
        if (!boundary || first < 0)
            return false;
        const gint64 last = Reach(g_mime_multipart_get_part(multipart, count - 1));
        const qsizetype closing = Lines().First(qsizetype(std::max<gint64>(last, first)), Is(boundary), true);
        if (closing < 0)
            return false;
        const qsizetype from = NextLine(m_letter, closing);
        const qsizetype next = orEnd(Lines().First(from, Open()));
        return HoldsUnreachedParts(m_letter.sliced(from, next - from), m_boundaries);
    }

    // Makes sure a part holds what the letter holds for it: a part whose header ran into its
    // content (a line no header holds, and no blank line before the next boundary or the letter's
    // end) holds the lines from there on. True when the letter ends inside the part.
    bool ReadContent(GMimePart* part)
    {
        const auto known = m_toLetterEnd.find(GMIME_OBJECT(part));
        if (known != m_toLetterEnd.end())
            return known->second && !m_open.empty();
        bool toEnd = false;
        if (GMimeStream* read = ContentStream(part); read && read->bound_end > read->bound_start) {
            toEnd = read->bound_end >= m_letter.size();
        } else if (const HeaderBlock block = HeaderOf(GMIME_OBJECT(part));
                   block.end != HeaderBlock::End::Blank && block.firstStray >= 0) {
            const qsizetype end = block.end == HeaderBlock::End::Boundary
                                      ? BeforeLineEnd(m_letter, block.firstStray, block.endsAt)
                                      : block.endsAt;
            const QByteArrayView content = m_letter.sliced(block.firstStray, end - block.firstStray);
            GRef<GMimeStream> stream(
                g_mime_stream_mem_new_with_buffer(content.data(), size_t(content.size())));
            GRef<GMimeDataWrapper> wrapper(
                g_mime_data_wrapper_new_with_stream(stream.get(), g_mime_part_get_content_encoding(part)));
            g_mime_part_set_content(part, wrapper.get());
            m_recoveredEnds.insert(block.endsAt);
            toEnd = block.end == HeaderBlock::End::Letter;
        }
        m_toLetterEnd.emplace(GMIME_OBJECT(part), toEnd);
        return toEnd && !m_open.empty();
    }

    // The header of a part as the letter holds it; of the letter's body, the letter's own header.
    HeaderBlock HeaderOf(GMimeObject* object) const { return HeaderOf(object, m_boundaries); }
    // The header read with the lines of `boundaries` ending it.
    HeaderBlock HeaderOf(GMimeObject* object, const CBoundaries& boundaries) const
    {
        gint64 headerAt = FirstHeaderAt(object);
        if (object == m_body && m_letterHeaderAt >= 0)
            headerAt = headerAt < 0 ? m_letterHeaderAt : std::min(headerAt, m_letterHeaderAt);
        if (headerAt < 0)
            return HeaderBlock{.end = HeaderBlock::End::Blank};
        return ReadHeaderBlock(m_letter, qsizetype(headerAt), boundaries);
    }

    // The bytes of a forwarded letter as they stand in the letter: from its part's blank line to
    // the line end before the boundary that ends it (or the letter's end, which may cut it short).
    QByteArray Forwarded(GMimeObject* object, bool* cut)
    {
        qsizetype start = -1;
        if (FirstHeaderAt(object) >= 0) {
            if (const HeaderBlock block = HeaderOf(object); block.end == HeaderBlock::End::Blank)
                start = block.contentAt;
        } else if (m_before && !m_open.empty()) {
            // a digest's part has no header: it begins after the blank line after its boundary line
            const gint64 before = m_before == m_parent ? LastHeaderAt(m_before) : Reach(m_before);
            const qsizetype line = Lines().First(qsizetype(std::max<gint64>(before, 0)), Is(m_open.back()));
            if (line >= 0) {
                start = NextLine(m_letter, line);
                if (const qsizetype next = NextLine(m_letter, start); LineBefore(m_letter, next).isEmpty())
                    start = next;
            }
        }
        if (start < 0)
            return {};
        const gint64 reach = std::max<gint64>(start, Reach(object));
        const qsizetype boundary = Lines().First(qsizetype(reach), Open());
        const qsizetype end =
            std::max(start, boundary < 0 ? m_letter.size() : BeforeLineEnd(m_letter, start, boundary));
        *cut = boundary < 0 && !m_open.empty() && end > start;
        m_forwarded.emplace_back(start, end);
        return m_letter.sliced(start, end - start).toByteArray();
    }

    // Takes the boundaries of the multiparts around the part read.
    struct OpenBoundaries
    {
        const QHash<QByteArray, int>* counts;
        bool operator()(const QByteArray& boundary) const { return counts->contains(boundary); }
    };
    OpenBoundaries Open() const { return {&m_openCounts}; }

    const CBoundaryLines& Lines()
    {
        if (!m_lines)
            m_lines = std::make_unique<CBoundaryLines>(m_letter, m_boundaries);
        return *m_lines;
    }

    // The parts a text may name by content id, as the page looks them up: of each id (as a text
    // names it) the first part the letter lists as a file, whatever its type.
    void CollectPictures(GMimeObject* object)
    {
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart* multipart = GMIME_MULTIPART(object);
            for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
                CollectPictures(g_mime_multipart_get_part(multipart, i));
        } else if (const char* id = g_mime_object_get_content_id(object)) {
            const QString key = QString::fromUtf8(id).trimmed().toLower();
            const bool file = !IsShownTextPart(object) || !FileNameOf(object).trimmed().isEmpty();
            if (file && !key.isEmpty() && !m_pictures.contains(key))
                m_pictures.insert(key, GMIME_IS_PART(object) ? GMIME_PART(object) : nullptr);
        }
    }

    // Whether the part a text names by content id is a picture: told by its bytes, as the page
    // places it. Each part looked into once.
    bool IsPicture(const QString& id)
    {
        const auto known = m_isPicture.constFind(id);
        if (known != m_isPicture.constEnd())
            return *known;
        bool picture = false;
        if (GMimePart* part = m_pictures.value(id)) {
            ReadContent(part);
            picture = !PictureSuffix(DecodedContent(part)).isEmpty();
        }
        m_isPicture.insert(id, picture);
        return picture;
    }

    QString TextOf(GMimeObject* object, const QByteArray& data)
    {
        const auto known = m_texts.find(object);
        if (known != m_texts.end())
            return known->second;
        return DecodeText(data, g_mime_object_get_content_type_parameter(object, "charset"));
    }

    // Of the renderings of one content (multipart/alternative), the one the letter shows: of those
    // that show something (words or a picture of the letter), the last HTML text or multipart,
    // else the last plain text; when none does, the last HTML text, plain text or multipart, in
    // that order. A rendering that shows nothing never hides another's words.
    int ShownAlternative(GMimeMultipart* alternative)
    {
        int html = -1;
        int plain = -1;
        int emptyHtml = -1;
        int emptyPlain = -1;
        int emptyMultipart = -1;
        const int count = g_mime_multipart_get_count(alternative);
        for (int i = 0; i < count; ++i) {
            GMimeObject* part = g_mime_multipart_get_part(alternative, i);
            if (IsAttachment(part) || (!GMIME_IS_MULTIPART(part) && !IsShownTextPart(part)))
                continue;
            const bool multipart = GMIME_IS_MULTIPART(part);
            const bool rich = multipart || ContentTypeOf(part) == QLatin1String("text/html");
            (multipart ? emptyMultipart : rich ? emptyHtml : emptyPlain) = i;
            if (Shows(part))
                (rich ? html : plain) = i;
        }
        for (const int shown : {html, plain, emptyHtml, emptyPlain}) {
            if (shown >= 0)
                return shown;
        }
        return emptyMultipart;
    }

    // Whether a rendering shows something on the page: a text with words, an HTML text with words
    // or a picture of the letter, a multipart holding such a text at any depth; each part looked
    // into once, however deeply renderings nest inside renderings.
    bool Shows(GMimeObject* object)
    {
        const auto known = m_shows.find(object);
        if (known != m_shows.end())
            return known->second;
        bool shows = false;
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart* multipart = GMIME_MULTIPART(object);
            for (int i = 0; i < g_mime_multipart_get_count(multipart) && !shows; ++i)
                shows = Shows(g_mime_multipart_get_part(multipart, i));
        } else if (IsShownTextPart(object)) {
            ReadContent(GMIME_PART(object));
            const QString text = DecodeText(DecodedContent(GMIME_PART(object)),
                                            g_mime_object_get_content_type_parameter(object, "charset"));
            shows = ContentTypeOf(object) == QLatin1String("text/html")
                        ? HtmlShows(text, [this](const QString& id) { return IsPicture(id); })
                        : ShowsWords(text);
            m_texts.emplace(object, text);
        }
        m_shows.emplace(object, shows);
        return shows;
    }

    ParsedMail* m_mail;
    QByteArrayView m_letter;
    const CBoundaries& m_boundaries;
    gint64 m_letterHeaderAt;
    GMimeObject* m_body = nullptr;
    bool m_unplaced = false;
    std::vector<QByteArray> m_open; // the boundaries of the multiparts around the part read
    QHash<QByteArray, int> m_openCounts;
    GMimeObject* m_parent = nullptr; // the multipart around it
    GMimeObject* m_before = nullptr; // the part before it, or the multipart for its first
    std::unique_ptr<CBoundaryLines> m_lines;
    std::vector<std::pair<qsizetype, qsizetype>> m_forwarded; // where forwarded letters stand
    QSet<qsizetype> m_recoveredEnds; // the ends of headers whose content was read after them
    qsizetype m_readTo = 0;
    bool m_lastLost = false;
    QHash<QString, GMimePart*> m_pictures; // content id -> the part it names, null for a forwarded letter
    QHash<QString, bool> m_isPicture;
    std::unordered_map<GMimeObject*, bool> m_shows;
    std::unordered_map<GMimeObject*, bool> m_toLetterEnd; // whether its content runs to the end
    CReach Reach;
    std::unordered_map<GMimeObject*, QString> m_texts;
};

// The boundaries of the multiparts of a letter, of the letters forwarded inside it too.
void CollectBoundaries(GMimeObject* object, CBoundaries* boundaries)
{
    if (GMIME_IS_MESSAGE_PART(object)) {
        if (GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object))) {
            if (GMimeObject* body = g_mime_message_get_mime_part(inner))
                CollectBoundaries(body, boundaries);
        }
        return;
    }
    if (!GMIME_IS_MULTIPART(object))
        return;
    GMimeMultipart* multipart = GMIME_MULTIPART(object);
    if (const char* boundary = g_mime_multipart_get_boundary(multipart))
        boundaries->Add(QByteArray(boundary));
    for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
        CollectBoundaries(g_mime_multipart_get_part(multipart, i), boundaries);
}

// How much of a raw letter its page shows: a quarter of what one page holds, so that the page
// shows it whole and lists only the letter itself (a text the page cuts short it lists too).
constexpr qsizetype kRawShownBytes = 256 * 1024;
// It ends at a line's end within so many bytes of that, else inside its line.
constexpr qsizetype kRawLineSlack = 64 * 1024;

// The beginning of a raw letter, ended at a line's end, or at least not inside a character.
QByteArray RawBeginning(const QByteArray& raw)
{
    if (raw.size() <= kRawShownBytes)
        return raw;
    QByteArray shown = raw.left(kRawShownBytes);
    const qsizetype lineEnd = shown.lastIndexOf('\n');
    if (lineEnd >= kRawShownBytes - kRawLineSlack) {
        shown.truncate(lineEnd + 1);
    } else {
        qsizetype end = shown.size();
        while (end > 0 && (uchar(shown[end - 1]) & 0xC0) == 0x80)
            --end;
        if (end > 0 && uchar(shown[end - 1]) >= 0xC0)
            --end;
        shown.truncate(end);
    }
    return shown;
}

// A letter the reader cannot place is never dropped: its page shows its raw text, with a note that
// says why, and lists the letter whole, as it came. The texts read from the structure would say
// its words twice, or cut short; the files read from it stay listed beside the letter.
void ShowRawLetter(ParsedMail* mail, const QByteArray& raw)
{
    std::erase_if(mail->parts, [](const MailPart& part) {
        return part.kind != MailPart::Kind::File || part.data.isEmpty(); // the letter listed holds them
    });
    MailPart text;
    text.kind = MailPart::Kind::Text;
    text.contentType = QStringLiteral("text/plain");
    text.data = RawBeginning(raw);
    text.text = DecodeText(text.data, nullptr);
    text.note = text.data.size() == raw.size()
                    ? QStringLiteral("（这封邮件的结构无法识别, 下面是它的原始内容; "
                                     "整封邮件可以用“下载附件”保存为原始邮件.eml）")
                    : QStringLiteral("（这封邮件的结构无法识别, 下面是它原始内容的开头部分; "
                                     "整封邮件可以用“下载附件”保存为原始邮件.eml）");
    MailPart letter;
    letter.fileName = QStringLiteral("原始邮件.eml");
    letter.contentType = QStringLiteral("message/rfc822");
    letter.data = raw;
    letter.attached = true;
    mail->parts.insert(mail->parts.begin(), std::move(text));
    mail->parts.push_back(std::move(letter));
}

// The letter parsed from `letter` on, what the parser noted on the way.
GMimeMessage* ParseLetter(QByteArrayView letter, GMimeStream** stream, ParseNotes* notes)
{
    *stream = g_mime_stream_mem_new_with_buffer(letter.data(), size_t(letter.size()));
    GRef<GMimeParser> parser(g_mime_parser_new_with_stream(*stream));
    GMimeParserOptions* options = g_mime_parser_options_new();
    // headers written in 8-bit without a label: UTF-8 first, then the Chinese code page
    const char* fallback[] = {"utf-8", "gb18030", "iso-8859-1", nullptr};
    g_mime_parser_options_set_fallback_charsets(options, fallback);
    g_mime_parser_options_set_warning_callback(options, &NoteTrouble, notes);
    // subjects, names and parameters are read from the raw headers here (MailHeaderWords.h); the
    // parser decodes them too as it goes, and its loose reading looks for the end of every encoded
    // word that has none, over the rest of the header: strict, it reads a header in one pass
    g_mime_parser_options_set_rfc2047_compliance_mode(options, GMIME_RFC_COMPLIANCE_STRICT);
    GMimeMessage* message = g_mime_parser_construct_message(parser.get(), options);
    g_mime_parser_options_free(options);
    return message;
}

// The parts of a parsed letter.
struct PartsRead
{
    std::vector<MailPart> parts;
    bool losesWords = false; // reading them loses words the letter holds
    // Where the parser stopped, on a line of text a part's header runs into (a line longer than it
    // reads a header line); -1 when it stopped nowhere or elsewhere.
    qsizetype stoppedAt = -1;
};

// How many times a letter is read again with a blank line where a part's header runs into a line
// longer than the parser reads.
constexpr size_t kMaxRepairs = 16;

// Reads the parts of `message`, parsed from `letter`; a letter read again with blank lines put at
// `repairs` loses words where a letter it forwards holds such a place.
PartsRead ReadParts(GMimeMessage* message, QByteArrayView letter, ParseNotes* notes,
                    const std::vector<qsizetype>& repairs)
{
    PartsRead read;
    ParsedMail mail;
    CBoundaries boundaries;
    GMimeObject* body = g_mime_message_get_mime_part(message);
    if (body)
        CollectBoundaries(body, &boundaries);
    CMailWalk walk(&mail, letter, boundaries, FirstHeaderAt(GMIME_OBJECT(message)));
    if (body) {
        walk.Read(body);
        read.losesWords = walk.Unplaced();
    }
    // the parser stopped before the letter's end (a header line longer than it reads, a letter cut
    // inside a header's name): what it never read holds words, or no more than headers without
    // content and boundary lines
    if (notes->stopped) {
        qsizetype text = FirstStrayLine(letter, qsizetype(walk.ReadTo(GMIME_OBJECT(message))), boundaries);
        while (text >= 0 && walk.InForwarded(text)) // a letter it forwards travels whole
            text = FirstStrayLine(letter, walk.ForwardedEnd(text), boundaries);
        read.losesWords = read.losesWords || text >= 0;
        if (text > 0 && IsHeaderLine(LineBefore(letter, text)))
            read.stoppedAt = text;
    }
    std::sort(notes->strayLines.begin(), notes->strayLines.end());
    for (const gint64 at : notes->strayLines)
        read.losesWords = walk.LosesWordsAt(at) || read.losesWords;
    if (std::any_of(repairs.begin(), repairs.end(), [&walk](qsizetype at) { return walk.InForwarded(at); })) {
        read.losesWords = true; // a letter it forwards is saved as it stood, never repaired
        read.stoppedAt = -1;
    }
    read.parts = std::move(mail.parts);
    return read;
}

} // namespace

ParsedMail GMimeParseMessage(const QByteArray& raw)
{
    EnsureGMime();
    ParsedMail mail;
    // a header begins at the first line with a character: blank lines before it end nothing
    QByteArrayView letter(raw);
    letter = letter.sliced(LeadingBlankLines(letter));
    ParseNotes notes;
    GMimeStream* stream = nullptr;
    GMimeMessage* parsed = ParseLetter(letter, &stream, &notes);
    if (!parsed) {
        // a stray first line, a header after it: the line alone is lost
        const qsizetype lf = letter.indexOf('\n');
        const QByteArrayView second = lf < 0 ? QByteArrayView() : letter.sliced(lf + 1);
        const qsizetype secondEnd = second.indexOf('\n');
        if (IsHeaderLine(second.first(secondEnd < 0 ? second.size() : secondEnd))) {
            g_object_unref(stream);
            letter = second;
            notes = {};
            parsed = ParseLetter(letter, &stream, &notes);
        }
    }
    GRef<GMimeStream> streamOwner(stream);
    GRef<GMimeMessage> message(parsed);
    if (!message) {
        if (!raw.trimmed().isEmpty())
            ShowRawLetter(&mail, raw);
        return mail;
    }
    mail.subject = LetterSubject(message.get());
    mail.from = LetterSenderAddress(message.get());
    if (GDateTime* date = g_mime_message_get_date(message.get()))
        mail.date = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(date));
    PartsRead read = ReadParts(message.get(), letter, &notes, {});
    // a part's header runs into a line longer than the parser reads a header line: the letter read
    // again with the blank line the header lacks (a few times), unless that loses words as well
    // (the letter as it came otherwise)
    std::vector<qsizetype> repairs;
    QByteArray repaired;
    for (qsizetype at = read.stoppedAt; at >= 0 && repairs.size() < kMaxRepairs;) {
        if (repairs.empty())
            repaired = letter.toByteArray();
        repaired.insert(at, repaired.first(at).endsWith("\r\n") ? "\r\n" : "\n");
        repairs.push_back(at);
        ParseNotes again;
        GMimeStream* againStream = nullptr;
        GRef<GMimeMessage> reread(ParseLetter(repaired, &againStream, &again));
        GRef<GMimeStream> againOwner(againStream);
        if (!reread)
            break;
        PartsRead readAgain = ReadParts(reread.get(), repaired, &again, repairs);
        if (!readAgain.losesWords) {
            read = std::move(readAgain);
            break;
        }
        at = readAgain.stoppedAt > at ? readAgain.stoppedAt : -1; // each further on
    }
    mail.parts = std::move(read.parts);
    const bool unplaced = read.losesWords;
    if (unplaced)
        ShowRawLetter(&mail, raw);
    return mail;
}
