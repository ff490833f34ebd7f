#include "platform/mailmodule/GMimeParts.h"

#include "platform/TextCodec.h"
#include "platform/mailmodule/GMimeObjects.h"

#include <QStringDecoder>

namespace {

bool IsUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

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
