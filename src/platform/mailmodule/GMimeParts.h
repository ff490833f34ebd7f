#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <gmime/gmime.h>

// What a part of a parsed letter holds and how the letter means it.

// A part's content as the letter holds it, its transfer encoding undone.
QByteArray DecodedContent(QByteArrayView content, GMimeContentEncoding encoding);
// The transfer encoding a part's header names.
GMimeContentEncoding ContentEncodingOf(GMimeObject* object);
// The text in the part's charset, read as its header words are (MailCharsets.h: CharsetText).
QString DecodeText(const QByteArray& bytes, const char* charset);
// "type/subtype", lowercase; empty when the part has none.
QString ContentTypeOf(GMimeObject* object);
// Whether the part is sent as an attachment.
bool IsAttachment(GMimeObject* object);
// Whether the type is one of the texts the page shows (HTML, plain).
bool IsShownText(const QString& type);
// The file name the part gives, decoded whole.
QString FileNameOf(GMimeObject* object);
// Whether a part is a text the letter shows: an HTML or plain text not sent as an attachment. One
// that names a file is shown and listed under its name as well.
bool IsShownTextPart(GMimeObject* object);
