/*
 * Decodes a part's bytes through CharsetText, passing an empty charset for null.
 */
#include "platform/mailmodule/GMimeParts.h"

#include "platform/mailmodule/MailCharsets.h"

QString DecodeText(const QByteArray& bytes, const char* charset)
{
    return CharsetText(bytes, charset ? QByteArrayView(charset) : QByteArrayView());
}
