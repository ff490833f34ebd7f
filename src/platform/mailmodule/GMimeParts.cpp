#include "platform/mailmodule/GMimeParts.h"

#include "platform/TextCodec.h"
#include "platform/mailmodule/GMimeObjects.h"
#include "platform/mailmodule/LetterLines.h"
#include "platform/mailmodule/MailCharsets.h"
#include "platform/mailmodule/MailHeaderWords.h"

#include <QStringDecoder>

#include <algorithm>

QByteArray DecodedContent(QByteArrayView content, GMimeContentEncoding encoding)
{
    if (encoding != GMIME_CONTENT_ENCODING_BASE64 && encoding != GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE &&
        encoding != GMIME_CONTENT_ENCODING_UUENCODE)
        return content.toByteArray();
    if (content.isEmpty())
        return {};
    QByteArray padded;
    if (encoding == GMIME_CONTENT_ENCODING_BASE64 && !content.contains('=')) {
        // a last group the letter's end cut short gives the bytes it holds
        const qsizetype letters = std::count_if(content.begin(), content.end(), IsBase64Letter);
        if (letters % 4 >= 2) {
            padded = content.toByteArray() + QByteArray(4 - letters % 4, '=');
            content = padded;
        }
    }
    GRef<GMimeStream> source(g_mime_stream_mem_new_with_buffer(content.data(), size_t(content.size())));
    GRef<GMimeDataWrapper> wrapper(g_mime_data_wrapper_new_with_stream(source.get(), encoding));
    GRef<GMimeStream> memory(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(wrapper.get(), memory.get());
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len));
}

GMimeContentEncoding ContentEncodingOf(GMimeObject* object)
{
    if (GMIME_IS_PART(object))
        return g_mime_part_get_content_encoding(GMIME_PART(object));
    const char* encoding = g_mime_object_get_header(object, "Content-Transfer-Encoding");
    return encoding ? g_mime_content_encoding_from_string(encoding) : GMIME_CONTENT_ENCODING_DEFAULT;
}

// The text in the part's charset, read as its header words are (MailCharsets.h).
QString DecodeText(const QByteArray& bytes, const char* charset)
{
    return CharsetText(bytes, charset ? QByteArrayView(charset) : QByteArrayView());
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
