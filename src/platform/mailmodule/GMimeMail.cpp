#include "platform/mailmodule/MailModuleParts.h"

#include "platform/mailmodule/MailHeaderWords.h"

#include "platform/TextCodec.h"
#include "platform/mailmodule/LetterLines.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

#include <fcntl.h>
#include <gmime/gmime.h>

#include <algorithm>
#include <memory>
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

// Whether a part is a text the letter shows: an HTML or plain text not sent as an attachment. One
// that names a file is shown and listed under its name as well.
bool IsShownTextPart(GMimeObject* object)
{
    return GMIME_IS_PART(object) && !IsAttachment(object) && IsShownText(ContentTypeOf(object));
}

// A character nobody sees: blanks, line ends and the marks of no width.
bool IsUnseen(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
}

bool ShowsWords(QStringView text)
{
    return !std::all_of(text.begin(), text.end(), IsUnseen);
}

// The character of a reference ("amp", "#64", "#x40"); a null character for one that stands for
// no character of its own here.
QChar ReferencedChar(QStringView name)
{
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X')
                              ? name.sliced(2).toUInt(&ok, 16)
                              : name.sliced(1).toUInt(&ok, 10);
        return ok && code > 0 && code < 0xFFFF ? QChar(char16_t(code)) : QChar(u'\uFFFD');
    }
    static const std::pair<const char16_t*, char16_t> kNamed[] = {
        {u"amp", u'&'},       {u"commat", u'@'},    {u"colon", u':'},
        {u"period", u'.'},    {u"lowbar", u'_'},    {u"sol", u'/'},
        {u"percnt", u'%'},    {u"lt", u'<'},        {u"gt", u'>'},
        {u"quot", u'"'},      {u"apos", u'\''},     {u"nbsp", u'\u00A0'},
        {u"ensp", u'\u2002'}, {u"emsp", u'\u2003'}, {u"thinsp", u'\u2009'},
        {u"zwnj", u'\u200C'}, {u"zwj", u'\u200D'},  {u"lrm", u'\u200E'},
        {u"rlm", u'\u200F'},  {u"shy", u'\u00AD'},  {u"ZeroWidthSpace", u'\u200B'},
        {u"NewLine", u'\n'},  {u"Tab", u'\t'},      {u"hyphen", u'-'},
    };
    for (const auto& [known, c] : kNamed) {
        if (name == QStringView(known))
            return QChar(c);
    }
    return QChar(); // a character of its own, such as "&copy;"
}

// The references of an attribute's value read as the characters they stand for.
QString AttributeText(QStringView value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'&') {
            qsizetype end = i + 1;
            while (end < value.size() && end - i < 32 &&
                   (value[end].isLetterOrNumber() || value[end] == u'#'))
                ++end;
            const QChar c = end > i + 1 ? ReferencedChar(value.sliced(i + 1, end - i - 1)) : QChar();
            if (!c.isNull()) {
                text += c;
                i = end < value.size() && value[end] == u';' ? end : end - 1;
                continue;
            }
        }
        text += value[i];
    }
    return text;
}

// Whether an HTML text shows anything on the letter's page: a character anybody sees outside the
// markup and the elements nobody sees (style sheets, scripts, titles, frames, templates), or a
// picture of the letter that it names by content id. A reader's estimate that errs towards
// nothing: a rendering it deems empty gives way to one with words.
class CHtmlShows
{
public:
    CHtmlShows(QStringView html, const QSet<QString>& pictures) : m_html(html), m_pictures(pictures) {}

    bool Shows()
    {
        while (m_at < m_html.size()) {
            const QChar c = m_html[m_at];
            if (c == u'<') {
                if (Markup())
                    return true;
            } else if (c == u'&') {
                if (Reference())
                    return true;
            } else if (!IsUnseen(c)) {
                return true;
            } else {
                ++m_at;
            }
        }
        return false;
    }

private:
    bool StartsWith(QStringView what) const
    {
        return m_html.sliced(m_at).startsWith(what, Qt::CaseInsensitive);
    }

    void SkipPast(QStringView end)
    {
        const qsizetype found = m_html.indexOf(end, m_at, Qt::CaseInsensitive);
        m_at = found < 0 ? m_html.size() : found + end.size();
    }

    void SkipTo(QStringView what)
    {
        const qsizetype found = m_html.indexOf(what, m_at, Qt::CaseInsensitive);
        m_at = found < 0 ? m_html.size() : found;
    }

    // At a "<": true when what it begins shows.
    bool Markup()
    {
        if (StartsWith(u"<!--")) {
            m_at += 4;
            SkipPast(u"-->");
            return false;
        }
        const QChar next = m_at + 1 < m_html.size() ? m_html[m_at + 1] : QChar();
        if (next == u'!' || next == u'?' ||
            (next == u'/' && !(m_at + 2 < m_html.size() && IsAsciiLetter(m_html[m_at + 2])))) {
            SkipPast(u">"); // a declaration or a bogus comment
            return false;
        }
        const bool end = next == u'/';
        if (!end && !IsAsciiLetter(next))
            return true; // a "<" of the text
        m_at += end ? 2 : 1;
        const qsizetype nameAt = m_at;
        while (m_at < m_html.size() && !IsUnseen(m_html[m_at]) && m_html[m_at] != u'/' &&
               m_html[m_at] != u'>')
            ++m_at;
        const QString name = m_html.sliced(nameAt, m_at - nameAt).toString().toLower();
        const QString source = Attributes(u"src");
        if (end)
            return false;
        if (name == u"img" && ShowsPicture(source))
            return true;
        static const char16_t* const kUnseen[] = {u"style",   u"script",   u"title",   u"iframe",
                                                  u"noembed", u"noframes", u"template"};
        for (const char16_t* unseen : kUnseen) {
            if (name == QStringView(unseen)) {
                SkipTo(QString(u"</" + name)); // its end tag is read next
                break;
            }
        }
        return false;
    }

    // Reads a tag's attributes to its ">", giving the value of the one named.
    QString Attributes(QStringView wanted)
    {
        QString found;
        while (m_at < m_html.size()) {
            while (m_at < m_html.size() && (IsUnseen(m_html[m_at]) || m_html[m_at] == u'/'))
                ++m_at;
            if (m_at >= m_html.size())
                break;
            if (m_html[m_at] == u'>') {
                ++m_at;
                break;
            }
            const qsizetype nameAt = m_at;
            ++m_at; // a name may begin with "="
            while (m_at < m_html.size() && !IsUnseen(m_html[m_at]) && m_html[m_at] != u'/' &&
                   m_html[m_at] != u'>' && m_html[m_at] != u'=')
                ++m_at;
            const QStringView name = m_html.sliced(nameAt, m_at - nameAt);
            while (m_at < m_html.size() && IsUnseen(m_html[m_at]))
                ++m_at;
            QStringView value;
            if (m_at < m_html.size() && m_html[m_at] == u'=') {
                ++m_at;
                while (m_at < m_html.size() && IsUnseen(m_html[m_at]))
                    ++m_at;
                if (m_at < m_html.size() && (m_html[m_at] == u'"' || m_html[m_at] == u'\'')) {
                    const QChar quote = m_html[m_at++];
                    const qsizetype close = m_html.indexOf(quote, m_at);
                    const qsizetype valueEnd = close < 0 ? m_html.size() : close;
                    value = m_html.sliced(m_at, valueEnd - m_at);
                    m_at = close < 0 ? m_html.size() : close + 1;
                } else {
                    const qsizetype valueAt = m_at;
                    while (m_at < m_html.size() && !IsUnseen(m_html[m_at]) && m_html[m_at] != u'>')
                        ++m_at;
                    value = m_html.sliced(valueAt, m_at - valueAt);
                }
            }
            if (found.isNull() && name.compare(wanted, Qt::CaseInsensitive) == 0)
                found = value.toString();
        }
        return found;
    }

    bool ShowsPicture(const QString& source) const
    {
        const QString text = AttributeText(source).trimmed();
        if (!text.startsWith(QLatin1StringView("cid:"), Qt::CaseInsensitive))
            return false;
        const QString id = QUrl::fromPercentEncoding(text.mid(4).toUtf8()).trimmed().toLower();
        return m_pictures.contains(id);
    }

    // At a "&": true when it stands for a character anybody sees.
    bool Reference()
    {
        qsizetype end = m_at + 1;
        while (end < m_html.size() && end - m_at < 40 &&
               (m_html[end].isLetterOrNumber() || m_html[end] == u'#'))
            ++end;
        if (end == m_at + 1)
            return true; // an "&" of the text
        const QChar c = ReferencedChar(m_html.sliced(m_at + 1, end - m_at - 1));
        if (c.isNull() || !IsUnseen(c))
            return true;
        m_at = end < m_html.size() && m_html[end] == u';' ? end + 1 : end;
        return false;
    }

    static bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

    QStringView m_html;
    const QSet<QString>& m_pictures;
    qsizetype m_at = 0;
};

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

    // The content ids of the letter's pictures, as a text names them.
    void CollectPictures(GMimeObject* object)
    {
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart* multipart = GMIME_MULTIPART(object);
            for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
                CollectPictures(g_mime_multipart_get_part(multipart, i));
        } else if (GMIME_IS_PART(object) && ContentTypeOf(object).startsWith(QLatin1StringView("image/"))) {
            if (const char* id = g_mime_object_get_content_id(object))
                m_pictures.insert(QString::fromUtf8(id).trimmed().toLower());
        }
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
            shows = ContentTypeOf(object) == QLatin1String("text/html") ? CHtmlShows(text, m_pictures).Shows()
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
    QSet<QString> m_pictures;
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
