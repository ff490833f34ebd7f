#include "platform/mailmodule/MailModuleParts.h"

#include "platform/mailmodule/MailHeaderWords.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStringDecoder>

#include <fcntl.h>
#include <gmime/gmime.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

void EnsureGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Owns one reference of a GObject.
template <class T> class GRef
{
public:
    explicit GRef(T* object = nullptr) : m_object(object) {}
    ~GRef()
    {
        if (m_object)
            g_object_unref(m_object);
    }
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object;
};

struct GFreeText
{
    explicit GFreeText(char* text) : m_text(text) {}
    ~GFreeText() { g_free(m_text); }
    GFreeText(const GFreeText&) = delete;
    GFreeText& operator=(const GFreeText&) = delete;
    QString Text() const { return m_text ? QString::fromUtf8(m_text) : QString(); }
    char* m_text;
};

QByteArray MailDomain(const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    const QString domain = at >= 0 ? address.mid(at + 1).trimmed() : QString();
    return domain.isEmpty() ? QByteArray("localhost") : domain.toUtf8();
}

// A part whose content is read from the file when the message is written.
GMimePart* NewFilePart(const QString& path, const char* disposition, QString* error)
{
    GError* gerror = nullptr;
    GRef<GMimeStream> stream(
        g_mime_stream_fs_open(QFile::encodeName(path).constData(), O_RDONLY, 0, &gerror));
    if (!stream) {
        if (gerror)
            g_error_free(gerror);
        *error = QStringLiteral("无法读取文件%1").arg(path);
        return nullptr;
    }
    const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
    const QByteArray type = mime.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray subtype = mime.section(QLatin1Char('/'), 1).toUtf8();
    GMimePart* part = g_mime_part_new_with_type(type.constData(), subtype.constData());
    GRef<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, content.get());
    g_mime_object_set_disposition(GMIME_OBJECT(part), disposition);
    g_mime_part_set_filename(part, QFileInfo(path).fileName().toUtf8().constData());
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    return part;
}

} // namespace

QString GMimeNewContentId(const QString& from)
{
    EnsureGMime();
    return GFreeText(g_mime_utils_generate_message_id(MailDomain(from).constData())).Text();
}

bool GMimeWriteMessage(const OutgoingMail& mail, const QString& to, const QString& file, QString* error)
{
    EnsureGMime();
    GRef<GMimeMessage> message(g_mime_message_new(TRUE));
    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_FROM, nullptr,
                               mail.from.toUtf8().constData());
    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_TO, nullptr, to.toUtf8().constData());
    g_mime_message_set_subject(message.get(), mail.subject.toUtf8().constData(), "utf-8");
    const QDateTime when = mail.date.isValid() ? mail.date : QDateTime::currentDateTime();
    GDateTime* date = g_date_time_new_from_unix_local(when.toSecsSinceEpoch());
    g_mime_message_set_date(message.get(), date);
    g_date_time_unref(date);
    {
        GFreeText id(g_mime_utils_generate_message_id(MailDomain(mail.from).constData()));
        g_mime_message_set_message_id(message.get(), id.m_text);
    }

    GRef<GMimeTextPart> html(g_mime_text_part_new_with_subtype("html"));
    g_mime_text_part_set_text(html.get(), mail.html.toUtf8().constData());
    g_mime_part_set_content_encoding(
        GMIME_PART(html.get()),
        g_mime_part_get_best_content_encoding(GMIME_PART(html.get()), GMIME_ENCODING_CONSTRAINT_7BIT));
    GMimeObject* body = GMIME_OBJECT(html.get());

    GRef<GMimeMultipart> related(mail.pictures.empty() ? nullptr
                                                       : g_mime_multipart_new_with_subtype("related"));
    if (related) {
        g_mime_object_set_content_type_parameter(GMIME_OBJECT(related.get()), "type", "text/html");
        g_mime_multipart_add(related.get(), body);
        for (const MailInlinePicture& picture : mail.pictures) {
            GRef<GMimePart> part(NewFilePart(picture.path, GMIME_DISPOSITION_INLINE, error));
            if (!part)
                return false;
            g_mime_part_set_content_id(part.get(), picture.contentId.toUtf8().constData());
            g_mime_multipart_add(related.get(), GMIME_OBJECT(part.get()));
        }
        body = GMIME_OBJECT(related.get());
    }

    GRef<GMimeMultipart> mixed(mail.attachments.empty() ? nullptr
                                                        : g_mime_multipart_new_with_subtype("mixed"));
    if (mixed) {
        g_mime_multipart_add(mixed.get(), body);
        for (const QString& path : mail.attachments) {
            GRef<GMimePart> part(NewFilePart(path, GMIME_DISPOSITION_ATTACHMENT, error));
            if (!part)
                return false;
            g_mime_multipart_add(mixed.get(), GMIME_OBJECT(part.get()));
        }
        body = GMIME_OBJECT(mixed.get());
    }
    g_mime_message_set_mime_part(message.get(), body);

    GError* gerror = nullptr;
    GRef<GMimeStream> out(g_mime_stream_fs_open(QFile::encodeName(file).constData(),
                                                O_WRONLY | O_CREAT | O_TRUNC, 0600, &gerror));
    if (!out) {
        if (gerror)
            g_error_free(gerror);
        *error = QStringLiteral("无法写入临时文件%1").arg(file);
        return false;
    }
    GMimeFormatOptions* options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    const ssize_t written = g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), options, out.get());
    g_mime_format_options_free(options);
    // an attachment that went away after it was chosen fails here
    if (written < 0 || g_mime_stream_flush(out.get()) != 0 || g_mime_stream_close(out.get()) != 0) {
        *error = QStringLiteral("邮件无法写成: 附件无法读取或磁盘已满");
        return false;
    }
    return true;
}

namespace {

QByteArray DecodedContent(GMimePart* part)
{
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content)
        return {};
    GRef<GMimeStream> memory(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, memory.get());
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len));
}

bool IsUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

// The text in the part's charset; a charset nobody knows gives UTF-8 when the bytes are UTF-8,
// otherwise GB18030, the likeliest for mail without a usable label here.
QString DecodeText(const QByteArray& bytes, const char* charset)
{
    if (charset && g_ascii_strcasecmp(charset, "utf-8") != 0 &&
        g_ascii_strcasecmp(charset, "us-ascii") != 0) {
        iconv_t cd = g_mime_iconv_open("UTF-8", charset);
        if (cd != iconv_t(-1)) {
            char* converted = g_mime_iconv_strndup(cd, bytes.constData(), size_t(bytes.size()));
            g_mime_iconv_close(cd);
            if (converted) {
                GFreeText text(converted);
                return text.Text();
            }
        }
    }
    if (IsUtf8(bytes))
        return QString::fromUtf8(bytes);
    return FromGb18030(bytes);
}

QString ContentTypeOf(GMimeObject* object)
{
    GMimeContentType* type = g_mime_object_get_content_type(object);
    return type ? GFreeText(g_mime_content_type_get_mime_type(type)).Text().toLower() : QString();
}

bool IsAttachment(GMimeObject* object)
{
    const char* disposition = g_mime_object_get_disposition(object);
    return disposition && g_ascii_strcasecmp(disposition, GMIME_DISPOSITION_ATTACHMENT) == 0;
}

bool IsShownText(const QString& type)
{
    return type == QLatin1String("text/html") || type == QLatin1String("text/plain");
}

QString FileNameOf(GMimeObject* object)
{
    return PartFileName(object);
}

// Whether a part is a text the letter shows: an HTML or plain text that is neither sent as an
// attachment nor named as a file (a file is listed under its name, whatever its type).
bool IsShownTextPart(GMimeObject* object)
{
    return GMIME_IS_PART(object) && !IsAttachment(object) && FileNameOf(object).trimmed().isEmpty() &&
           IsShownText(ContentTypeOf(object));
}

// Gathers every part of the letter in its order. A text that is neither an attachment nor a named
// file is shown; of the renderings of one content only the one shown counts as text, the others'
// texts say the same, but whatever else they carry (a picture, a file) is kept. Notes what it
// cannot place: a multipart whose parts it never finds keeps its whole text before them.
class CMailWalk
{
public:
    explicit CMailWalk(ParsedMail* mail) : m_mail(mail) {}

    bool Unplaced() const { return m_unplaced; }

    void Visit(GMimeObject* object, bool otherRendering)
    {
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart* multipart = GMIME_MULTIPART(object);
            const int shown =
                !otherRendering && ContentTypeOf(object) == QLatin1String("multipart/alternative")
                    ? ShownAlternative(multipart)
                    : -1;
            const int count = g_mime_multipart_get_count(multipart);
            // a boundary other than the one the letter uses, or none: its text stays before the
            // parts never found (one that reads as empty begins with a NUL, its text lost as well)
            const char* prologue = g_mime_multipart_get_prologue(multipart);
            if (count == 0 && prologue && (!*prologue || !QByteArray(prologue).trimmed().isEmpty()))
                m_unplaced = true;
            for (int i = 0; i < count; ++i)
                Visit(g_mime_multipart_get_part(multipart, i), otherRendering || (shown >= 0 && i != shown));
            return;
        }
        MailPart part;
        part.attached = IsAttachment(object);
        part.fileName = FileNameOf(object);
        part.contentId = QString::fromUtf8(g_mime_object_get_content_id(object));
        if (GMIME_IS_MESSAGE_PART(object)) {
            // a forwarded message travels as a file of its own
            part.contentType = QStringLiteral("message/rfc822");
            if (GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object))) {
                GRef<GMimeStream> memory(g_mime_stream_mem_new());
                g_mime_object_write_to_stream(GMIME_OBJECT(inner), nullptr, memory.get());
                GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
                part.data = QByteArray(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len));
            }
            m_mail->parts.push_back(std::move(part));
            return;
        }
        if (!GMIME_IS_PART(object))
            return;
        part.contentType = ContentTypeOf(object);
        part.data = DecodedContent(GMIME_PART(object));
        if (IsShownTextPart(object)) {
            if (otherRendering)
                return; // the same words as the rendering shown
            part.kind =
                part.contentType == QLatin1String("text/html") ? MailPart::Kind::Html : MailPart::Kind::Text;
            part.text = DecodeText(part.data, g_mime_object_get_content_type_parameter(object, "charset"));
        }
        m_mail->parts.push_back(std::move(part));
    }

private:
    // Of the renderings of one content (multipart/alternative), the one the letter shows: the last
    // HTML text or multipart that holds a text, else the last plain text; -1 when none holds a
    // text (then every part counts). A rendering without a text never hides another's words.
    int ShownAlternative(GMimeMultipart* alternative)
    {
        int html = -1;
        int plain = -1;
        const int count = g_mime_multipart_get_count(alternative);
        for (int i = 0; i < count; ++i) {
            GMimeObject* part = g_mime_multipart_get_part(alternative, i);
            if (IsAttachment(part))
                continue;
            if (GMIME_IS_MULTIPART(part)) {
                if (HoldsText(part))
                    html = i;
            } else if (IsShownTextPart(part)) {
                (ContentTypeOf(part) == QLatin1String("text/html") ? html : plain) = i;
            }
        }
        return html >= 0 ? html : plain;
    }

    // Whether a multipart holds a text the letter shows, at any depth; each multipart is looked
    // into once, however deeply renderings nest inside renderings.
    bool HoldsText(GMimeObject* object)
    {
        if (!GMIME_IS_MULTIPART(object))
            return IsShownTextPart(object);
        const auto known = m_holdsText.find(object);
        if (known != m_holdsText.end())
            return known->second;
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        bool holds = false;
        for (int i = 0; i < g_mime_multipart_get_count(multipart) && !holds; ++i)
            holds = HoldsText(g_mime_multipart_get_part(multipart, i));
        m_holdsText.emplace(object, holds);
        return holds;
    }

    ParsedMail* m_mail;
    bool m_unplaced = false;
    std::unordered_map<GMimeObject*, bool> m_holdsText;
};

// What the parser meets that it cannot place: lines of text where a header was to be (a header
// running into its text, a text cut short by an outer boundary line inside it), a multipart
// without a boundary, multiparts nested deeper than it reads.
struct ParseTrouble
{
    bool unplaced = false;
    // Lines like boundaries met where a header was to be: those of the letter's own multiparts
    // only end a part without a header or text, and lose nothing.
    QSet<QByteArray> boundaryLines;
};

void NoteUnplaced(gint64 /*offset*/, GMimeParserWarning code, const gchar* item, gpointer data)
{
    ParseTrouble* trouble = static_cast<ParseTrouble*>(data);
    switch (code) {
    case GMIME_CRIT_INVALID_HEADER_NAME:
        if (const QByteArray line = QByteArray(item).trimmed(); line.startsWith("--"))
            trouble->boundaryLines.insert(line);
        else if (!line.isEmpty())
            trouble->unplaced = true;
        break;
    case GMIME_CRIT_MULTIPART_WITHOUT_BOUNDARY:
    case GMIME_CRIT_NESTING_OVERFLOW:
        trouble->unplaced = true;
        break;
    default:
        break;
    }
}

// The boundaries of the multiparts of a letter, of the letters forwarded inside it too.
void CollectBoundaries(GMimeObject* object, QSet<QByteArray>* boundaries)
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
        boundaries->insert(QByteArray(boundary));
    for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
        CollectBoundaries(g_mime_multipart_get_part(multipart, i), boundaries);
}

// Whether each line is "--<boundary>" or "--<boundary>--" of a multipart of the letter.
bool AreBoundaryLines(const QSet<QByteArray>& lines, GMimeObject* body)
{
    QSet<QByteArray> boundaries;
    CollectBoundaries(body, &boundaries);
    return std::all_of(lines.begin(), lines.end(), [&boundaries](const QByteArray& line) {
        const QByteArray boundary = line.mid(2);
        return boundaries.contains(boundary) ||
               (boundary.endsWith("--") && boundaries.contains(boundary.chopped(2)));
    });
}

// Whether the parts read give nothing, no words and no file, of a letter whose body (what follows
// its header's blank line) holds something: a part the letter ends in before its header does.
bool GivesNothing(const ParsedMail& mail, const QByteArray& raw)
{
    const bool partsGive = std::any_of(mail.parts.begin(), mail.parts.end(), [](const MailPart& part) {
        return part.kind == MailPart::Kind::File || !part.text.trimmed().isEmpty();
    });
    if (partsGive)
        return false;
    const qsizetype lf = raw.indexOf("\n\n");
    const qsizetype crlf = raw.indexOf("\n\r\n");
    if (lf < 0 && crlf < 0)
        return false;
    const qsizetype body = lf >= 0 && (crlf < 0 || lf < crlf) ? lf + 2 : crlf + 3;
    return !raw.mid(body).trimmed().isEmpty();
}

// How much of a raw letter its page shows: a quarter of what one page holds, so that the page
// shows it whole and lists only the letter itself (a text the page cuts short it lists too).
constexpr qsizetype kRawShownBytes = 256 * 1024;

// The beginning of a raw letter, ended at a line's end, or at least not inside a character.
QByteArray RawBeginning(const QByteArray& raw)
{
    if (raw.size() <= kRawShownBytes)
        return raw;
    QByteArray shown = raw.left(kRawShownBytes);
    const qsizetype lineEnd = shown.lastIndexOf('\n');
    if (lineEnd >= 0) {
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
    std::erase_if(mail->parts, [](const MailPart& part) { return part.kind != MailPart::Kind::File; });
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
    EnsureGMime();
    ParsedMail mail;
    GRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(raw.constData(), size_t(raw.size())));
    GRef<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GMimeParserOptions* options = g_mime_parser_options_new();
    // headers written in 8-bit without a label: UTF-8 first, then the Chinese code page
    const char* fallback[] = {"utf-8", "gb18030", "iso-8859-1", nullptr};
    g_mime_parser_options_set_fallback_charsets(options, fallback);
    ParseTrouble trouble;
    g_mime_parser_options_set_warning_callback(options, &NoteUnplaced, &trouble);
    GRef<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), options));
    g_mime_parser_options_free(options);
    if (!message) {
        if (!raw.trimmed().isEmpty())
            ShowRawLetter(&mail, raw);
        return mail;
    }
    mail.subject = LetterSubject(message.get());
    mail.from = LetterSenderAddress(message.get());
    if (GDateTime* date = g_mime_message_get_date(message.get()))
        mail.date = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(date));
    bool unplaced = trouble.unplaced;
    if (GMimeObject* body = g_mime_message_get_mime_part(message.get())) {
        CMailWalk walk(&mail);
        walk.Visit(body, false);
        unplaced = unplaced || walk.Unplaced() ||
                   (!trouble.boundaryLines.isEmpty() && !AreBoundaryLines(trouble.boundaryLines, body));
    } else {
        unplaced = unplaced || !trouble.boundaryLines.isEmpty();
    }
    if (unplaced || GivesNothing(mail, raw))
        ShowRawLetter(&mail, raw);
    return mail;
}
