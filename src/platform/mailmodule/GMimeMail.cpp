#include "platform/mailmodule/MailModuleParts.h"

#include "platform/PictureBytes.h"
#include "platform/mailmodule/GMimeObjects.h"
#include "platform/mailmodule/GMimeParts.h"
#include "platform/mailmodule/LetterLines.h"
#include "platform/mailmodule/MailHeaderWords.h"
#include "platform/mailmodule/RenderingShows.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct GUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T> using GOwned = std::unique_ptr<T, GUnref>;

// The headers of a letter's entities, each read by GMime from its field lines alone: the letter's
// own as a message's (its subject, sender and date), every part's as a part's. Where the lines
// stand is the structure reader's (LetterLines.h); GMime reads no content.
class CLetterHeaders
{
public:
    CLetterHeaders() : m_options(g_mime_parser_options_new())
    {
        // headers written in 8-bit without a label: UTF-8 first, then the Chinese code page
        const char* fallback[] = {"utf-8", "gb18030", "iso-8859-1", nullptr};
        g_mime_parser_options_set_fallback_charsets(m_options, fallback);
        // subjects, names and parameters are read from the raw headers here (MailHeaderWords.h);
        // the parser decodes them too as it goes, and its loose reading looks for the end of every
        // encoded word that has none, over the rest of the header: strict, it reads a header in
        // one pass
        g_mime_parser_options_set_rfc2047_compliance_mode(m_options, GMIME_RFC_COMPLIANCE_STRICT);
    }
    ~CLetterHeaders() { g_mime_parser_options_free(m_options); }
    CLetterHeaders(const CLetterHeaders&) = delete;
    CLetterHeaders& operator=(const CLetterHeaders&) = delete;

    // Reads the header of entity `index` and tells what its content is.
    ContentShape Read(int index, const LetterStructure& structure)
    {
        const LetterEntity& entity = structure.entities[size_t(index)];
        GMimeObject* object = index == 0 ? ReadLetterHeader(entity.fields) : ReadPartHeader(entity.fields);
        const bool typed = object && g_mime_object_get_header(object, "Content-Type");
        if (!object)
            object = PlainText(); // a part whose header says nothing is a plain text
        m_objects.emplace_back(object);
        ContentShape shape;
        if (GMIME_IS_MULTIPART(object)) {
            shape.kind = ContentShape::Kind::Multipart;
            if (const char* boundary = g_mime_object_get_content_type_parameter(object, "boundary"))
                shape.boundary = QByteArray(boundary);
        } else if (GMIME_IS_MESSAGE_PART(object) ||
                   (entity.parent >= 0 && !typed &&
                    ContentTypeOf(Object(entity.parent)) == QLatin1String("multipart/digest"))) {
            shape.kind = ContentShape::Kind::Letter; // a digest's parts are letters unless they say otherwise
        }
        shape.base64 = ContentEncodingOf(object) == GMIME_CONTENT_ENCODING_BASE64;
        return shape;
    }

    GMimeObject* Object(int index) const { return m_objects[size_t(index)].get(); }
    GMimeMessage* Letter() const { return m_message.get(); }

private:
    GMimeObject* ReadLetterHeader(const QByteArray& fields)
    {
        if (HoldsFields(fields)) {
            GOwned<GMimeStream> stream(
                g_mime_stream_mem_new_with_buffer(fields.constData(), size_t(fields.size())));
            GOwned<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
            m_message.reset(g_mime_parser_construct_message(parser.get(), m_options));
        }
        if (!m_message)
            m_message.reset(g_mime_message_new(FALSE));
        GMimeObject* body = g_mime_message_get_mime_part(m_message.get());
        return body ? GMIME_OBJECT(g_object_ref(body)) : nullptr;
    }

    GMimeObject* ReadPartHeader(const QByteArray& fields)
    {
        if (!HoldsFields(fields))
            return nullptr;
        GOwned<GMimeStream> stream(
            g_mime_stream_mem_new_with_buffer(fields.constData(), size_t(fields.size())));
        GOwned<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
        return g_mime_parser_construct_part(parser.get(), m_options);
    }

    static GMimeObject* PlainText() { return GMIME_OBJECT(g_mime_part_new_with_type("text", "plain")); }
    static bool HoldsFields(const QByteArray& fields) { return fields.size() > 1; }

    GMimeParserOptions* m_options;
    GOwned<GMimeMessage> m_message;
    std::vector<GOwned<GMimeObject>> m_objects;
};

// Whether the base64 letters of a content leave a group of four open: its last bytes cut.
bool EndsInsideBase64Group(QByteArrayView content)
{
    return std::count_if(content.begin(), content.end(),
                         [](char c) { return IsBase64Letter(c) || c == '='; }) %
               4 !=
           0;
}

// Gathers every part of the letter in its order. A text not sent as an attachment is shown (one
// that names a file is listed under its name as well); of the renderings of one content only the
// one shown counts as text, the others' texts say the same, but whatever else they carry (a
// picture, a file) is kept, and one the letter's end cut short is listed as what it holds. A
// forwarded letter is a file of the bytes it stood in the letter as. A part the letter's end cuts
// short says so, and one it left without bytes holds nothing.
class CMailWalk
{
public:
    CMailWalk(ParsedMail* mail, QByteArrayView letter, const LetterStructure& structure,
              const CLetterHeaders& headers)
        : m_mail(mail), m_letter(letter), m_structure(structure), m_headers(headers)
    {
    }

    void Read()
    {
        CollectPictures();
        Visit(0, false);
    }

private:
    const LetterEntity& Entity(int index) const { return m_structure.entities[size_t(index)]; }
    GMimeObject* Object(int index) const { return m_headers.Object(index); }
    QByteArrayView Content(int index) const
    {
        const LetterEntity& entity = Entity(index);
        return m_letter.sliced(entity.contentAt, entity.contentEnd - entity.contentAt);
    }
    bool IsMultipart(int index) const { return Entity(index).kind == ContentShape::Kind::Multipart; }
    // Whether a part is a text the letter shows (not a letter a digest holds).
    bool IsShownText(int index) const
    {
        return Entity(index).kind == ContentShape::Kind::Leaf && IsShownTextPart(Object(index));
    }

    void Visit(int index, bool otherRendering)
    {
        const LetterEntity& entity = Entity(index);
        GMimeObject* object = Object(index);
        if (IsMultipart(index)) {
            const int shown =
                !otherRendering && ContentTypeOf(object) == QLatin1String("multipart/alternative")
                    ? ShownAlternative(index)
                    : -1;
            for (const int part : entity.parts)
                Visit(part, otherRendering || (shown >= 0 && part != shown));
            if (entity.parts.empty() && entity.open && !otherRendering)
                CutBeforeItsParts(index);
            return;
        }
        if (GMIME_IS_MULTIPART(object))
            return; // a multipart read as a leaf (no boundary, nested too deep): its text makes the letter
                    // raw
        MailPart part;
        part.attached = IsAttachment(object);
        part.fileName = FileNameOf(object);
        part.contentId = QString::fromUtf8(g_mime_object_get_content_id(object));
        part.cut = IsCut(index);
        if (entity.kind == ContentShape::Kind::Letter) {
            // a forwarded message travels as a file of its own
            part.contentType = QStringLiteral("message/rfc822");
            part.data = Content(index).toByteArray();
        } else {
            part.contentType = ContentTypeOf(object);
            part.data = DecodedContent(Content(index), ContentEncodingOf(object));
        }
        if (entity.open && Content(index).trimmed().isEmpty())
            return; // the letter ended before it held anything
        if (IsShownText(index)) {
            const bool named = !part.fileName.trimmed().isEmpty();
            // a rendering not shown that the letter's end may have cut short is listed as what it
            // holds: its words may not be those of the one shown
            const bool listed = named || (otherRendering && (part.cut || entity.open));
            MailPart file = listed ? part : MailPart();
            if (!otherRendering) {
                part.kind = part.contentType == QLatin1String("text/html") ? MailPart::Kind::Html
                                                                           : MailPart::Kind::Text;
                part.text = TextOf(index, part.data);
                part.fileName.clear(); // its file is the part after it
                if (part.cut)
                    part.note = QStringLiteral("（这段文字不完整: 邮件在它的中途结束）");
                m_mail->parts.push_back(std::move(part));
            }
            // the same words as the rendering shown, unless it is a file of its own
            if (listed)
                m_mail->parts.push_back(std::move(file));
            return;
        }
        m_mail->parts.push_back(std::move(part));
    }

    // A multipart the letter's end cut before its first part: the text it holds is shown as such.
    void CutBeforeItsParts(int index)
    {
        MailPart part;
        part.kind = MailPart::Kind::Text;
        part.contentType = QStringLiteral("text/plain");
        part.data = Content(index).toByteArray();
        part.text = DecodeText(part.data, nullptr);
        part.cut = true;
        part.note = QStringLiteral("（这段文字不完整: 邮件在它的中途结束）");
        if (ShowsWords(part.text))
            m_mail->parts.push_back(std::move(part));
    }

    // Whether the letter's end cuts a part's bytes short: inside its header, its last line, or a
    // group of its base64 letters. A part that lacks only the boundary line after it is whole.
    bool IsCut(int index) const
    {
        const LetterEntity& entity = Entity(index);
        if (entity.cut)
            return true;
        return entity.open && entity.kind == ContentShape::Kind::Leaf &&
               ContentEncodingOf(Object(index)) == GMIME_CONTENT_ENCODING_BASE64 &&
               EndsInsideBase64Group(Content(index));
    }

    // Whether a rendering may be cut short: the letter's end, not a boundary line, ends it.
    bool RenderingCut(int index) const { return Entity(index).open || IsCut(index); }

    // The parts a text may name by content id, as the page looks them up: of each id (as a text
    // names it) the first part the letter lists as a file, whatever its type.
    void CollectPictures()
    {
        for (int index = 0; index < int(m_structure.entities.size()); ++index) {
            if (IsMultipart(index))
                continue;
            GMimeObject* object = Object(index);
            const char* id = g_mime_object_get_content_id(object);
            if (!id)
                continue;
            const QString key = QString::fromUtf8(id).trimmed().toLower();
            const bool file = !IsShownText(index) || !FileNameOf(object).trimmed().isEmpty();
            if (file && !key.isEmpty() && !m_pictures.contains(key))
                m_pictures.insert(key, Entity(index).kind == ContentShape::Kind::Leaf ? index : -1);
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
        if (const int index = m_pictures.value(id, -1); index >= 0)
            picture =
                !PictureSuffix(DecodedContent(Content(index), ContentEncodingOf(Object(index)))).isEmpty();
        m_isPicture.insert(id, picture);
        return picture;
    }

    QString TextOf(int index, const QByteArray& data)
    {
        const auto known = m_texts.find(index);
        if (known != m_texts.end())
            return known->second;
        return DecodeText(data, g_mime_object_get_content_type_parameter(Object(index), "charset"));
    }

    // Of the renderings of one content (multipart/alternative), the one the letter shows: of those
    // that show something (words or a picture of the letter), the last HTML text or multipart,
    // else the last plain text, one a boundary line ends before one the letter's end does; when none
    // does, the last HTML text, plain text or multipart, in that order. A rendering that shows
    // nothing never hides another's words, nor one cut short a whole one's.
    int ShownAlternative(int alternative)
    {
        struct Found
        {
            int html = -1;
            int plain = -1;
        };
        Found whole;
        Found cut;
        int emptyHtml = -1;
        int emptyPlain = -1;
        int emptyMultipart = -1;
        for (const int part : Entity(alternative).parts) {
            const bool multipart = IsMultipart(part);
            if (IsAttachment(Object(part)) || (!multipart && !IsShownText(part)))
                continue;
            const bool rich = multipart || ContentTypeOf(Object(part)) == QLatin1String("text/html");
            (multipart ? emptyMultipart : rich ? emptyHtml : emptyPlain) = part;
            if (Shows(part)) {
                Found& found = RenderingCut(part) ? cut : whole;
                (rich ? found.html : found.plain) = part;
            }
        }
        for (const int shown : {whole.html, whole.plain, cut.html, cut.plain, emptyHtml, emptyPlain}) {
            if (shown >= 0)
                return shown;
        }
        return emptyMultipart;
    }

    // Whether a rendering shows something on the page: a text with words, an HTML text with words
    // or a picture of the letter, a multipart holding such a text at any depth; each part looked
    // into once, however deeply renderings nest inside renderings.
    bool Shows(int index)
    {
        const auto known = m_shows.find(index);
        if (known != m_shows.end())
            return known->second;
        bool shows = false;
        if (IsMultipart(index)) {
            for (const int part : Entity(index).parts) {
                shows = Shows(part);
                if (shows)
                    break;
            }
        } else if (IsShownText(index)) {
            GMimeObject* object = Object(index);
            const QString text = DecodeText(DecodedContent(Content(index), ContentEncodingOf(object)),
                                            g_mime_object_get_content_type_parameter(object, "charset"));
            shows = ContentTypeOf(object) == QLatin1String("text/html")
                        ? HtmlShows(text, [this](const QString& id) { return IsPicture(id); })
                        : ShowsWords(text);
            m_texts.emplace(index, text);
        }
        m_shows.emplace(index, shows);
        return shows;
    }

    ParsedMail* m_mail;
    QByteArrayView m_letter;
    const LetterStructure& m_structure;
    const CLetterHeaders& m_headers;
    QHash<QString, int> m_pictures; // content id -> the part it names, -1 for a forwarded letter
    QHash<QString, bool> m_isPicture;
    std::unordered_map<int, bool> m_shows;
    std::unordered_map<int, QString> m_texts;
};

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

} // namespace

ParsedMail GMimeParseMessage(const QByteArray& raw)
{
    ParsedMail mail;
    if (raw.trimmed().isEmpty())
        return mail; // nothing to read, nor to hand to GMime
    EnsureGMime();
    CLetterHeaders headers;
    const LetterStructure structure = ReadLetterStructure(
        raw, [&headers](int index, const LetterStructure& read) { return headers.Read(index, read); });
    GMimeMessage* message = headers.Letter();
    mail.subject = LetterSubject(message);
    mail.from = LetterSenderAddress(message);
    if (GDateTime* date = g_mime_message_get_date(message))
        mail.date = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(date));
    CMailWalk(&mail, raw, structure, headers).Read();
    if (structure.unplaced)
        ShowRawLetter(&mail, raw);
    return mail;
}
