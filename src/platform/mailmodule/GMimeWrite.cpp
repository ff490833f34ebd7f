/*
 * Builds a letter as a tree of GMime objects and writes it to a file. The HTML text is the core;
 * inline pictures wrap it in a "related" multipart, and attachments wrap that result in a "mixed"
 * one. Files are opened while the tree is built, but their bytes are read when the message goes to
 * the output stream, so failures can come at both stages. GRef drops this code's references on
 * each return, while the containers keep their own on what they hold.
 */
#include "platform/mailmodule/MailModuleParts.h"

#include "platform/mailmodule/GMimeObjects.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <fcntl.h>

namespace {

QByteArray MailDomain(const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    const QString domain = at >= 0 ? address.mid(at + 1).trimmed() : QString();
    return domain.isEmpty() ? QByteArray("localhost") : domain.toUtf8();
}

// A part whose content is read from the file when the message is written.
GMimePart* NewFilePart(const QString& path, const char* disposition, QString* error)
{
    // The caller owns the returned part's one reference. Null means the file could not be opened,
    // and then *error is set.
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
    // "image/png" splits into "image" and "png"; GMime takes the two halves separately.
    const QByteArray type = mime.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray subtype = mime.section(QLatin1Char('/'), 1).toUtf8();
    GMimePart* part = g_mime_part_new_with_type(type.constData(), subtype.constData());
    // DEFAULT marks the stream as raw bytes, so GMime does not try to decode them before encoding.
    GRef<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    // The part takes its own reference to the wrapper, and the wrapper to the stream, so both
    // outlive the GRefs here.
    g_mime_part_set_content(part, content.get());
    g_mime_object_set_disposition(GMIME_OBJECT(part), disposition);
    g_mime_part_set_filename(part, QFileInfo(path).fileName().toUtf8().constData());
    // Base64 carries binary bytes through mail transports that limit line length or pass only
    // 7-bit text.
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    return part;
}

} // namespace

QString GMimeNewContentId(const QString& from)
{
    EnsureGMime();
    // Text() copies the string before the temporary GFreeText frees it at the end of the
    // statement.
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
    // Built in local time, the Date field carries this machine's UTC offset; the instant is the
    // same.
    GDateTime* date = g_date_time_new_from_unix_local(when.toSecsSinceEpoch());
    g_mime_message_set_date(message.get(), date);
    g_date_time_unref(date);
    {
        GFreeText id(g_mime_utils_generate_message_id(MailDomain(mail.from).constData()));
        g_mime_message_set_message_id(message.get(), id.m_text);
    }

    GRef<GMimeTextPart> html(g_mime_text_part_new_with_subtype("html"));
    g_mime_text_part_set_text(html.get(), mail.html.toUtf8().constData());
    // This has to follow setting the text, because GMime scans the content to choose an encoding
    // that fits in 7 bits.
    g_mime_part_set_content_encoding(
        GMIME_PART(html.get()),
        g_mime_part_get_best_content_encoding(GMIME_PART(html.get()), GMIME_ENCODING_CONSTRAINT_7BIT));
    // body borrows the outermost object so far; the GRefs own it, and each wrapper below replaces
    // it.
    GMimeObject* body = GMIME_OBJECT(html.get());

    GRef<GMimeMultipart> related(mail.pictures.empty() ? nullptr
                                                       : g_mime_multipart_new_with_subtype("related"));
    if (related) {
        // RFC 2387 requires this parameter to name the root part's type. The root is the first
        // part added, so the HTML goes in before the pictures.
        g_mime_object_set_content_type_parameter(GMIME_OBJECT(related.get()), "type", "text/html");
        g_mime_multipart_add(related.get(), body);
        for (const MailInlinePicture& picture : mail.pictures) {
            GRef<GMimePart> part(NewFilePart(picture.path, GMIME_DISPOSITION_INLINE, error));
            if (!part)
                return false;
            // A cid: link in the HTML finds its picture by this id.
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

    // The output is opened after the whole tree stands, so an unreadable picture or attachment
    // leaves an existing file untouched.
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
    // Mail lines end in CRLF, whatever the platform's own newline.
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
